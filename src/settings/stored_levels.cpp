/*
 * Walks the levels of a scene or a whole document and either corrects or checks them. The walk is
 * written once and takes a visitor, so clampLevels and levelsInRange cover the same document
 * levels: one passes hold, which rewrites through storedLevel, the other a check that only reads.
 */
#include "settings/stored_levels.h"

#include <algorithm>
#include <cmath>

namespace settings {

namespace {

// Calls `visit` with each level of a scene, or of a whole document; const or not as the record is.
template <class Scene, class Visit> void eachLevel(Scene& scene, Visit& visit) {
    for (auto& entry : scene.apps)
        visit(entry.second.volume);
    for (auto& entry : scene.multiOutput.levels)
        visit(entry.second);
}

template <class Document, class Visit> void eachDocumentLevel(Document& preferences, Visit& visit) {
    for (auto& entry : preferences.apps)
        visit(entry.second.volume);
    for (auto& entry : preferences.deviceVolumes)
        visit(entry.second);
    if (!preferences.advanced) return;
    for (auto& entry : preferences.advanced->multiOutput.levels)
        visit(entry.second);
    for (auto& scene : preferences.advanced->scenes)
        eachLevel(scene, visit);
}

void hold(float& value) {
    value = storedLevel(value);
}

} // namespace

float storedLevel(float value) {
    // Tested first because clamp's comparisons are all false for NaN and would let it through.
    // Infinities do clamp, to 0 or 1.
    if (std::isnan(value)) return 1.0f;
    return std::clamp(value, 0.0f, 1.0f);
}

void clampLevels(AudioScene& scene) {
    eachLevel(scene, hold);
}

void clampLevels(Preferences& preferences) {
    eachDocumentLevel(preferences, hold);
}

bool levelsInRange(const Preferences& preferences) {
    bool inRange = true;
    // NaN fails both comparisons, so it counts as out of range.
    auto check = [&](const float& value) { inRange = inRange && value >= 0 && value <= 1; };
    eachDocumentLevel(preferences, check);
    return inRange;
}

} // namespace settings
