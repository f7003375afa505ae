// Automatic priority lists: seeding from the catalog, resolving to bookmarks, including, excluding and
// moving a device. Pure mutations of AdvancedPreferences; the caller stores and saves.
#include "settings/advanced_preferences.h"

#include <algorithm>
#include <set>

namespace {

// `input` selects the direction here and in the functions below: true for input, false for output.
bool supports(const DeviceBookmark& b, bool input) {
    return input ? b.supportsInput : b.supportsOutput;
}
bool shows(const DeviceBookmark& b, bool input) {
    return input ? b.showInput : b.showOutput;
}

// A device that is known but lacks the direction counts as not found.
bool inCatalog(const std::vector<DeviceBookmark>& catalog, const std::string& id, bool input) {
    return std::any_of(catalog.begin(), catalog.end(),
                       [&](const auto& b) { return b.id == id && supports(b, input); });
}

} // namespace

std::vector<std::string> AdvancedPreferences::uniqueIDs(const std::vector<std::string>& ids) {
    std::set<std::string> seen;
    std::vector<std::string> result;
    result.reserve(ids.size());
    // `insert` reports false for an id already seen, so the first place of each id wins: a, b, a
    // gives a, b.
    for (const auto& id : ids)
        if (seen.insert(id).second) result.push_back(id);
    return result;
}

void AdvancedPreferences::seedAutomaticDevices(bool input, const std::vector<DeviceBookmark>& catalog) {
    auto& list = input ? automaticInputIDs : automaticOutputIDs;
    // An empty list counts as present, so a user who removed every device does not get the
    // catalog's devices back.
    if (list) return;
    std::vector<std::string> ids;
    for (const auto& b : catalog)
        if (supports(b, input) && shows(b, input)) ids.push_back(b.id);
    list = uniqueIDs(ids);
}

std::vector<DeviceBookmark>
AdvancedPreferences::automaticDevices(bool input, const std::vector<DeviceBookmark>& catalog) const {
    const auto& list = input ? automaticInputIDs : automaticOutputIDs;
    std::vector<DeviceBookmark> result;
    if (!list) return result;
    // Ids without a matching bookmark are skipped in the result but stay in the stored list, so
    // they keep their place if the device returns to the catalog.
    for (const auto& id : uniqueIDs(*list)) {
        auto b = std::find_if(catalog.begin(), catalog.end(),
                              [&](const auto& d) { return d.id == id && supports(d, input); });
        if (b != catalog.end()) result.push_back(*b);
    }
    return result;
}

void AdvancedPreferences::setAutomaticDevice(const std::string& id, bool input, bool included,
                                             const std::vector<DeviceBookmark>& catalog) {
    // Seeding comes first so that the change applies to the full starting list; otherwise the
    // first added device would become the whole list. The seeded list stays even when the function
    // returns early.
    seedAutomaticDevices(input, catalog);
    auto& list = input ? automaticInputIDs : automaticOutputIDs;
    std::vector<std::string> working = uniqueIDs(list.value_or(std::vector<std::string>{}));
    if (included) {
        if (!inCatalog(catalog, id, input)) return;
        if (std::find(working.begin(), working.end(), id) == working.end()) working.push_back(id);
    } else {
        // Removal does not consult the catalog, so the id of a device no longer listed there can
        // still be taken out.
        working.erase(std::remove(working.begin(), working.end(), id), working.end());
    }
    list = std::move(working);
}

void AdvancedPreferences::moveAutomaticDevice(const std::string& id, bool input, std::int64_t offset,
                                              const std::vector<DeviceBookmark>& catalog) {
    seedAutomaticDevices(input, catalog);
    std::vector<std::string> visible;
    for (const auto& b : automaticDevices(input, catalog))
        visible.push_back(b.id);
    auto position = std::find(visible.begin(), visible.end(), id);
    if (position == visible.end()) return;
    auto k = static_cast<std::int64_t>(position - visible.begin());
    auto n = static_cast<std::int64_t>(visible.size());
    // Keeps the target inside the visible list. With k = 1 and n = 4 the range is -1 to 2, so an
    // offset of -5 becomes -1 and 9 becomes 2.
    std::int64_t clamped = std::clamp(offset, -k, n - 1 - k);
    if (clamped == 0) return;
    // Steps are counted among visible devices, but the move is made in the stored list, which may
    // hold hidden ids between them; the target's id links the two.
    const std::string target = visible[static_cast<std::size_t>(k + clamped)];

    auto& list = input ? automaticInputIDs : automaticOutputIDs;
    std::vector<std::string> working = uniqueIDs(list.value_or(std::vector<std::string>{}));
    auto l = std::find(working.begin(), working.end(), id);
    auto m = std::find(working.begin(), working.end(), target);
    if (l == working.end() || m == working.end()) return;
    // The target's index is taken before the removal and used after it: moving down lands just after the
    // target, moving up just before it.
    auto targetIndex = m - working.begin();
    working.erase(l);
    // With stored a, x, b, c and x hidden, moving a down by one targets b at index 2. Removal
    // leaves x, b, c, and the insertion gives x, b, a, c. The index is at most the shortened
    // list's size, so inserting at the end is valid too.
    working.insert(working.begin() + targetIndex, id);
    list = std::move(working);
}
