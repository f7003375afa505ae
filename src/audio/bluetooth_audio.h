// Bluetooth audio devices and the bookmarks that remember devices across reconnections: a Bluetooth device
// by its address ("bluetooth:" id), anything else by its Core Audio UID ("audio:" id). Stateless.
#pragma once

#include "audio/audio_device.h"
#include "platform/core_audio_types.h"
#include "settings/device_bookmark.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One paired Bluetooth audio device as last scanned.
struct PairedAudioDevice {
    std::string address; // normal form: upper case, "-" between the byte pairs
    std::string name;    // "蓝牙音频设备" when the device has none
    bool connected = false;
    bool hasMicrophone = false;    // offers Hands-Free (0x111E) or Headset (0x1108)
    std::optional<int> minorClass; // Bluetooth minor device class when the major class is audio/video (4)

    bool operator==(const PairedAudioDevice&) const = default;
};

struct BluetoothAudio {
    // The paired devices that offer audio (an audio sink, a microphone profile, or the audio/video major
    // class) and have an address, in the platform's order; empty when Bluetooth is unavailable. Utility
    // queue.
    static std::vector<PairedAudioDevice> paired();

    // The live device the bookmark names in that direction (input when `input`): among the devices with
    // channels in that direction, the one with the bookmark's UID for it, else a Bluetooth device (transport
    // 'blue' or 'blea') whose UID holds the bookmark's address. None when nothing matches. Main thread.
    static std::optional<AudioDevice> resolve(const DeviceBookmark& bookmark, bool input,
                                              const std::vector<AudioDevice>& devices);

    // A fresh bookmark for a live device: id, symbol, connection and output kind from its transport, UID,
    // name and the paired devices. `currentInput` / `currentOutput` are the default devices' object ids (a
    // virtual device is shown only while it is the default). Main thread.
    static DeviceBookmark bookmark(const AudioDevice& device, const std::vector<PairedAudioDevice>& paired,
                                   AudioObjectID currentInput, AudioObjectID currentOutput);

    // Opens the baseband connection to a paired device (page timeout 0x4000 slots, 10.24 s; no
    // authentication); returns at once when it is connected already. Blocks the calling queue meanwhile
    // (the model's Bluetooth queue). Throws AudioFailure (no automatic retry) when the device is not paired
    // or the connection fails.
    static void connect(const std::string& address);

    // The first Bluetooth address in the text (a device UID), in normal form; none when it holds none.
    static std::optional<std::string> addressInUID(std::string_view uid);
    // An address in normal form: upper case, every ":" replaced by "-"
    // (platform::normalizedBluetoothAddress).
    static std::string normalizedAddress(std::string_view address);
};
