// One application's stored level.
#pragma once

#include "settings/device_kinds.h"

#include <optional>
#include <string>

struct AppLevel {
    std::optional<PlaybackChannel> singleEar; // absent plays stereo
    float volume = 1;                         // 0...1 (clamped on load)
    bool muted = false;
    std::optional<std::string> outputDeviceID;   // device key of the own output; absent follows the default
    std::optional<bool> followSystemWhenOffline; // own output offline: true plays on the default output

    bool operator==(const AppLevel&) const = default;
};
