// The recorder against the real hot keys of the launched delegate (⌥⌘M, pressed as Ctrl+Alt+M, toggles the
// panel): while it records, the registered combination is recorded (the model then refuses it with its
// conflict message) and the panel stays as it was; once recording ends by any way, the hot key fires again.
// The recorder's QML face: `shortcut` shown, recorded(shortcut) with the combination or none.
#include "delegate_fixture.h"
#include "platform/qt/hotkey_keyboard.h"
#include "platform/qt/window.h"
#include "settings/hotkey_action.h"
#include "ui/kit/kit_modules.h"
#include "ui/kit/recorder_button.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The window and recorder here belong to the test, next to the delegate's own panel. The model and
// the hot keys are the delegate's, so a press in this window can end in the recorder or in the
// panel's toggle, and the counters tell which.
class RecorderHotKeysTest : public shelltest::LaunchedDelegateFixture {
  protected:
    RecorderHotKeysTest() : LaunchedDelegateFixture("recorder-hot-keys") {}

    void SetUp() override {
        LaunchedDelegateFixture::SetUp();
        ui::useKitModules(engine);
        makeRecorder();
        window.setFrame(QRectF(100, 100, 300, 100));
        window.makeKeyAndOrderFront();
        // The copy is taken before togglePanel is replaced. The new function counts and then calls
        // the copy, so the panel still opens and closes; calling the member instead would make it
        // call itself.
        auto toggle = delegate->model->togglePanel;
        delegate->model->togglePanel = [this, toggle] {
            ++toggles;
            toggle();
        };
        support::settle(time);
    }
    void TearDown() override {
        // Released before the base fixture's teardown, because its connection reaches into
        // delegate->model.
        recorder.reset();
        LaunchedDelegateFixture::TearDown();
    }

    // The settings page's recorder for the mute action: what it records goes to the model, once.
    void makeRecorder() {
        // Two listeners hear each recorded signal. The QML handler keeps a count and the last
        // value in properties that C++ reads back by name, and the connection below passes the
        // shortcut to the model.
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Brevaly.Kit
ShortcutRecorder {
    property int reports: 0
    property bool lastPresent: false
    property string lastDisplay
    width: 120; height: 24
    onRecorded: shortcut => { reports += 1; lastPresent = shortcut.present; lastDisplay = shortcut.display }
}
)",
                          QUrl());
        recorder.reset(qobject_cast<RecorderButton*>(component.create()));
        ASSERT_NE(recorder, nullptr) << component.errorString().toStdString();
        // This sets only the visual parent; the unique_ptr keeps ownership. That lets a test take
        // the item out of the window and put it back.
        recorder->setParentItem(window.quickWindow().contentItem());
        recorder->setPosition(QPointF(10, 10));
        QObject::connect(recorder.get(), &RecorderButton::recorded, [this](const ShortcutValue& value) {
            delegate->model->setShortcut(HotkeyAction::mute, value.shortcut());
        });
    }
    void clickRecorder() {
        // The centre of the recorder: at (10, 10) and 120 by 24 in size, it has its middle at (10
        // + 60, 10 + 12) = (70, 22). A change of position or size has to be followed here.
        QTest::mouseClick(&window.quickWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 22));
        support::settle(time);
    }
    // The window is a parameter because the hot key has to work from the recorder's window and
    // from the panel's.
    void pressControlAltM(QQuickWindow& in) {
        QTest::keyClick(&in, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
        support::settle(time);
    }
    int reports() const { return recorder->property("reports").toInt(); }

    // Declared before the recorder, so it is destroyed after the object it created.
    QQmlEngine engine;
    platform::qt::Window window;
    std::unique_ptr<RecorderButton> recorder;
    int toggles = 0;
};

TEST_F(RecorderHotKeysTest, ARegisteredCombinationIsRecordedWhileRecordingAndFiresAgainAfter) {
    // With a single registered hot key, any change of the toggle count below can only come from
    // this combination.
    ASSERT_EQ(desktop->hotKeys().size(), 1u) << "⌥⌘M for the panel";
    clickRecorder();
    ASSERT_TRUE(recorder->recording());
    EXPECT_TRUE(platform::qt::HotKeyRecording::active());
    pressControlAltM(window.quickWindow());

    EXPECT_EQ(toggles, 0) << "the hot key did not fire";
    EXPECT_FALSE(delegate->panel->isVisible());
    // The recorder reports the combination before anyone judges it. The refusal comes from the
    // model's setShortcut, which sets the error message and stores nothing for mute.
    EXPECT_EQ(reports(), 1);
    EXPECT_TRUE(recorder->property("lastPresent").toBool());
    EXPECT_EQ(recorder->property("lastDisplay").toString(), QStringLiteral("⌥⌘M"));
    EXPECT_EQ(delegate->model->errorMessage.get(),
              std::optional<std::string>("此快捷键已用于“打开 / 关闭面板”。"));
    EXPECT_FALSE(delegate->model->preferences->shortcuts.contains("mute")) << "nothing stored";
    EXPECT_FALSE(recorder->recording());
    EXPECT_FALSE(platform::qt::HotKeyRecording::active());
    // The fixture's connection never writes the shortcut property, so the recorder falls back to
    // its empty title even though it reported a combination.
    EXPECT_EQ(recorder->title(), QStringLiteral("点击设置")) << "the owner passed nothing back";

    // Recording ended: the same press toggles the panel, from this window and from the panel.
    pressControlAltM(window.quickWindow());
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(delegate->panel->isVisible());
    pressControlAltM(delegate->panel->quickWindow());
    EXPECT_EQ(toggles, 2);
    // Still the one report from before: neither of the two later presses was taken as a recording.
    EXPECT_EQ(reports(), 1);
}

