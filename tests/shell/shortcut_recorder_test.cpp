// The shortcut recorder driven by real key presses and clicks: what each combination records, what beeps,
// what ends recording, and what it shows.
#include "platform/qt/window.h"
#include "platform/sim/sim_desktop.h"
#include "support/qt_test_support.h"
#include "ui/kit/kit_modules.h"
#include "ui/kit/recorder_button.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class ShortcutRecorderTest : public support::QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        previous_ = platform::SimDesktop::install(desktop);
        ui::useKitModules(engine);
        QQmlComponent component(&engine);
        component.setData("import Brevaly.Kit\nShortcutRecorder { width: 120; height: 24 }", QUrl());
        recorder.reset(qobject_cast<RecorderButton*>(component.create()));
        ASSERT_NE(recorder, nullptr) << component.errorString().toStdString();
        recorder->setParentItem(window.quickWindow().contentItem());
        recorder->setPosition(QPointF(10, 10));
        recorder->onChange = [this](std::optional<Shortcut> s) { changes.push_back(s); };
        window.setFrame(QRectF(100, 100, 300, 100));
        window.makeKeyAndOrderFront();
        support::processQtEvents();
    }
    void TearDown() override {
        recorder.reset();
        platform::SimDesktop::install(previous_);
        QtTest::TearDown();
    }
    void clickRecorder() {
        QTest::mouseClick(&window.quickWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 22));
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&window.quickWindow(), key, modifiers);
    }

    std::shared_ptr<platform::SimDesktop> desktop = std::make_shared<platform::SimDesktop>();
    QQmlEngine engine;
    platform::qt::Window window;
    std::unique_ptr<RecorderButton> recorder;
    std::vector<std::optional<Shortcut>> changes;

  private:
    std::shared_ptr<platform::SimDesktop> previous_;
};

TEST_F(ShortcutRecorderTest, CombinationsRecordTheirCodeMaskAndLabel) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Shortcut expected;
    };
    const std::vector<Case> cases{
        {Qt::Key_M, Qt::ControlModifier | Qt::AltModifier, {46, 2304, "M"}},
        {Qt::Key_A, Qt::MetaModifier | Qt::ShiftModifier, {0, 4608, "A"}},
        {Qt::Key_Left, Qt::ControlModifier, {123, 256, "←"}},
        {Qt::Key_Space, Qt::ControlModifier, {49, 256, "Space"}},
        {Qt::Key_Return, Qt::AltModifier, {36, 2048, "↩"}},
        {Qt::Key_F5, Qt::ControlModifier, {96, 256, "F5"}},
        {Qt::Key_PageDown, Qt::ControlModifier, {121, 256, "PgDn"}},
        {Qt::Key_1, Qt::ControlModifier, {18, 256, "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.label);
        changes.clear();
        clickRecorder();
        ASSERT_TRUE(recorder->recording());
        EXPECT_EQ(recorder->title(), QStringLiteral("按下组合键…"));
        press(c.key, c.modifiers);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0], c.expected);
        EXPECT_FALSE(recorder->recording());
        // It shows what it is given, not what it recorded.
        EXPECT_EQ(recorder->title(), QStringLiteral("点击设置"));
    }
    EXPECT_EQ(desktop->beeps(), 0u);
    recorder->setShortcut(Shortcut{46, 2304, "m"});
    EXPECT_EQ(recorder->title(), QStringLiteral("⌥⌘M"));
}

TEST_F(ShortcutRecorderTest, ShiftAloneOrAnUnknownKeyBeepsAModifierAloneDoesNotAndRecordingGoesOn) {
    clickRecorder();
    press(Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(desktop->beeps(), 1u);
    press(Qt::Key_A);
    EXPECT_EQ(desktop->beeps(), 2u);
    press(Qt::Key_F13, Qt::ControlModifier);
    EXPECT_EQ(desktop->beeps(), 3u);
    press(Qt::Key_Control, Qt::ControlModifier);
    press(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(desktop->beeps(), 3u);
    EXPECT_TRUE(recorder->recording());
    EXPECT_TRUE(changes.empty());
}

TEST_F(ShortcutRecorderTest, DeleteClearsEscKeepsAndClicksEndRecording) {
    recorder->setShortcut(Shortcut{46, 2304, "M"});
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        changes.clear();
        clickRecorder();
        press(key);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0], std::nullopt);
        EXPECT_FALSE(recorder->recording());
    }
    changes.clear();
    clickRecorder();
    press(Qt::Key_Escape);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(recorder->recording());
    EXPECT_EQ(recorder->title(), QStringLiteral("⌥⌘M"));

    // A click elsewhere ends recording and still reaches its target.
    platform::qt::Window other;
    other.setFrame(QRectF(500, 100, 100, 100));
    other.orderFront();
    int presses = 0;
    struct Counter : QObject {
        int* n;
        explicit Counter(int* count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonPress) ++*n;
            return false;
        }
    } counter(&presses);
    other.quickWindow().installEventFilter(&counter);
    clickRecorder();
    QTest::mouseClick(&other.quickWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    other.quickWindow().removeEventFilter(&counter);
    EXPECT_FALSE(recorder->recording());
    EXPECT_EQ(presses, 1);

    // A click on the recorder while it records starts recording again.
    clickRecorder();
    clickRecorder();
    EXPECT_TRUE(recorder->recording());
    // Leaving the window ends it.
    recorder->setParentItem(nullptr);
    EXPECT_FALSE(recorder->recording());
    EXPECT_TRUE(changes.empty());
}

TEST_F(ShortcutRecorderTest, ColoursFollowTheStateAndTheAccessibleNameIsSet) {
    const auto none = recorder->colors();
    recorder->setShortcut(Shortcut{46, 2304, "M"});
    const auto set = recorder->colors();
    clickRecorder();
    const auto recording = recorder->colors();
    EXPECT_NE(none.text, set.text);
    EXPECT_EQ(set.text, recording.text);
    EXPECT_EQ(set.background, recording.background);
    EXPECT_NE(set.border, recording.border);
    EXPECT_EQ(recording.border, recording.text);
    EXPECT_EQ(none.border, set.border);
    press(Qt::Key_Escape);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(recorder.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("录制快捷键"));
}

} // namespace
