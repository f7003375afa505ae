// The QML objects of the automatic-switching, scene and shortcuts pages on a running model: the lists follow
// the model by key on the page's own turn, and each invokable makes its model call.
#include "look_fixture.h"
#include "settings_state_fixture.h"
#include "ui/settings/settings_scene_pages.h"

#include <QSignalSpy>

namespace {

using looktest::LookTest;
using settingstest::column;

// The tests read the pages' list models through column(), which gives one role of all rows as
// strings, so numbers and booleans are compared as text too.
class SettingsScenePages : public LookTest {
  protected:
    // Scene ids are made by the model, so tests look them up by name. The first match wins. An
    // empty string means no such scene, which the detail test also uses to confirm a deletion.
    std::string sceneNamed(const std::string& name) const {
        for (const AudioScene& scene : model->effectiveAdvanced().scenes)
            if (scene.name == name) return scene.id;
        return {};
    }
};

TEST_F(SettingsScenePages, TheAutomaticPageListsTheSeededDevicesAndMovesThemBetweenItsLists) {
    start();
    ui::AutomaticRulesPage page(*model);
    EXPECT_FALSE(page.outputEnabled());
    EXPECT_FALSE(page.applyEnabled());
    const QStringList seeded = column(page.outputRows(), "deviceID");
    // Two devices at least, because the test excludes the first and moves the last, and these must
    // be different devices.
    ASSERT_GE(seeded.size(), 2);
    QStringList numbers;
    for (int i = 1; i <= seeded.size(); ++i)
        numbers << QString::number(i);
    EXPECT_EQ(column(page.outputRows(), "number"), numbers);
    EXPECT_TRUE(column(page.outputCandidates(), "deviceID").isEmpty());

    // Three handlers run before any turn. With seeded ids a, b, c, excluding a leaves b, c, and
    // moving c up by one gives c, b, so the last device ends in front. The page must go on showing
    // a, b, c until the turn runs.
    page.setIncluded(seeded.front(), false, false);
    page.move(seeded.back(), false, -1);
    page.setAutomatic(false, true);
    EXPECT_EQ(column(page.outputRows(), "deviceID"), seeded) << "not inside the handlers";
    settle();
    EXPECT_TRUE(page.outputEnabled());
    EXPECT_TRUE(page.applyEnabled());
    EXPECT_EQ(column(page.outputCandidates(), "deviceID"), QStringList{seeded.front()});
    EXPECT_FALSE(column(page.outputRows(), "deviceID").contains(seeded.front()));
    EXPECT_EQ(column(page.outputRows(), "deviceID").front(), seeded.back()) << "moved up past the others";
}

TEST_F(SettingsScenePages, TheSceneListSavesDuplicatesAndMovesScenes) {
    start();
    ui::SceneListPage page(*model);
    EXPECT_TRUE(page.empty());
    EXPECT_FALSE(page.saveEnabled(" \t"));
    EXPECT_TRUE(page.saveEnabled(" 开会 "));
    // Saved with the spaces around it; the card below shows the trimmed name.
    page.save(" 开会 ");
    settle();
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(column(page.cards(), "name"), QStringList{"开会"});
    EXPECT_EQ(column(page.cards(), "stateLine"), QStringList{"当前配置"});
    EXPECT_EQ(column(page.cards(), "applyTitle"), QStringList{"应用"});

    const QString id = QString::fromStdString(sceneNamed("开会"));
    // The new id comes back at once, before the page's turn, so it can be used for the move that
    // follows. An unknown scene gives an empty id instead.
    const QString copy = page.duplicate(id);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_TRUE(page.duplicate("no such scene").isEmpty());
    // The copy stands directly after its original, so one step up puts it first: id, copy becomes
    // copy, id.
    page.move(copy, -1);
    settle();
    EXPECT_EQ(column(page.cards(), "sceneID"), (QStringList{copy, id}));
    EXPECT_EQ(column(page.cards(), "canMoveUp"), (QStringList{"false", "true"}));
    // The original is now the last card, so the last accessible name carries its name and not the
    // copy's.
    EXPECT_EQ(column(page.cards(), "moveDownAccessibleName").back(), "下移 开会");
}

TEST_F(SettingsScenePages, TheDetailPageRenamesNotesACopyAndShowsADeletedSceneAsGone) {
    start();
    // Both scenes are saved through the model, so the page under test starts from existing data.
    model->saveScene("开会", std::nullopt);
    model->saveScene("游戏", std::nullopt);
    settle();
    const QString id = QString::fromStdString(sceneNamed("开会"));
    ui::SceneDetailPage page(*model, id);
    ASSERT_TRUE(page.found());
    EXPECT_EQ(page.fieldText(), "开会");
    EXPECT_FALSE(page.renameEnabled());
    // The spaces are trimmed before the comparison, so this is still the stored name and there is
    // nothing to rename.
    page.setFieldText("  开会 ");
    EXPECT_FALSE(page.renameEnabled());
    page.setFieldText("周会");
    EXPECT_TRUE(page.renameEnabled());
    page.rename();
    settle();
    EXPECT_EQ(page.storedName(), "周会");
    EXPECT_EQ(page.fieldText(), "周会");
    EXPECT_EQ(page.deleteAlertMessage(), "删除 周会 的已保存配置。");

    page.duplicate();
    settle();
    // Only the start of the note is compared: it must contain the new name 周会, while the ending
    // given to copies is left open.
    EXPECT_TRUE(page.copiedNote().startsWith("已复制为“周会")) << page.copiedNote().toStdString();
    EXPECT_EQ(page.storedName(), "周会") << "the page stays on its scene";

    const QString other = QString::fromStdString(sceneNamed("游戏"));
    // The spy is created after the earlier turns, so it counts only what the change of scene
    // causes. That signal arrives inside setSceneID, with no settle, unlike changes that come from
    // the model.
    QSignalSpy changed(&page, &ui::SceneDetailPage::changed);
    page.setSceneID(other);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(page.fieldText(), "游戏");
    EXPECT_TRUE(page.copiedNote().isEmpty());

    // Removes the scene the page is showing. The page object stays usable and reports found() as
    // false, the same answer as for an id that never existed.
    page.remove();
    settle();
    EXPECT_FALSE(page.found());
    EXPECT_EQ(sceneNamed("游戏"), "");
    EXPECT_FALSE(ui::SceneDetailPage(*model, "no such scene").found());
}

TEST_F(SettingsScenePages, TheShortcutsPageSetsClearsAndRefusesThroughTheModel) {
    start();
    ui::ShortcutsPage page(*model);
    EXPECT_EQ(column(page.actions(), "title"),
              (QStringList{"打开 / 关闭面板", "系统静音 / 恢复", "麦克风静音 / 恢复", "降低系统音量",
                           "提高系统音量", "切换下一个输出设备"}));
    EXPECT_FALSE(page.showsSceneCard());
    const QString panel = column(page.actions(), "shortcut").front();
    ASSERT_FALSE(panel.isEmpty()) << "the default panel shortcut";

    // Shortcuts are addressed by action name, but the rows are read by position: in the title
    // order above, index 4 is "louder" and index 3 is "quieter".
    page.setShortcut("louder", 126, Shortcut::command | Shortcut::option, "↑");
    settle();
    EXPECT_EQ(column(page.actions(), "shortcut")[4], "⌥⌘↑");
    // The same combination for a second action is refused. The error names the action that holds
    // it by its visible title, and the row of "quieter" stays empty as before.
    page.setShortcut("quieter", 126, Shortcut::command | Shortcut::option, "↑");
    settle();
    EXPECT_EQ(model->errorMessage.get(), "此快捷键已用于“提高系统音量”。");
    EXPECT_EQ(column(page.actions(), "shortcut")[3], "") << "quieter keeps what it had";

    page.clearShortcut("panel");
    settle();
    EXPECT_EQ(column(page.actions(), "shortcut").front(), "");
    // Clearing erases the entry from the map; it does not leave an empty shortcut behind.
    EXPECT_EQ(model->preferences->shortcuts.count("panel"), 0u);

    // The scene card depends on stored scenes, so it appears only after this save has settled.
    model->saveScene("开会", std::nullopt);
    settle();
    ASSERT_TRUE(page.showsSceneCard());
    const QString scene = column(page.scenes(), "sceneID").front();
    page.setSceneShortcut(scene, 18, Shortcut::control | Shortcut::option, "1");
    settle();
    EXPECT_EQ(column(page.scenes(), "shortcut"), QStringList{"⌃⌥1"});
    page.clearSceneShortcut(scene);
    settle();
    EXPECT_EQ(column(page.scenes(), "shortcut"), QStringList{""});

    // One bad argument per call: an unknown action name, an empty name and a negative key code.
    // The warnings are counted without a settle, so they must be raised inside the calls
    // themselves.
    failOnQtWarnings = false;
    page.setShortcut("volumeUp", 1, Shortcut::command, "S");
    page.clearShortcut("");
    page.setShortcut("mute", -1, Shortcut::command, "S");
    EXPECT_EQ(support::qtWarnings().size(), 3u);
    support::clearQtWarnings();
}

} // namespace
