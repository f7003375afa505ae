// The settings window's shortcuts page in the launched delegate, by real clicks and keys with the
// delegate's hot keys running (Ctrl is ⌘ and Alt is ⌥ here): recording, conflicts between actions and
// scenes in the banner, a scene's shortcut applying it, the clear buttons, Delete, and the lines for
// combinations the system refuses.
#include "settings_fixture.h"
#include "support/qt_scene.h"
#include "ui/settings/settings_window_controller.h"

#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using ui::SettingsSection;

// The key for both setAppVolume and the apps map that music() reads, so the two must use the same
// string.
constexpr const char* kMusic = "com.apple.Music";

class SettingsShortcutsTest : public shelltest::SettingsFixture {
  protected:
    SettingsShortcutsTest() : SettingsFixture("settings-shortcuts") {}

    // The scene is saved before the page opens and before a test changes a volume. The first gives
    // the page a scene recorder to find, the second means that applying the scene later brings
    // Music back to 1.0.
    void SetUp() override {
        SettingsFixture::SetUp();
        delegate->model->saveScene("开会", std::nullopt);
        open(SettingsSection::shortcuts);
        sceneID = QString::fromStdString(delegate->model->preferences->advanced->scenes.front().id);
    }

    // A real click once the layouts have placed the item (a frame polishes them).
    void click(const QString& name) {
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        support::grabItem(window().quickWindow());
        scrollTo(target);
        // The centre is mapped only after scrollTo, because scrolling moves the item within the
        // scene and an earlier point would hit something else.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window().quickWindow(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        support::settle(time);
    }
    // The default modifiers are the ⌥⌘ of these tests. A plain key such as Backspace needs
    // Qt::NoModifier, or it would be sent as a combination.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier | Qt::AltModifier) {
        QTest::keyClick(&window().quickWindow(), key, modifiers);
        support::settle(time);
    }
    // Records a combination in a recorder: a click, then the keys.
    void record(const QString& recorder, Qt::Key key) {
        click(recorder);
        // The keys may follow only once the recorder is listening. Otherwise the press would go to
        // the running hot keys, and a test could go on without having recorded anything.
        ASSERT_TRUE(item(recorder)->property("recording").toBool()) << recorder.toStdString();
        press(key);
    }
    QString shown(const QString& recorder) const { return item(recorder)->property("title").toString(); }
    // Moves the test clock on by 1.0 and settles, so that a save waiting on the clock reaches the
    // file before it is read. The result is a temporary, so indexing a missing key yields null
    // instead of failing, and contains() on null is false.
    nlohmann::json savedFile() {
        time.advance(1.0);
        support::settle(time);
        return nlohmann::json::parse(env.read(env.settingsFile()));
    }
    std::optional<std::string> banner() const { return delegate->model->errorMessage.get(); }
    // An application without an entry counts as full volume, so 1.0 can mean either no entry or a
    // stored 1.0. Tests therefore set 0.5 first to make a change visible.
    float music() const {
        const auto& apps = delegate->model->preferences->apps;
        const auto found = apps.find(kMusic);
        return found != apps.end() ? found->second.volume : 1.0f;
    }
    // Hidden lines are skipped, so the list holds what the user can read at that moment, and
    // comparing it with a one-element list also proves that no other line shows.
    QStringList errorLines() const {
        QStringList lines;
        for (QQuickItem* i : support::allItems(controller().root()))
            if (i->objectName() == QStringLiteral("shortcutError") && i->isVisible())
                lines << i->property("text").toString();
        return lines;
    }

    // Completes the object names of the scene's recorder and clear button, and is the key of its
    // entry under sceneShortcuts in the saved file.
    QString sceneID;
};

TEST_F(SettingsShortcutsTest, ACombinationInUseIsRefusedInTheBannerAndNothingFires) {
    record("shortcutRecorder_louder", Qt::Key_Up);
    EXPECT_EQ(shown("shortcutRecorder_louder"), QStringLiteral("⌥⌘↑"));
    EXPECT_EQ(savedFile()["shortcuts"]["louder"]["key"], 126);
    // Read after louder is registered and before its keys are pressed again, so a hot key firing
    // during the next recording would show as a difference.
    const float volume = delegate->model->systemVolume.get();

    // Louder's combination for quieter: refused, and louder's hot key did not fire while recording.
    record("shortcutRecorder_quieter", Qt::Key_Up);
    EXPECT_EQ(banner(), std::optional<std::string>("此快捷键已用于“提高系统音量”。"));
    EXPECT_TRUE(item("settingsErrorBanner")->isVisible());
    EXPECT_EQ(shown("shortcutRecorder_quieter"), QStringLiteral("点击设置"));
    EXPECT_FALSE(savedFile()["shortcuts"].contains("quieter"));
    EXPECT_FLOAT_EQ(delegate->model->systemVolume.get(), volume);

    // A scene against an action, and an action against a scene.
    record("sceneRecorder_" + sceneID, Qt::Key_Up);
    EXPECT_EQ(banner(), std::optional<std::string>("此快捷键已用于“提高系统音量”。"));
    EXPECT_FALSE(delegate->model->preferences->advanced->sceneShortcuts);
    // Emptied by hand so that the check after the next recording can only see a message which that
    // recording raised.
    delegate->model->errorMessage = std::nullopt;
    record("sceneRecorder_" + sceneID, Qt::Key_1);
    EXPECT_EQ(shown("sceneRecorder_" + sceneID), QStringLiteral("⌥⌘1"));
    EXPECT_FALSE(banner());
    // Here the recorder already holds a combination, and the refusal must leave the old ⌥⌘↑ in
    // place instead of emptying it.
    record("shortcutRecorder_louder", Qt::Key_1);
    EXPECT_EQ(banner(), std::optional<std::string>("此快捷键已用于“开会”。"));
    EXPECT_EQ(shown("shortcutRecorder_louder"), QStringLiteral("⌥⌘↑"));
    EXPECT_TRUE(support::qtWarnings().empty());
}

