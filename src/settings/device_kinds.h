// Small enumerations shared by the audio layer and the settings file. Raw values are what the file stores.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Ear mode of an application; also the render engine's playback channel (0, 1, 2).
enum class PlaybackChannel : std::uint32_t { stereo = 0, left = 1, right = 2 };

enum class AudioOutputKind { headphones, speaker, display, virtual_, unknown };

enum class DeviceConnection { bluetooth, usb, wired, airplay };

enum class AudioDirection { input, output };

constexpr std::string_view rawValue(AudioOutputKind kind) {
    switch (kind) {
    case AudioOutputKind::headphones:
        return "headphones";
    case AudioOutputKind::speaker:
        return "speaker";
    case AudioOutputKind::display:
        return "display";
    case AudioOutputKind::virtual_:
        return "virtual";
    case AudioOutputKind::unknown:
        return "unknown";
    }
    return "unknown";
}

// The symbol a device of this kind is shown with.
constexpr std::string_view symbolName(AudioOutputKind kind) {
    switch (kind) {
    case AudioOutputKind::headphones:
        return "headphones";
    case AudioOutputKind::speaker:
        return "speaker.wave.2";
    case AudioOutputKind::display:
        return "display";
    case AudioOutputKind::virtual_:
        return "waveform";
    case AudioOutputKind::unknown:
        return "hifispeaker";
    }
    return "hifispeaker";
}

constexpr std::string_view rawValue(DeviceConnection connection) {
    switch (connection) {
    case DeviceConnection::bluetooth:
        return "bluetooth";
    case DeviceConnection::usb:
        return "usb";
    case DeviceConnection::wired:
        return "wired";
    case DeviceConnection::airplay:
        return "airplay";
    }
    return "wired";
}

// An unknown raw text converts to no value.
inline std::optional<AudioOutputKind> audioOutputKind(std::string_view raw) {
    for (auto kind : {AudioOutputKind::headphones, AudioOutputKind::speaker, AudioOutputKind::display,
                      AudioOutputKind::virtual_, AudioOutputKind::unknown})
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

inline std::optional<DeviceConnection> deviceConnection(std::string_view raw) {
    for (auto c : {DeviceConnection::bluetooth, DeviceConnection::usb, DeviceConnection::wired,
                   DeviceConnection::airplay})
        if (rawValue(c) == raw) return c;
    return std::nullopt;
}

inline std::optional<PlaybackChannel> playbackChannel(std::uint32_t raw) {
    if (raw <= 2) return static_cast<PlaybackChannel>(raw);
    return std::nullopt;
}
