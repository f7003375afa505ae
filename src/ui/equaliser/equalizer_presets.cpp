/*
 * Builds the preset list for a setting's mode, finds the preset a setting corresponds to, and
 * edits the user presets in the advanced preferences. The functions in EqualizerPresets keep no
 * editing state and return new values. PresetEditing holds what is typed and picked: save() or
 * pick() sets editingPresetID, which rename() and remove() require. Its operations take the
 * advanced record by value and hand back the changed copy, so nothing is stored until the caller
 * commits it.
 */
#include "ui/equaliser/equalizer_presets.h"

#include "settings/text_limits.h"

#include <algorithm>

namespace ui {
namespace EqualizerPresets {

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const std::vector<EqualizerPreset>& fiveBand() {
    static const std::vector<EqualizerPreset> presets = [] {
        auto make = [](const char* id, const char* name, std::vector<float> gains) {
            DeviceEQ eq;
            eq.enabled = true;
            eq.bands = std::move(gains);
            return EqualizerPreset{id, name, std::move(eq)};
        };
        return std::vector<EqualizerPreset>{
            make("legacy-flat", "平直", {0, 0, 0, 0, 0}),
            make("legacy-bass", "低音增强", {5, 3, 0, 0, 0}),
            make("legacy-voice", "人声清晰", {-2, -1, 3, 2, 0}),
            make("legacy-soft", "柔和", {1, 0, 0, -2, -4}),
        };
    }();
    return presets;
}

// Works on a copy, so appending user presets leaves the built-in tables untouched.
std::vector<EqualizerPreset> list(const DeviceEQ& eq, const AdvancedPreferences& advanced) {
    std::vector<EqualizerPreset> presets = eq.isTenBand() ? EqualizerPreset::builtIn() : fiveBand();
    if (advanced.equalizerPresets)
        for (const EqualizerPreset& preset : *advanced.equalizerPresets)
            if (preset.eq.isTenBand() == eq.isTenBand()) presets.push_back(preset);
    return presets;
}

// Gains are compared exactly, without a tolerance: one band at 0.5 instead of 0 is already no
// match. The on/off state and the legacy bands are left out, so switching the equaliser off keeps
// its preset label.
bool matches(const DeviceEQ& preset, const DeviceEQ& eq) {
    return preset.normalizedBands() == eq.normalizedBands() &&
           preset.normalizedPreamp() == eq.normalizedPreamp() &&
           preset.automaticHeadroom.value_or(true) == eq.automaticHeadroom.value_or(true);
}

std::string label(const std::vector<EqualizerPreset>& presets, const DeviceEQ& eq) {
    const auto found = std::find_if(presets.begin(), presets.end(),
                                    [&](const EqualizerPreset& p) { return matches(p.eq, eq); });
    return "预设 · " + (found == presets.end() ? std::string("自定") : found->name);
}

// The preset replaces everything but legacyBands, which belong to the device's setting; keeping
// them leaves EqualizerEditorState::reverted() possible after a preset is chosen.
DeviceEQ chosen(const EqualizerPreset& preset, const DeviceEQ& eq) {
    DeviceEQ next = preset.eq;
    next.enabled = true;
    next.legacyBands = eq.legacyBands;
    return next;
}

DeviceEQ flattened(const DeviceEQ& eq) {
    DeviceEQ next = eq;
    // Sized by the mode's centres, so the mode is kept along with the on/off state, headroom and
    // legacy bands.
    next.bands = std::vector<float>(eq.centres().size(), 0.0f);
    next.preamp = 0.0f;
    return next;
}

} // namespace EqualizerPresets

// Trimming comes first, so leading blanks don't use up the 40 characters.
std::string PresetEditing::cleanName(std::string_view name) {
    return TextLimits::truncateGraphemes(TextLimits::trimmed(name), nameLimit);
}

std::optional<AdvancedPreferences> PresetEditing::save(AdvancedPreferences advanced, const DeviceEQ& eq,
                                                       std::string newID) {
    const std::string name = cleanName(presetName);
    if (name.empty()) return std::nullopt;
    if (!advanced.equalizerPresets) advanced.equalizerPresets.emplace();
    // newID is copied here and moved on the next line; swapping the two would store a preset with
    // a moved-from id.
    advanced.equalizerPresets->push_back({newID, name, eq});
    editingPresetID = std::move(newID);
    presetFeedback = "已保存，可用于其他设备";
    return advanced;
}

void PresetEditing::pick(const EqualizerPreset& preset) {
    editingPresetID = preset.id;
    presetName = preset.name;
    presetFeedback = "已选择“" + preset.name + "”";
}

std::optional<AdvancedPreferences> PresetEditing::rename(AdvancedPreferences advanced) {
    // Also guarantees that editingPresetID holds a value before the search below dereferences it.
    if (!canRename()) return std::nullopt;
    bool renamed = false;
    if (advanced.equalizerPresets) {
        auto& presets = *advanced.equalizerPresets;
        const auto found = std::find_if(presets.begin(), presets.end(),
                                        [&](const EqualizerPreset& p) { return p.id == *editingPresetID; });
        if (found != presets.end()) {
            found->name = cleanName(presetName);
            renamed = true;
        }
    }
    // A preset deleted meanwhile (in the other editor) was not renamed: no feedback claims it was.
    if (renamed) presetFeedback = "预设已重命名";
    // Returned even when the picked id was not found; the record is then unchanged.
    return advanced;
}

std::optional<AdvancedPreferences> PresetEditing::remove(AdvancedPreferences advanced) {
    if (!canDelete()) return std::nullopt;
    if (advanced.equalizerPresets)
        std::erase_if(*advanced.equalizerPresets,
                      [&](const EqualizerPreset& p) { return p.id == *editingPresetID; });
    // Cleared only after the erase, whose predicate reads the id.
    editingPresetID.reset();
    presetFeedback = "预设已删除，当前设备音效保留";
    return advanced;
}

} // namespace ui