TEST_F(SettingsShortcutsTest, ASceneShortcutPressedInOurWindowAppliesTheSceneUntilItsClearButton) {
    record("sceneRecorder_" + sceneID, Qt::Key_1);
    delegate->model->setAppVolume(kMusic, 0.5f);
    // No recorder is listening now, so the same keys reach the hot key and the scene takes Music
    // from 0.5 to 1.0.
    press(Qt::Key_1);
    EXPECT_FLOAT_EQ(music(), 1.0f) << "the scene was applied";

    click("sceneShortcutClear_" + sceneID);
    EXPECT_EQ(shown("sceneRecorder_" + sceneID), QStringLiteral("点击设置"));
    EXPECT_FALSE(savedFile()["advanced"]["sceneShortcuts"].contains(sceneID.toStdString()));
    // Applying the scene left Music at 1.0, where a second firing would change nothing. Back at
    // 0.5, it would be noticed.
    delegate->model->setAppVolume(kMusic, 0.5f);
    press(Qt::Key_1);
    EXPECT_FLOAT_EQ(music(), 0.5f) << "nothing fired";
}

TEST_F(SettingsShortcutsTest, DeleteAndTheClearButtonRemoveAnActionsShortcut) {
    record("shortcutRecorder_louder", Qt::Key_Up);
    // Clicking a recorder that already has a shortcut starts recording again, and in that state a
    // bare Backspace clears it instead of being recorded.
    click("shortcutRecorder_louder");
    press(Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(shown("shortcutRecorder_louder"), QStringLiteral("点击设置"));
    EXPECT_FALSE(savedFile()["shortcuts"].contains("louder"));

    // The panel's ⌥⌘M, cleared by its button: the press no longer toggles the panel.
    const bool before = delegate->panel->isVisible();
    press(Qt::Key_M);
    ASSERT_NE(delegate->panel->isVisible(), before) << "the hot key toggles the panel";
    window().makeKeyAndOrderFront();
    click("shortcutClear_panel");
    EXPECT_FALSE(savedFile()["shortcuts"].contains("panel"));
    // Read afresh, since the press above has already flipped the panel's visibility and the
    // earlier value no longer describes it.
    const bool panelShown = delegate->panel->isVisible();
    press(Qt::Key_M);
    EXPECT_EQ(delegate->panel->isVisible(), panelShown);
}

TEST_F(SettingsShortcutsTest, ClearingAnEmptyShortcutStillRegistersAgainAndSaves) {
    ASSERT_FALSE(delegate->model->preferences->shortcuts.contains("mute"));
    // Called for its side effect: a pending save is written out now, so that after the file is
    // removed only the clear click can bring it back.
    savedFile();
    std::filesystem::remove(env.settingsFile());
    // The next registration fails: the panel's line shows that the registration ran.
    desktop->failNextHotKeyRegistration(-9878);
    click("shortcutClear_mute");
    EXPECT_EQ(errorLines(), QStringList{QStringLiteral("打开 / 关闭面板：⌥⌘M 已被占用或无法注册。")});
    EXPECT_FALSE(savedFile()["shortcuts"].contains("mute"));
}

TEST_F(SettingsShortcutsTest, ACombinationAnotherApplicationHoldsIsStoredAndListedInWarning) {
    // Taken before the recording, so the registration that follows it is refused. The numbers are
    // those that Key_Up with Control and Alt registers under, and 126 is also what the saved file
    // holds for louder.
    desktop->takeCombination(126, 256 | 2048);
    record("shortcutRecorder_louder", Qt::Key_Up);
    // Unlike a conflict between our own shortcuts, a refusal by the system keeps the combination
    // and reports it in a line on the page, not in the banner.
    EXPECT_EQ(shown("shortcutRecorder_louder"), QStringLiteral("⌥⌘↑"));
    EXPECT_EQ(errorLines(), QStringList{QStringLiteral("提高系统音量：⌥⌘↑ 已被占用或无法注册。")});
    EXPECT_FALSE(banner());
}

TEST_F(SettingsShortcutsTest, DeleteInASceneRecorderClearsAndTheSceneCardGoesWithTheLastScene) {
    record("sceneRecorder_" + sceneID, Qt::Key_1);
    ASSERT_EQ(shown("sceneRecorder_" + sceneID), QStringLiteral("⌥⌘1"));
    click("sceneRecorder_" + sceneID);
    press(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(shown("sceneRecorder_" + sceneID), QStringLiteral("点击设置"));
    EXPECT_FALSE(savedFile()["advanced"]["sceneShortcuts"].contains(sceneID.toStdString()));

    // The card depends on there being a scene, not on a scene having a shortcut: it is still here
    // after the clearing and goes only with the scene.
    EXPECT_TRUE(item("sceneShortcutCard")->isVisible());
    delegate->model->deleteScene(sceneID.toStdString());
    support::settle(time);
    EXPECT_FALSE(item("sceneShortcutCard")->isVisible());
    EXPECT_TRUE(item("shortcutsHelp")->isVisible());
}

} // namespace
