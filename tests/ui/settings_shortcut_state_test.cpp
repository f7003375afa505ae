// The shortcuts page's rows: actions in order with their stored shortcuts, scene rows only for stored
// scenes, and the registration errors.
#include "model/model_fixture.h"
#include "ui/settings/settings_shortcut_state.h"

namespace {

using ui::ShortcutRowsState;

// Rows are computed straight from the model's preferences, so no page object or Qt turn is
// involved here.
class SettingsShortcutState : public modeltest::ModelTest {};

TEST_F(SettingsShortcutState, ActionRowsInActionOrderWithTheirStoredShortcuts) {
    start(false);
    Preferences preferences;
    // The entry called "unknown" belongs to no action and must not produce a row or disturb the
    // others.
    preferences.shortcuts = {{"louder", Shortcut{126, Shortcut::command | Shortcut::option, "↑"}},
                             {"unknown", Shortcut{1, Shortcut::command, "S"}}};
    model->preferences = preferences;
    const ShortcutRowsState state = ShortcutRowsState::of(*model);
    const std::string titles[] = {"打开 / 关闭面板", "系统静音 / 恢复", "麦克风静音 / 恢复",
                                  "降低系统音量",    "提高系统音量",    "切换下一个输出设备"};
    // Rows are matched to titles by position, so this checks the order as well as the texts. Only
    // the row for louder may hold a shortcut.
    for (std::size_t i = 0; i < state.actions.size(); ++i) {
        SCOPED_TRACE(titles[i]);
        EXPECT_EQ(state.actions[i].title(), titles[i]);
        EXPECT_EQ(state.actions[i].clearAccessibleName(), "清除 " + titles[i] + " 快捷键");
        EXPECT_EQ(state.actions[i].shortcut.has_value(), state.actions[i].action == HotkeyAction::louder);
    }
    EXPECT_EQ(state.actions[4].shortcut->key, 126u);
    EXPECT_FALSE(state.showsSceneCard());
}

TEST_F(SettingsShortcutState, SceneRowsForStoredScenesOnlyAndTheErrorsInOrder) {
    start(false);
    Preferences preferences;
    preferences.advanced = AdvancedPreferences();
    AudioScene meeting;
    meeting.id = "A";
    meeting.name = "开会";
    AudioScene games;
    games.id = "B";
    games.name = "游戏";
    preferences.advanced->scenes = {meeting, games};
    const Shortcut combination{18, Shortcut::control | Shortcut::option, "1"};
    // Scene A has no entry and B has one, while "Gone" names a scene that is not stored. The rows
    // come from the scenes, so A appears with an empty shortcut and "Gone" does not appear.
    preferences.advanced->sceneShortcuts =
        std::map<std::string, Shortcut>{{"B", combination}, {"Gone", combination}};
    model->preferences = preferences;
    model->shortcutErrors = std::vector<std::string>{"场景“游戏”：⌃⌥1 已被占用或无法注册。", "第二条"};
    const ShortcutRowsState state = ShortcutRowsState::of(*model);
    EXPECT_TRUE(state.showsSceneCard());
    EXPECT_EQ(state.scenes, (std::vector<ui::SceneShortcutRowState>{{"A", "开会", std::nullopt},
                                                                    {"B", "游戏", combination}}));
    EXPECT_EQ(state.errors, model->shortcutErrors.get());

    // The whole map is absent now, not just empty. The scenes must still get their rows, with B's
    // shortcut empty.
    preferences.advanced->sceneShortcuts.reset();
    model->preferences = preferences;
    EXPECT_FALSE(ShortcutRowsState::of(*model).scenes[1].shortcut.has_value());
}

} // namespace
