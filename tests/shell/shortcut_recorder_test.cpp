// The shortcut recorder driven by real key presses and clicks: what each combination records, what beeps,
// what ends recording, and what it shows; its colours for each state in the look's theme, light and dark,
// and how they follow appearance changes without a click.
#include "model/panel_theme.h"
#include "platform/qt/accessibility_options.h"
#include "platform/qt/system_appearance.h"
#include "platform/qt/window.h"
#include "platform/sim/sim_desktop.h"
#include "support/look_state.h"
#include "support/qt_test_support.h"
#include "ui/kit/kit_modules.h"
#include "ui/kit/recorder_button.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/look_environment.h"
#include "ui/look/panel_theme_attached.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using support::resetLook;

// The application's appearance set the way the model sets it, then read by the look as after a model turn.
void setApplicationAppearance(AppearanceMode mode) {
    // The mode is stored first and only then read by the look. In the opposite order the refresh
    // would still see the old mode, and the colours checked right after it would be stale.
    PanelTheme::applyAppearanceMode(mode);
    ui::LookEnvironment::shared().refreshApplicationAppearance();
}

enum class State { recording, shortcutSet, noShortcut };

// Each state's colours as members of the look and their opacities.
struct Look {
    ThemeColor background;
    double backgroundOpacity;
    ThemeColor border;
    double borderOpacity;
    ThemeColor text;
};
// The expected palette of each state, kept apart from the recorder so that the test does not
// compare it with itself. Recording and a set shortcut share background and text and differ in the
// border alone: full accent against the ordinary border at half opacity.
Look lookOf(State state) {
    switch (state) {
    case State::recording:
        return {ThemeColor::accentSurface, 1, ThemeColor::accent, 1, ThemeColor::accent};
    case State::shortcutSet:
        return {ThemeColor::accentSurface, 1, ThemeColor::border, 0.5, ThemeColor::accent};
    case State::noShortcut:
        // Leaves the switch for the return below, so a value outside the enumeration would also
        // get these colours and every path returns one.
        break;
    }
    return {ThemeColor::subdued, 0.45, ThemeColor::border, 0.5, ThemeColor::textSecondary};
}

// Resolves the members through the theme palette for exactly the theme, darkness and contrast
// passed in. It does not look at the current appearance, so callers must have set that to match.
// The result is in the order background, border, text.
RecorderButton::Colors expectedColors(State state, AppearanceTheme theme, bool dark, bool contrast) {
    const Look look = lookOf(state);
    const auto color = [&](ThemeColor member, double opacity) {
        return ui::toQColor(PanelTheme::color(member, theme, dark, contrast), opacity);
    };
    return {color(look.background, look.backgroundOpacity), color(look.border, look.borderOpacity),
            color(look.text, 1)};
}

// Alpha is printed too, because two states can share a colour member and differ in opacity.
std::string describe(const RecorderButton::Colors& c) {
    return (c.background.name(QColor::HexArgb) + " " + c.border.name(QColor::HexArgb) + " " +
            c.text.name(QColor::HexArgb))
        .toStdString();
}

