// Keeps stored device references pointing at the same device when a remembered device changes bookmark id
// (an "audio:" entry taken over by the device's "bluetooth:" entry). A replacement table maps old ids to new
// ids; the functions below apply it to id lists and id-keyed maps. The record members that apply it to a
// whole document, one scene and the automatic lists are Preferences::remapDeviceReferences,
// AudioScene::remapDeviceReferences and AdvancedPreferences::remapAutomaticDevices. Pure; main thread.
#pragma once

#include "settings/app_level.h"
#include "settings/device_bookmark.h"

#include <map>
#include <string>
#include <vector>

namespace DeviceReferenceMigration {

using Replacements = std::map<std::string, std::string>; // old id -> new id

// The table from the catalog before and after a change: each plain entry that is gone maps to the first
// current Bluetooth entry sharing one of its UIDs.
Replacements replacements(const std::vector<DeviceBookmark>& previous,
                          const std::vector<DeviceBookmark>& current);

// Each id replaced by its new id, then later repeats dropped.
std::vector<std::string> remapIDs(const std::vector<std::string>& ids, const Replacements& table);

// The map with entries moved to their new keys. A value already stored under a new key wins; among several
// old keys of one new key the smallest (plain text order) wins.
template <class Value>
std::map<std::string, Value> remapKeys(const std::map<std::string, Value>& map, const Replacements& table) {
    if (table.empty()) return map;
    std::map<std::string, Value> result;
    for (const auto& [key, value] : map)
        if (!table.count(key)) result.emplace(key, value);
    // std::map visits keys in ascending byte order, which is Unicode scalar order for UTF-8.
    for (const auto& [key, value] : map) {
        auto replacement = table.find(key);
        if (replacement != table.end()) result.emplace(replacement->second, value); // no-op when taken
    }
    return result;
}

// Per-application levels with their own outputs moved; application ids stay.
std::map<std::string, AppLevel> remapApps(const std::map<std::string, AppLevel>& apps,
                                          const Replacements& table);

} // namespace DeviceReferenceMigration
