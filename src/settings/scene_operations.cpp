// The scene list's rename, duplicate and move, and the comparison of a scene with the live configuration.
#include "platform/files.h"
#include "settings/advanced_preferences.h"
#include "settings/text_limits.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The result is end() for an unknown id, and an insert or erase on the list makes it unusable.
std::vector<AudioScene>::iterator sceneWithID(std::vector<AudioScene>& scenes, const std::string& id) {
    return std::find_if(scenes.begin(), scenes.end(), [&](const auto& s) { return s.id == id; });
}

// Both finite and at most `tolerance` apart (inclusive). Worked in double so that far-apart floats do not
// overflow to infinity.
bool within(float a, float b, float tolerance) {
    // NaN and infinity match nothing, not even themselves, so a scene holding such a volume does
    // not match its own copy.
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    return std::fabs(double(a) - double(b)) <= double(tolerance);
}

// Calls `same` with the two values of every key of either map, a missing value counting as `missing`.
template <class Value, class Same>
bool allKeysMatch(const std::map<std::string, Value>& a, const std::map<std::string, Value>& b,
                  const Value& missing, Same same) {
    // The union of both key sets, so an entry found on one side only is still compared, once,
    // against the default.
    std::set<std::string> keys;
    for (const auto& [k, v] : a)
        keys.insert(k);
    for (const auto& [k, v] : b)
        keys.insert(k);
    for (const auto& k : keys) {
        auto x = a.find(k);
        auto y = b.find(k);
        if (!same(x == a.end() ? missing : x->second, y == b.end() ? missing : y->second)) return false;
    }
    return true;
}

} // namespace

bool AdvancedPreferences::renameScene(const std::string& id, const std::string& name) {
    // Trimming comes first so that leading spaces do not use up the length limit; a blank name
    // ends up empty and is refused.
    std::string clean = TextLimits::truncateGraphemes(TextLimits::trimmed(name), TextLimits::sceneName);
    if (clean.empty()) return false;
    auto scene = sceneWithID(scenes, id);
    // False covers an unchanged name as well as an unknown id. Another scene having the same name
    // is no obstacle.
    if (scene == scenes.end() || scene->name == clean) return false;
    scene->name = std::move(clean);
    return true;
}

std::optional<AudioScene> AdvancedPreferences::duplicateScene(const std::string& id) {
    auto source = sceneWithID(scenes, id);
    if (source == scenes.end()) return std::nullopt;
    std::set<std::string> taken;
    for (const auto& s : scenes)
        taken.insert(s.name);
    // At most one candidate per existing name is taken, so this ends after scenes.size() + 1 rounds.
    std::string name;
    for (std::size_t n = 1;; ++n) {
        std::string suffix = n == 1 ? " 副本" : " 副本 " + std::to_string(n);
        // The source name is shortened, never the suffix, so the number that makes the name unique
        // survives. With a limit of 40, the first suffix takes 3 characters and leaves 37; " 副本 2"
        // takes 5 and leaves 35.
        std::size_t room = TextLimits::sceneName - TextLimits::graphemeCount(suffix);
        name = TextLimits::truncateGraphemes(source->name, room) + suffix;
        if (!taken.count(name)) break;
    }
    // Copied before the insert, which may reallocate the list and leave `source` dangling.
    AudioScene copy = *source;
    copy.id = platform::randomUUID();
    copy.name = std::move(name);
    scenes.insert(source + 1, copy);
    return copy;
}

bool AdvancedPreferences::moveScene(const std::string& id, std::int64_t offset) {
    auto scene = sceneWithID(scenes, id);
    if (scene == scenes.end()) return false;
    auto k = static_cast<std::int64_t>(scene - scenes.begin());
    auto count = static_cast<std::int64_t>(scenes.size());
    // Clamping the offset rather than the target index keeps k + offset from overflowing on
    // extreme values. With 4 scenes and k = 1 the range is -1...2, so an offset of 10 becomes 2.
    std::int64_t clamped = std::clamp(offset, -k, count - 1 - k);
    if (clamped == 0) return false;
    AudioScene moved = std::move(*scene);
    scenes.erase(scene);
    // The index counts in the list after the erase, so it is the scene's final position: B in A B
    // C D moved by 2 goes to index 3 of A C D, giving A C D B.
    scenes.insert(scenes.begin() + (k + clamped), std::move(moved));
    return true;
}

// The id and name take no part, so a fresh duplicate with finite levels matches its source at any
// tolerance of 0 or more.
bool AudioScene::matchesConfiguration(const AudioScene& other, float tolerance) const {
    if (inputDeviceID != other.inputDeviceID || outputDeviceID != other.outputDeviceID) return false;
    if (!within(systemVolume, other.systemVolume, tolerance)) return false;
    if (inputVolume.has_value() != other.inputVolume.has_value()) return false;
    if (inputVolume && !within(*inputVolume, *other.inputVolume, tolerance)) return false;
    if (systemMuted != other.systemMuted || inputMuted != other.inputMuted ||
        processingEnabled != other.processingEnabled || multiOutput.enabled != other.multiOutput.enabled)
        return false;
    if (multiOutput.devices != other.multiOutput.devices) return false;

    // An application listed on one side only still matches if its entry equals a default AppLevel;
    // likewise an unset ear choice equals stereo.
    bool appsMatch = allKeysMatch(apps, other.apps, AppLevel{}, [&](const AppLevel& a, const AppLevel& b) {
        return within(a.volume, b.volume, tolerance) && a.muted == b.muted &&
               a.outputDeviceID == b.outputDeviceID &&
               a.singleEar.value_or(PlaybackChannel::stereo) ==
                   b.singleEar.value_or(PlaybackChannel::stereo) &&
               a.followSystemWhenOffline.value_or(false) == b.followSystemWhenOffline.value_or(false);
    });
    if (!appsMatch) return false;

    bool equalizersMatch =
        allKeysMatch(equalizers, other.equalizers, DeviceEQ{}, [&](const DeviceEQ& a, const DeviceEQ& b) {
            // Bands are compared even when both equalizers are off.
            if (a.enabled != b.enabled) return false;
            auto x = a.normalizedBands();
            auto y = b.normalizedBands();
            for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
                if (!within(x[i], y[i], tolerance)) return false;
            return true;
        });
    if (!equalizersMatch) return false;

    // A device without a level counts as full level, 1.
    bool levelsMatch = allKeysMatch(multiOutput.levels, other.multiOutput.levels, 1.0f,
                                    [&](float a, float b) { return within(a, b, tolerance); });
    if (!levelsMatch) return false;

    // An absent map, an empty one and one holding only false entries all compare equal.
    static const std::map<std::string, bool> none;
    return allKeysMatch(boostedOutputs ? *boostedOutputs : none,
                        other.boostedOutputs ? *other.boostedOutputs : none, false,
                        [](bool a, bool b) { return a == b; });
}
