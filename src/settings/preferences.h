// The root record of the settings file.
#pragma once

#include "settings/advanced_preferences.h"
#include "settings/app_level.h"
#include "settings/device_bookmark.h"
#include "settings/hotkey_action.h"
#include "settings/shortcut.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

struct Preferences {
    std::int64_t version = 1; // written as held, never interpreted
    bool processingEnabled = true;
    bool rememberApps = true;
    bool rememberDevices = true;
    std::map<std::string, AppLevel> apps;       // by application id
    std::map<std::string, float> deviceVolumes; // remembered output volume 0...1 by device UID / bluetooth id
    std::optional<DeviceListPreferences> deviceList;
    std::optional<AdvancedPreferences> advanced; // absent: every advanced setting at its fresh value
    std::map<std::string, Shortcut> shortcuts = freshShortcuts(); // by HotkeyAction raw value (free text)

    // Option-command-M for the panel.
    static std::map<std::string, Shortcut> freshShortcuts();

    // The stored advanced settings, or a fresh record when there are none.
    AdvancedPreferences effectiveAdvanced() const { return advanced.value_or(AdvancedPreferences{}); }

    // Stores the volume boost switch of one output (device key); the key stays when switched off. Main
    // thread (the model's copy).
    void setBoost(const std::string& deviceKey, bool enabled);

    // Replaces old device ids by new ones in every stored device reference except the remembered volumes
    // and the catalog itself (settings/device_reference_migration.cpp). Main thread.
    void remapDeviceReferences(const std::map<std::string, std::string>& replacements);

    bool operator==(const Preferences&) const = default;
};
