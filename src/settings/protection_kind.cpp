// The members of DisconnectProtection that depend on a device's output kind.
#include "settings/advanced_preferences.h"
#include "settings/audio_output_kind.h"

#include <algorithm>
#include <set>

namespace {

// A stored, recognised kind wins over the guess from name and symbol.
AudioOutputKind baseKind(const DeviceBookmark& bookmark) {
    // kind() is none for an absent kind and for text that is not one of the five raw values.
    if (auto stored = bookmark.kind()) return *stored;
    return inferAudioOutputKind(bookmark.name, bookmark.symbol, std::nullopt);
}

} // namespace

// The user's override for this bookmark id is applied on top of the base kind; without an entry
// the base kind stands.
AudioOutputKind DisconnectProtection::kind(const DeviceBookmark& bookmark) const {
    AudioOutputKind base = baseKind(bookmark);
    if (headphoneOverrides) {
        auto entry = headphoneOverrides->find(bookmark.id);
        if (entry != headphoneOverrides->end()) {
            if (entry->second) return AudioOutputKind::headphones;
            // A false override only denies headphones: a headphones base becomes unknown, and any
            // other base is kept.
            return base == AudioOutputKind::headphones ? AudioOutputKind::unknown : base;
        }
    }
    return base;
}

// Brings the protected ids in line with the catalog's current headphones. While disabled, it
// leaves all lists untouched.
void DisconnectProtection::applyHeadphoneDefaults(const std::vector<DeviceBookmark>& catalog) {
    if (!enabled) return;
    const auto& excludedList = excludedDeviceIDs.value_or(std::vector<std::string>{});
    const std::set<std::string> excluded(excludedList.begin(), excludedList.end());
    std::set<std::string> candidates;
    for (const auto& b : catalog)
        if (b.supportsOutput && kind(b) == AudioOutputKind::headphones && !excluded.count(b.id))
            candidates.insert(b.id);
    const auto& previousList = automaticHeadphoneIDs.value_or(std::vector<std::string>{});
    const std::set<std::string> previous(previousList.begin(), previousList.end());

    // Drops only ids that the previous run listed as automatic and that no longer qualify. With
    // deviceIDs [A, B], previous {A} and candidates {C}, A goes, B stays, and C is appended below,
    // giving [B, C].
    deviceIDs.erase(
        std::remove_if(deviceIDs.begin(), deviceIDs.end(),
                       [&](const auto& id) { return previous.count(id) && !candidates.count(id); }),
        deviceIDs.end());
    // Walks the catalog, not the set, so new ids follow catalog order; the search prevents
    // duplicates.
    for (const auto& b : catalog)
        if (candidates.count(b.id) && std::find(deviceIDs.begin(), deviceIDs.end(), b.id) == deviceIDs.end())
            deviceIDs.push_back(b.id);
    // Saved last as the next run's previous list.
    automaticHeadphoneIDs = std::vector<std::string>(candidates.begin(), candidates.end());
}
