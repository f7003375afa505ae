// The equaliser editor's presets: the list its menu offers for the setting's mode, the label naming the
// first preset that matches, what choosing one and "恢复平直" write, and the editor's local preset
// editing (save, pick, rename, delete of the user presets every device shares). Plain C++ without Qt.
#pragma once

#include "settings/advanced_preferences.h"
#include "settings/device_eq.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

namespace EqualizerPresets {

// The four five-band presets of the legacy layout (never stored).
const std::vector<EqualizerPreset>& fiveBand();
// The presets the menu offers for `eq`: the built-in ones of its mode, then the user presets of that mode
// in stored order.
std::vector<EqualizerPreset> list(const DeviceEQ& eq, const AdvancedPreferences& advanced);
// Same bands (normalized, count included), same effective preamp, same headroom flag (absent is on).
bool matches(const DeviceEQ& preset, const DeviceEQ& eq);
// "预设 · " and the first match's name, or "预设 · 自定".
std::string label(const std::vector<EqualizerPreset>& presets, const DeviceEQ& eq);
// What choosing the preset writes: switched on, its bands, mode, preamp and headroom; eq's legacy bands.
DeviceEQ chosen(const EqualizerPreset& preset, const DeviceEQ& eq);
// "恢复平直": zeros for every band of the mode, preamp 0; the rest kept.
DeviceEQ flattened(const DeviceEQ& eq);

} // namespace EqualizerPresets

// One editor's preset editing state: the name field, the user preset picked for renaming or deleting, and
// the last feedback. The operations return the advanced record to commit (none: nothing to do).
struct PresetEditing {
    static constexpr std::size_t nameLimit = 40;

    std::string presetName;
    std::optional<std::string> editingPresetID;
    std::string presetFeedback;

    // The name field trimmed of white space and line breaks and cut to 40 characters.
    static std::string cleanName(std::string_view name);

    bool canSave() const { return !cleanName(presetName).empty(); }
    bool canRename() const { return editingPresetID && canSave(); }
    bool canDelete() const { return editingPresetID.has_value(); }

    // Appends eq as it is stored under the clean name with `newID`; picks it.
    std::optional<AdvancedPreferences> save(AdvancedPreferences advanced, const DeviceEQ& eq,
                                            std::string newID);
    // Picks a user preset: its id and name, "已选择“name”". Changes no setting.
    void pick(const EqualizerPreset& preset);
    // Renames the picked preset to the clean name. The feedback says so only when a preset was renamed.
    std::optional<AdvancedPreferences> rename(AdvancedPreferences advanced);
    // Removes every preset with the picked id; nothing stays picked.
    std::optional<AdvancedPreferences> remove(AdvancedPreferences advanced);

    bool operator==(const PresetEditing&) const = default;
};

} // namespace ui
