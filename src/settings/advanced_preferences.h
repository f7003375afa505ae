// The advanced settings record and the records nested in it.
#pragma once

#include "settings/app_level.h"
#include "settings/device_eq.h"
#include "settings/interface_settings.h"
#include "settings/shortcut.h"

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

    bool operator==(const AdvancedPreferences&) const = default;
};
