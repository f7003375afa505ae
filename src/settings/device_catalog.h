// One row of the device manager: a remembered device, or the input-only and output-only halves of one
// physical device. Built from the catalog on every read (DeviceListPreferences::displayGroups), never
// stored. The catalog operations themselves are members of DeviceListPreferences and DeviceBookmark
// (settings/device_bookmark.h), defined in device_catalog.cpp.
#pragma once

#include "settings/device_bookmark.h"

#include <optional>
#include <string>
#include <vector>

struct DeviceDisplayGroup {
    std::vector<DeviceBookmark> members; // one, or two in catalog order

    // The first member that supports input / output.
    std::optional<DeviceBookmark> input() const;
    std::optional<DeviceBookmark> output() const;
    // The output member's id, else the first member's; the row's identity.
    std::string id() const;
    // The row's name without alias; a built-in microphone and speaker pair shows their common "Mac" name.
    std::string originalName() const;

    bool operator==(const DeviceDisplayGroup&) const = default;
};
