/*
 * Joins the stored shortcuts to the rows that show them, by an action's raw value or by a scene's
 * id. Rows come from the action list and the scene list, so an entry without a shortcut still gets
 * its row.
 */
#include "ui/settings/settings_shortcut_state.h"

#include "model/app_model.h"

namespace ui {

std::string ActionShortcutRow::clearAccessibleName() const {
    return "清除 " + std::string(title()) + " 快捷键";
}

ShortcutRowsState ShortcutRowsState::of(const AppModel& model) {
    const Preferences& preferences = model.preferences.get();
    ShortcutRowsState state;
    // Rows are filled by index into a fixed array of six, so the action list must not grow beyond
    // that size without it.
    for (std::size_t i = 0; i < allHotkeyActions.size(); ++i) {
        const HotkeyAction action = allHotkeyActions[i];
        state.actions[i].action = action;
        const auto stored = preferences.shortcuts.find(std::string(rawValue(action)));
        if (stored != preferences.shortcuts.end()) state.actions[i].shortcut = stored->second;
    }
    if (preferences.advanced) {
        const auto& sceneShortcuts = preferences.advanced->sceneShortcuts;
        for (const AudioScene& scene : preferences.advanced->scenes) {
            SceneShortcutRowState row{scene.id, scene.name, std::nullopt};
            if (sceneShortcuts) {
                const auto stored = sceneShortcuts->find(scene.id);
                if (stored != sceneShortcuts->end()) row.shortcut = stored->second;
            }
            state.scenes.push_back(std::move(row));
        }
    }
    state.errors = model.shortcutErrors.get();
    return state;
}

} // namespace ui
