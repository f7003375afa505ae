// Remembered devices: one bookmark per device, and the catalog in the user's order.
#pragma once

#include "audio/device_kinds.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct DeviceBookmark {
    std::string id;     // "bluetooth:" + address, else "audio:" + device UID; unique in the catalog
    std::string name;   // device name as last seen
    std::string symbol; // system symbol that pictures the device
    std::optional<std::string> inputUID;
    std::optional<std::string> outputUID;
    std::optional<std::string> bluetoothAddress;
    bool supportsInput = false;
    bool supportsOutput = false;
    bool showInput = false;
    bool showOutput = false;
    std::optional<std::string> alias;
    std::optional<std::string> outputKind; // raw AudioOutputKind text, kept as written (free text)
    std::optional<DeviceConnection> connection;

    // The stored kind when its text is a known raw value; unknown text counts as no kind.
    std::optional<AudioOutputKind> kind() const {
        return outputKind ? audioOutputKind(*outputKind) : std::nullopt;
    }

    bool operator==(const DeviceBookmark&) const = default;
};

struct DeviceListPreferences {
    std::vector<DeviceBookmark> devices; // in the user's order
    // Output UID of an output-only device -> input UID of its input-only sibling.
    std::optional<std::map<std::string, std::string>> relatedInputs;

    bool operator==(const DeviceListPreferences&) const = default;
};
