/*
 * Moves stored device references to new bookmark ids after a catalog change. replacements compares
 * the catalog before and after and yields a table, which the remap functions apply to single ids,
 * lists and map keys. Preferences::remapDeviceReferences walks the whole document and hands the
 * same table to each scene. AdvancedPreferences::remapAutomaticDevices takes the two catalogs
 * directly and needs no table.
 */
#include "settings/device_reference_migration.h"

#include "settings/preferences.h"

#include <algorithm>
#include <set>

namespace DeviceReferenceMigration {

Replacements replacements(const std::vector<DeviceBookmark>& previous,
                          const std::vector<DeviceBookmark>& current) {
    std::set<std::string> currentIDs;
    for (const auto& c : current)
        currentIDs.insert(c.id);
    Replacements table;
    for (const auto& p : previous) {
        // Keys are ids gone from current and values are ids present in it, so no value is also a
        // key and one lookup per reference is enough.
        if (p.bluetoothAddress || currentIDs.count(p.id)) continue;
        auto successor = std::find_if(current.begin(), current.end(),
                                      [&](const auto& c) { return c.bluetoothAddress && c.sharesUID(p); });
        // Without a successor the id gets no table entry, and references to it stay as they are.
        if (successor != current.end()) table.emplace(p.id, successor->id);
    }
    return table;
}

std::vector<std::string> remapIDs(const std::vector<std::string>& ids, const Replacements& table) {
    std::vector<std::string> mapped;
    mapped.reserve(ids.size());
    for (const auto& id : ids) {
        auto r = table.find(id);
        mapped.push_back(r == table.end() ? id : r->second);
    }
    // Mapping can create repeats: if "audio:a" maps to "bluetooth:a", a list holding both ends up
    // with one "bluetooth:a".
    return AdvancedPreferences::uniqueIDs(mapped);
}

std::map<std::string, AppLevel> remapApps(const std::map<std::string, AppLevel>& apps,
                                          const Replacements& table) {
    std::map<std::string, AppLevel> result = apps;
    for (auto& [appID, level] : result) {
        if (!level.outputDeviceID) continue;
        auto r = table.find(*level.outputDeviceID);
        if (r != table.end()) level.outputDeviceID = r->second;
    }
    return result;
}

} // namespace DeviceReferenceMigration

namespace {

using namespace DeviceReferenceMigration;

// An absent id stays absent, and one the table does not list is unchanged.
void remapID(std::optional<std::string>& id, const Replacements& table) {
    if (!id) return;
    auto r = table.find(*id);
    if (r != table.end()) id = r->second;
}

// An absent list stays absent rather than becoming an empty one.
void remapList(std::optional<std::vector<std::string>>& ids, const Replacements& table) {
    if (ids) ids = remapIDs(*ids, table);
}

template <class Value>
void remapMap(std::optional<std::map<std::string, Value>>& map, const Replacements& table) {
    if (map) map = remapKeys(*map, table);
}

// Both members go through the same table, so levels keeps matching the ids in devices. If levels
// holds both the old and the new id, the entry under the new id survives.
void remapMultiOutput(MultiOutputSettings& multi, const Replacements& table) {
    multi.devices = remapIDs(multi.devices, table);
    multi.levels = remapKeys(multi.levels, table);
}

} // namespace

void AudioScene::remapDeviceReferences(const std::map<std::string, std::string>& table) {
    remapID(inputDeviceID, table);
    remapID(outputDeviceID, table);
    apps = remapApps(apps, table);
    equalizers = remapKeys(equalizers, table);
    remapMultiOutput(multiOutput, table);
    remapMap(boostedOutputs, table);
}

void Preferences::remapDeviceReferences(const std::map<std::string, std::string>& table) {
    // Leaves the document untouched when nothing moved; otherwise remapIDs would still drop
    // repeats from the lists.
    if (table.empty()) return;
    apps = remapApps(apps, table);
    // The apps map lies outside the advanced part, so it is remapped before this return.
    if (!advanced) return;
    AdvancedPreferences& a = *advanced;
    remapList(a.automaticOutputIDs, table);
    remapList(a.automaticInputIDs, table);
    if (a.protection) {
        DisconnectProtection& p = *a.protection;
        remapID(p.latchedDeviceID, table);
        p.deviceIDs = remapIDs(p.deviceIDs, table);
        remapList(p.excludedDeviceIDs, table);
        remapList(p.automaticHeadphoneIDs, table);
        remapMap(p.headphoneOverrides, table);
    }
    a.equalizers = remapKeys(a.equalizers, table);
    remapMultiOutput(a.multiOutput, table);
    remapMap(a.boostedOutputs, table);
    // A scene stores its own device ids, so skipping this would leave it pointing at entries that
    // are gone.
    for (auto& scene : a.scenes)
        scene.remapDeviceReferences(table);
}

void AdvancedPreferences::remapAutomaticDevices(const std::vector<DeviceBookmark>& previous,
                                                const std::vector<DeviceBookmark>& current) {
    auto remap = [&](std::optional<std::vector<std::string>>& list) {
        if (!list) return;
        std::vector<std::string> mapped;
        mapped.reserve(list->size());
        for (const auto& id : *list) {
            bool stillThere =
                std::any_of(current.begin(), current.end(), [&](const auto& c) { return c.id == id; });
            auto old =
                std::find_if(previous.begin(), previous.end(), [&](const auto& p) { return p.id == id; });
            // An id is kept if it is still current, was not in the previous catalog, so there are
            // no UIDs to match by, or belonged to a Bluetooth entry.
            if (stillThere || old == previous.end() || old->bluetoothAddress) {
                mapped.push_back(id);
                continue;
            }
            auto successor = std::find_if(current.begin(), current.end(), [&](const auto& c) {
                return c.bluetoothAddress && c.sharesUID(*old);
            });
            mapped.push_back(successor == current.end() ? id : successor->id);
        }
        // Two old ids can lead to one successor, so repeats are removed after mapping.
        list = uniqueIDs(mapped);
    };
    remap(automaticInputIDs);
    remap(automaticOutputIDs);
}
