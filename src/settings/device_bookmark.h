// Remembered devices: one bookmark per device, and the catalog in the user's order.
#pragma once

#include "platform/core_audio_types.h"
#include "settings/device_kinds.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct DeviceDisplayGroup; // settings/device_catalog.h

// A live Core Audio device as the catalog's pairing reads it; audio/device_relations.h fills it from the
// enumerated devices.
struct LiveDevice {
    AudioObjectID id = 0;
    std::string uid;
    int inputs = 0;
    int outputs = 0;
    std::uint32_t transport = 0; // 'bltn', 'usb ', ...; 0 when unreadable

    bool operator==(const LiveDevice&) const = default;
};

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

    // Catalog operations (settings/device_catalog.cpp); main thread.
    // Both have an input UID and they are equal, or both an output UID and they are equal.
    bool sharesUID(const DeviceBookmark& other) const;
    // The alias as stored when it holds more than white space, else the name.
    std::string displayName() const;
    // The effective connection is Bluetooth (an address or a "bluetooth:" id).
    bool isBluetoothRoute() const;
    // The effective connection is USB or wired.
    bool isWiredRoute() const;
    // "蓝牙", "USB 有线", "有线" or "AirPlay"; none without a known connection.
    std::optional<std::string> connectionTitle() const;

    bool operator==(const DeviceBookmark&) const = default;
};

struct DeviceListPreferences {
    std::vector<DeviceBookmark> devices; // in the user's order
    // Output UID of an output-only device -> input UID of its input-only sibling.
    std::optional<std::map<std::string, std::string>> relatedInputs;

    // Catalog operations (settings/device_catalog.cpp); main thread.
    // Adds a freshly seen bookmark or updates the entry it names; a Bluetooth sighting absorbs the plain
    // entries of the same device.
    void merge(const DeviceBookmark& seen);
    // Recomputes relatedInputs from the live devices; `relatedIDs` gives a device's related-device ids
    // (audio/device_relations.h reads them from Core Audio).
    void updateDevicePairs(const std::vector<LiveDevice>& devices,
                           const std::function<std::vector<AudioObjectID>(const LiveDevice&)>& relatedIDs);
    // The device manager's rows, in catalog order; built afresh on every call.
    std::vector<DeviceDisplayGroup> displayGroups() const;
    // Sets (or, for blanks or the row's own name, clears) the alias of a row's members. False when the
    // trimmed name is longer than 48 characters, no row has the id, or nothing changed.
    bool renameGroup(const std::string& groupID, const std::string& name);
    // Moves a row by a signed number of rows. False for no such row, offset 0 or a target outside the list.
    bool moveGroup(const std::string& groupID, std::int64_t offset);

    bool operator==(const DeviceListPreferences&) const = default;
};