// Hosts one recorder, created from QML, in a real window and collects what it reports in changes.
// The recorder is declared after the engine and the window, so it would be destroyed before them
// even without the reset in TearDown.
class ShortcutRecorderTest : public support::QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        // The simulated desktop takes the place of a shared one and counts the beeps. The one it
        // replaces is kept, because TearDown has to put it back for later tests.
        previous_ = platform::SimDesktop::install(desktop);
        resetLook();
        // Must come before the component is compiled, as the import in its source needs the kit's
        // module to be known to this engine.
        ui::useKitModules(engine);
        QQmlComponent component(&engine);
        component.setData("import Brevaly.Kit\nShortcutRecorder { width: 120; height: 24 }", QUrl());
        // A compile error or a root of another type both end as null here, and the assertion then
        // prints the component's errors. A fatal failure in SetUp keeps the test body from
        // running, so the tests may use recorder unchecked.
        recorder.reset(qobject_cast<RecorderButton*>(component.create()));
        ASSERT_NE(recorder, nullptr) << component.errorString().toStdString();
        // This sets the visual parent only. The unique_ptr stays the owner, which lets tests move
        // the recorder to another window or to none without destroying it.
        recorder->setParentItem(window.quickWindow().contentItem());
        recorder->setPosition(QPointF(10, 10));
        // Records the report without passing it back through setShortcut, so the recorder's own
        // shortcut stays as the test set it. An empty optional in the list means the shortcut was
        // cleared; an empty list means nothing was reported.
        recorder->onChange = [this](std::optional<Shortcut> s) { changes.push_back(s); };
        window.setFrame(QRectF(100, 100, 300, 100));
        window.makeKeyAndOrderFront();
        support::processQtEvents();
    }
    void TearDown() override {
        // The recorder goes first, while its window, its engine and the simulated desktop are all
        // still in place.
        recorder.reset();
        resetLook();
        platform::SimDesktop::install(previous_);
        QtTest::TearDown();
    }
    void clickRecorder() {
        // The middle of the recorder in window coordinates: 10 + 120 / 2 = 70 and 10 + 24 / 2 =
        // 22. Change it together with the size and position in SetUp.
        QTest::mouseClick(&window.quickWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 22));
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The key goes to the window, not straight to the recorder, so it takes the same way as a
        // real key press.
        QTest::keyClick(&window.quickWindow(), key, modifiers);
    }
    // Puts the idle recorder into a state (recording through a click).
    void enter(State state) {
        // The recording state also gets a shortcut first, so what it shows must come from
        // recording and not from an empty recorder.
        if (state == State::noShortcut)
            recorder->setShortcut(std::nullopt);
        else
            recorder->setShortcut(Shortcut{46, 2304, "M"});
        if (state == State::recording) clickRecorder();
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_EQ(recorder->recording(), state == State::recording);
    }
    void expectColors(State state, AppearanceTheme theme, bool dark, bool contrast) {
        const RecorderButton::Colors expected = expectedColors(state, theme, dark, contrast);
        EXPECT_EQ(recorder->colors(), expected)
            << "got " << describe(recorder->colors()) << ", want " << describe(expected);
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
    // The masks add up: Control gives 256 and Alt gives 2048, so both together give 256 + 2048 =
    // 2304. The key codes follow no order of the keys, so each is written out.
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
        // Each case expects exactly one report, so those of the case before must go.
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
    // The count runs over all cases: no accepted combination may beep.
    EXPECT_EQ(desktop->beeps(), 0u);
    // The label is given in lower case and shown in upper case, after the symbols for the mask
    // 2304.
    recorder->setShortcut(Shortcut{46, 2304, "m"});
    EXPECT_EQ(recorder->title(), QStringLiteral("⌥⌘M"));
}

TEST_F(ShortcutRecorderTest, ShiftAloneOrAnUnknownKeyBeepsAModifierAloneDoesNotAndRecordingGoesOn) {
    clickRecorder();
    // The beep count is cumulative. Shift with a letter, a bare letter, and a key without a code
    // even with Control held raise it to 1, 2 and 3; the two modifier keys pressed alone then
    // leave it at 3.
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
        // Clearing is a report with an empty value, unlike Escape below, which reports nothing.
        EXPECT_EQ(changes[0], std::nullopt);
        EXPECT_FALSE(recorder->recording());
    }
    changes.clear();
    clickRecorder();
    press(Qt::Key_Escape);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(recorder->recording());
    // The shortcut set at the start still shows although two clearings were reported, since nobody
    // handed them back to the recorder.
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
            // Returning false lets the press travel on; the filter only counts it.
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
    // A new recording replaces the old one: one combination, one change.
    recorder->begin();
    // The list has been empty since before Escape, so a single entry also shows that the clicks in
    // between reported nothing. Had the replaced recording still been listening, this key would be
    // reported twice.
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(changes.size(), 1u);
    // and leaves no monitor behind.
    press(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(changes.size(), 1u);
    changes.clear();
    clickRecorder();
    // Leaving the window ends it.
    recorder->setParentItem(nullptr);
    EXPECT_FALSE(recorder->recording());
    EXPECT_TRUE(changes.empty());
}

TEST_F(ShortcutRecorderTest, ColoursFollowTheStateAndTheAccessibleNameIsSet) {
    // A fresh recorder has no shortcut, so this is the empty state. The checks below compare the
    // states with each other and hold whatever the theme's actual colours are.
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
    // Ends the recording, so the accessible name is read from an idle button.
    press(Qt::Key_Escape);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(recorder.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("录制快捷键"));
}

