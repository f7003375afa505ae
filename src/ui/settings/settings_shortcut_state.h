// What the shortcuts page shows: one row per action in action order with its stored shortcut, one row per
// stored scene while there are scenes, and the registration errors. Read from the model on each of its
// turns. Main thread.
#pragma once

#include "settings/hotkey_action.h"
#include "settings/shortcut.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AppModel;

namespace ui {

struct ActionShortcutRow {
    HotkeyAction action = HotkeyAction::panel;
    std::optional<Shortcut> shortcut;

    std::string_view title() const { return ::title(action); }
    // "清除 " + title + " 快捷键".
    std::string clearAccessibleName() const;
    bool operator==(const ActionShortcutRow&) const = default;
};

struct SceneShortcutRowState {
    std::string sceneID;
    std::string name;
    std::optional<Shortcut> shortcut;
    bool operator==(const SceneShortcutRowState&) const = default;
};

struct ShortcutRowsState {
    std::array<ActionShortcutRow, 6> actions{};
    // In stored scene order; a shortcut stored for an id without a scene is not shown.
    std::vector<SceneShortcutRowState> scenes;
    std::vector<std::string> errors;

    // "场景快捷键" shows only while scenes exist.
    bool showsSceneCard() const { return !scenes.empty(); }

    static ShortcutRowsState of(const AppModel& model);
    bool operator==(const ShortcutRowsState&) const = default;
};

inline constexpr std::string_view kShortcutHelp =
    "点击快捷键框后按组合键；需要包含 ⌘、⌥ 或 ⌃。Esc 取消，Delete 清除。";

} // namespace ui
