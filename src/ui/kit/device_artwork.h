// Device artwork: the thirty drawn illustrations a remembered device is shown with, the rule that picks one
// from the bookmark (connection, symbol, identifiers, output kind and the words of its name), their SVG
// templates and the classic style's symbol. Plain C++ (no Qt); pure functions, any thread.
#pragma once

#include "settings/device_bookmark.h"
#include "settings/device_kinds.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

enum class DeviceArtwork {
    wirelessHeadphones,
    wiredHeadphones,
    earbuds,
    wiredEarbuds,
    openEar,
    headset,
    smartWireless,
    smartWired,
    portableSpeaker,
    desktopSpeakers,
    studioMonitor,
    soundbar,
    wirelessMic,
    wiredMic,
    usbMic,
    lavalier,
    conference,
    builtInMic,
    laptop,
    display,
    tv,
    airplay,
    interface,
    mixer,
    amplifier,
    usb,
    analog,
    virtual_,
    loopback,
    aggregate,
};

inline constexpr int kDeviceArtworkCount = 30;

// Every case, in declaration order.
const std::array<DeviceArtwork, kDeviceArtworkCount>& allDeviceArtworks();
// The raw value is the case name ("virtual" for virtual_).
std::string_view rawValue(DeviceArtwork artwork);
// No case for any other text.
std::optional<DeviceArtwork> deviceArtwork(std::string_view raw);

// The illustration of a bookmark: `input` when the icon stands for its input side; `kindOverride` a kind the
// caller knows better than the bookmark. Reads only its arguments.
DeviceArtwork resolveDeviceArtwork(const DeviceBookmark& bookmark, bool input,
                                   std::optional<AudioOutputKind> kindOverride);

// The complete SVG document of an illustration: 32 × 32, black on transparent, tinted planes by their alpha.
std::string deviceArtworkSvg(DeviceArtwork artwork);

// The icon's side for a caller's nominal size: size × 1.36 rounded to whole points, halves away from zero.
double deviceIconSide(double size);
// The classic style's symbol: "mic" for the input side, else the override's symbol, else the bookmark's.
std::string classicDeviceSymbol(const DeviceBookmark& bookmark, bool input,
                                std::optional<AudioOutputKind> kindOverride);

} // namespace ui