TEST_F(ShortcutRecorderTest, EachStateTakesItsThemeColoursInEveryAppearance) {
    for (AppearanceTheme theme : {AppearanceTheme::classic, AppearanceTheme::amber})
        for (bool dark : {false, true})
            for (bool contrast : {false, true}) {
                PanelTheme::setSelected(theme);
                setApplicationAppearance(dark ? AppearanceMode::dark : AppearanceMode::light);
                platform::qt::AccessibilityOptions::shared().setIncreaseContrast(contrast);
                // Lets the new look reach the recorder before its colours are read.
                support::processQtEvents();
                for (State state : {State::recording, State::shortcutSet, State::noShortcut}) {
                    SCOPED_TRACE(std::string(rawValue(theme)) + (dark ? " dark" : " light") +
                                 (contrast ? " contrast" : "") + " state " +
                                 std::to_string(static_cast<int>(state)));
                    enter(state);
                    expectColors(state, theme, dark, contrast);
                    // Recording comes first in the list and must end here, because enter expects
                    // an idle recorder for the next state.
                    if (state == State::recording) press(Qt::Key_Escape);
                }
            }
    const QFont& font = recorder->font();
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(font.weight(), QFont::Medium);
    EXPECT_EQ(font.family(), ui::PanelThemeAttached::monoFamily());
}

TEST_F(ShortcutRecorderTest, AppearanceChangesRecolourTheIdleButtonWithoutAClickAlsoWhenNotShown) {
    struct Change {
        const char* name;
        std::function<void()> apply;
        AppearanceTheme theme;
        bool dark;
        bool contrast;
    };
    // Read once after the look was reset, since the cases turn the system's appearance themselves.
    // Expected values built from it hold whether the system starts light or dark.
    const bool systemDark = platform::qt::SystemAppearance::shared().isDark();
    const std::vector<Change> cases{
        {"application dark", [] { setApplicationAppearance(AppearanceMode::dark); }, AppearanceTheme::classic,
         true, false},
        {"application light over a dark system",
         [] {
             platform::qt::SystemAppearance::shared().setDark(true);
             setApplicationAppearance(AppearanceMode::light);
         },
         AppearanceTheme::classic, false, false},
        {"system turns while the application follows it",
         [systemDark] { platform::qt::SystemAppearance::shared().setDark(!systemDark); },
         AppearanceTheme::classic, !systemDark, false},
        {"theme", [] { PanelTheme::setSelected(AppearanceTheme::ocean); }, AppearanceTheme::ocean, systemDark,
         false},
        {"increase contrast", [] { platform::qt::AccessibilityOptions::shared().setIncreaseContrast(true); },
         AppearanceTheme::classic, systemDark, true},
    };
    for (bool inWindow : {true, false})
        for (const Change& change : cases) {
            SCOPED_TRACE(std::string(change.name) + (inWindow ? ", window hidden" : ", in no window"));
            // Undoes the change of the previous case, so each one starts from the classic theme
            // and the system's own appearance.
            resetLook();
            recorder->setParentItem(inWindow ? window.quickWindow().contentItem() : nullptr);
            window.orderOut();
            recorder->setShortcut(Shortcut{46, 2304, "M"});
            // Checking the colours before the change shows that the change itself brings the new
            // ones.
            expectColors(State::shortcutSet, AppearanceTheme::classic, systemDark, false);
            change.apply();
            support::processQtEvents();
            expectColors(State::shortcutSet, change.theme, change.dark, change.contrast);
        }
}

TEST_F(ShortcutRecorderTest, TheWindowsOwnAppearanceWinsOverTheApplications) {
    setApplicationAppearance(AppearanceMode::light);
    ui::LookEnvironment::setWindowAppearance(&window.quickWindow(), true);
    expectColors(State::noShortcut, AppearanceTheme::classic, true, false);
    setApplicationAppearance(AppearanceMode::dark);
    ui::LookEnvironment::setWindowAppearance(&window.quickWindow(), false);
    expectColors(State::noShortcut, AppearanceTheme::classic, false, false);
    // Without a window appearance of its own the application's shows through again: dark, set
    // above while the window still overrode it.
    ui::LookEnvironment::setWindowAppearance(&window.quickWindow(), std::nullopt);
    expectColors(State::noShortcut, AppearanceTheme::classic, true, false);

    // Moved into a window of the other appearance, it takes that window's.
    platform::qt::Window light;
    ui::LookEnvironment::setWindowAppearance(&light.quickWindow(), false);
    recorder->setParentItem(light.quickWindow().contentItem());
    expectColors(State::noShortcut, AppearanceTheme::classic, false, false);
}

} // namespace