TEST_F(RecorderHotKeysTest, EveryWayRecordingEndsGivesTheHotKeysBack) {
    struct Case {
        const char* name;
        std::function<void()> end;
        // How many recorded signals this ending sends. Cancelling sends 0; Delete sends 1,
        // carrying no shortcut.
        int reports;
    };
    // The Delete case sends Key_Backspace, the key that a Mac keyboard labels delete. The click
    // elsewhere at (250, 80) lies inside the 300 by 100 window but outside the recorder, which
    // ends at (130, 34).
    const Case cases[] = {
        {"Esc", [this] { QTest::keyClick(&window.quickWindow(), Qt::Key_Escape); }, 0},
        {"Delete", [this] { QTest::keyClick(&window.quickWindow(), Qt::Key_Backspace); }, 1},
        {"a click elsewhere",
         [this] {
             QTest::mouseClick(&window.quickWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 80));
         },
         0},
        {"leaving the window", [this] { recorder->setParentItem(nullptr); }, 0},
    };
    int expectedToggles = 0;
    for (const Case& c : cases) {
        // Puts the item back in the window, which matters after a round that took it out;
        // clickRecorder needs it in its place.
        recorder->setParentItem(window.quickWindow().contentItem());
        const int before = reports();
        clickRecorder();
        ASSERT_TRUE(recorder->recording()) << c.name;
        c.end();
        support::settle(time);
        EXPECT_FALSE(recorder->recording()) << c.name;
        EXPECT_EQ(reports() - before, c.reports) << c.name;
        EXPECT_FALSE(platform::qt::HotKeyRecording::active()) << c.name;
        pressControlAltM(window.quickWindow());
        // Each round must add exactly one toggle, so the count runs 1, 2, 3, 4 while the panel
        // opens and closes in turn.
        EXPECT_EQ(toggles, ++expectedToggles) << c.name << ": the hot key fires again";
    }
    EXPECT_FALSE(recorder->property("lastPresent").toBool()) << "Delete reported none";

    // A recorder released while it records lets go too.
    recorder->setParentItem(window.quickWindow().contentItem());
    clickRecorder();
    ASSERT_TRUE(platform::qt::HotKeyRecording::active());
    // Destroys the item in the middle of a recording. The recording state is global to the hot
    // keys, so it must not outlive the recorder that set it.
    recorder.reset();
    EXPECT_FALSE(platform::qt::HotKeyRecording::active());
    pressControlAltM(window.quickWindow());
    EXPECT_EQ(toggles, ++expectedToggles);
}

TEST_F(RecorderHotKeysTest, TheQmlShortcutPropertyIsWhatItShows) {
    const ShortcutValue set(Shortcut{29, Shortcut::command | Shortcut::option, "0"});
    int changes = 0;
    QObject::connect(recorder.get(), &RecorderButton::shortcutChanged, [&] { ++changes; });
    ASSERT_TRUE(recorder->setProperty("shortcut", QVariant::fromValue(set)));
    EXPECT_EQ(recorder->title(), QStringLiteral("⌥⌘0"));
    const auto back = recorder->property("shortcut").value<ShortcutValue>();
    EXPECT_TRUE(back.present());
    EXPECT_EQ(back.key(), 29);
    // 2304 is command | option as the value was built above, so the modifiers come back unchanged
    // from the trip through QVariant.
    EXPECT_EQ(back.modifiers(), 2304);
    EXPECT_EQ(back.label(), QStringLiteral("0"));
    recorder->setProperty("shortcut", QVariant::fromValue(set));
    EXPECT_EQ(changes, 1) << "the same value again is no change";
    recorder->setProperty("shortcut", QVariant::fromValue(ShortcutValue()));
    EXPECT_EQ(recorder->title(), QStringLiteral("点击设置"));
    EXPECT_FALSE(recorder->property("shortcut").value<ShortcutValue>().present());
    // Clearing the shortcut is the second change; setting the equal value in between added none.
    EXPECT_EQ(changes, 2);
}

} // namespace
