// The advanced settings record and the records nested in it.
#pragma once

#include "settings/app_level.h"
#include "settings/device_bookmark.h"
#include "settings/device_eq.h"
#include "settings/interface_settings.h"
#include "settings/shortcut.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ProtectedOutputVolume {
    std::optional<float> volume; // 0...1; absent when the output had no readable volume
    bool muted = false;

    bool operator==(const ProtectedOutputVolume&) const = default;
};

struct DisconnectProtection {
    std::optional<std::string> latchedDeviceID; // present exactly while protection holds the output silenced
    std::optional<std::map<std::string, ProtectedOutputVolume>> savedOutputs; // keyed by device UID
    bool enabled = false;
    std::vector<std::string> deviceIDs; // protected outputs (bookmark ids), in order
    bool restoreOnReconnect = false;
    std::optional<std::vector<std::string>> excludedDeviceIDs;
    std::optional<std::vector<std::string>> automaticHeadphoneIDs;
    std::optional<std::map<std::string, bool>> headphoneOverrides; // true: treat as headphones

    // Record operations; pure, main thread. kind and applyHeadphoneDefaults use the output-kind inference
    // (settings/audio_output_kind.h) and are defined in settings/protection_kind.cpp.
    // The device's output kind as protection sees it: the stored or inferred kind with the user's
    // correction applied.
    AudioOutputKind kind(const DeviceBookmark& bookmark) const;
    // While enabled: protects newly found headphones of the catalog and drops automatically added ids that
    // no longer qualify; records the automatic set.
    void applyHeadphoneDefaults(const std::vector<DeviceBookmark>& catalog);
    // The user's explicit choice for one device id (settings/protection_operations.cpp).
    void setDevice(const std::string& id, bool included);

    bool operator==(const DisconnectProtection&) const = default;
};

struct CallDucking {
    bool enabled = false;
    std::vector<std::string> triggerAppIDs;
    std::vector<std::string> backgroundAppIDs; // reserved: read and written back only
    float remainingVolume = 0.25f;             // 0...1

    bool operator==(const CallDucking&) const = default;
};

struct MultiOutputSettings {
    bool enabled = false;
    std::vector<std::string> devices;    // device keys, in order
    std::map<std::string, float> levels; // 0...1 by device key

    bool operator==(const MultiOutputSettings&) const = default;
};

struct AudioScene {
    std::string id; // a fresh scene gets a new random UUID (upper case)
    std::string name;
    std::optional<std::string> inputDeviceID;
    std::optional<std::string> outputDeviceID;
    float systemVolume = 0;
    std::optional<float> inputVolume;
    bool systemMuted = false;
    bool inputMuted = false;
    std::map<std::string, AppLevel> apps;
    bool processingEnabled = true;
    std::map<std::string, DeviceEQ> equalizers;
    MultiOutputSettings multiOutput;
    std::optional<std::map<std::string, bool>> boostedOutputs;

    // Replaces old device ids by new ones in every device reference of the scene
    // (settings/device_reference_migration.cpp). Main thread.
    void remapDeviceReferences(const std::map<std::string, std::string>& replacements);
    // Same configuration within `tolerance` for levels, names and ids aside; a non-finite level never
    // matches (settings/scene_operations.cpp). Any thread.
    bool matchesConfiguration(const AudioScene& other, float tolerance) const;

    bool operator==(const AudioScene&) const = default;
};

struct AdvancedPreferences {
    std::optional<DisconnectProtection> protection;
    std::optional<CallDucking> callDucking;
    std::optional<std::map<std::string, Shortcut>> sceneShortcuts; // keyed by AudioScene::id
    std::optional<std::vector<EqualizerPreset>> equalizerPresets;  // user presets only
    bool autoOutput = false;
    bool autoInput = false;
    std::optional<std::vector<std::string>> automaticOutputIDs;
    std::optional<std::vector<std::string>> automaticInputIDs;
    InterfaceSettings interface;
    std::map<std::string, DeviceEQ> equalizers; // by device key
    MultiOutputSettings multiOutput;
    std::vector<AudioScene> scenes;
    std::optional<std::map<std::string, bool>> boostedOutputs; // by device key; true doubles the route

    // Scene list (settings/scene_operations.cpp); main thread. Names are trimmed and cut to 40 characters.
    bool renameScene(const std::string& id, const std::string& name);
    // Inserts a copy with a new id and a free " 副本" name after the scene; none when no scene has the id.
    std::optional<AudioScene> duplicateScene(const std::string& id);
    // Moves a scene by a signed number of places, clamped to the list; false when it did not move.
    bool moveScene(const std::string& id, std::int64_t offset);

    // Automatic priority lists (settings/automatic_devices.cpp); main thread. `input` selects the list.
    // The ids with later repeats removed.
    static std::vector<std::string> uniqueIDs(const std::vector<std::string>& ids);
    // Seeds a list that is still absent from the catalog's shown devices of that direction.
    void seedAutomaticDevices(bool input, const std::vector<DeviceBookmark>& catalog);
    // The catalog bookmarks of one list that support the direction, in list order (does not seed).
    std::vector<DeviceBookmark> automaticDevices(bool input,
                                                 const std::vector<DeviceBookmark>& catalog) const;
    // Adds a device at the end of one list, or removes it.
    void setAutomaticDevice(const std::string& id, bool input, bool included,
                            const std::vector<DeviceBookmark>& catalog);
    // Moves a device within the visible order of one list by a signed, clamped number of places.
    void moveAutomaticDevice(const std::string& id, bool input, std::int64_t offset,
                             const std::vector<DeviceBookmark>& catalog);
    // Moves both lists' ids of plain entries that a Bluetooth entry of `current` took over
    // (settings/device_reference_migration.cpp).
    void remapAutomaticDevices(const std::vector<DeviceBookmark>& previous,
                               const std::vector<DeviceBookmark>& current);

    bool operator==(const AdvancedPreferences&) const = default;
};
