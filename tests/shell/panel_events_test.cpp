// The launched delegate driven by real Qt events: hot keys pressed in our windows, wheel steps over the
// status button, the panel's dismissal by presses elsewhere, Esc through the content, and resizing.
#include "delegate_fixture.h"
#include "platform/core_audio.h"
#include "platform/qt/application.h"
#include "platform/qt/event_monitors.h"
#include "platform/qt/screens.h"
#include "platform/qt/status_bar.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_desktop.h"
#include "settings/advanced_preferences.h"
#include "shell/app_delegate.h"
#include "support/installed_world.h"
#include "support/qt_shell_environment.h"
#include "support/qt_test_support.h"
#include "support/virtual_time.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using platform::qt::Application;
using platform::qt::SimulatedMenuBar;
using platform::qt::Window;
using shell::AppDelegate;

// Each test starts the delegate with launch(), sends events to the menu bar strip, the panel or
// the event monitors, and then compares what the user would see or hear: panel visibility and the
// levels stored in the simulated audio world. Between an event and its check, settle() usually
// lets pending work run on virtual time. The wheel tests also look into scrollGesture, which
// carries the device and target level from one step to the next, so the timestamps inside the
// events matter there. Expected levels follow from one wheel notch being a sixteenth of the range,
// 0.0625.
constexpr const char* kHeadphones = "BuiltInHeadphoneOutputDevice";
constexpr const char* kSpeakers = "BuiltInSpeakerDevice";
constexpr const char* kDisplay = "DisplayAudio:UltraView27:6E2D"; // no volume control

// Counts the presses that reach a window's own handling.
class PressCounter final : public QObject {
  public:
    int presses = 0;
    int wheels = 0;
    // Only observes: it returns false, so an event it counts still goes on to the window. A count
    // of zero therefore means the event was stopped earlier on its way.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) ++presses;
        if (event->type() == QEvent::Wheel) ++wheels;
        return false;
    }
};

// A focused item that takes Esc, as a detail page does to go back.
class EscapeTaker final : public QQuickItem {
  public:
    int escapes = 0;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Accepting the key marks it as taken, which must keep the panel open. Any other key is
        // ignored explicitly, so it travels on to the parent items as it would from an ordinary
        // page.
        if (event->key() == Qt::Key_Escape) {
            ++escapes;
            event->accept();
        } else {
            event->ignore();
        }
    }
};

class PanelEventsTest : public shelltest::DelegateFixture {
  protected:
    PanelEventsTest() : DelegateFixture("panel-events") {}

    void SetUp() override {
        DelegateFixture::SetUp();
        // Stored before a test calls launch(), so the delegate already finds the value when it
        // starts.
        env.writeDefaults({{"hasLaunched", true}});
    }

    QQuickWindow& strip() const { return SimulatedMenuBar::system().window().quickWindow(); }
    // The scene of a Quick window has the same coordinates as its content, so the mapped point can
    // be used directly as a position in strip().
    QPoint buttonCentre() const {
        return button().mapToScene(QPointF(button().width() / 2, button().height() / 2)).toPoint();
    }

    // The assertion inside a void helper ends only the helper, not the calling test. A panel that
    // fails to show is reported here, and the test then runs on.
    void showPanel() {
        delegate->show();
        support::settle(time);
        ASSERT_TRUE(delegate->panel->isVisible());
    }

    // Uses only the size of the frame and not its origin, since the mouse and wheel helpers expect
    // a position relative to the window.
    static QPoint centreOf(const Window& window) {
        return QPoint(int(window.frame().width() / 2), int(window.frame().height() / 2));
    }

    AudioObjectID device(const char* uid) const { return world->deviceWithUID(uid); }
    // The array reference accepts only literals of exactly four characters plus the terminator, so
    // a selector of the wrong length does not compile.
    static AudioObjectPropertyAddress address(const char (&selector)[5], AudioObjectPropertyScope scope) {
        return {fourcc(selector), scope, kAudioObjectPropertyElementMain};
    }
    // Writes through the same audio call a client would use, so listeners on the property hear of
    // the change. The quantising test relies on that.
    void setVolume(const char* uid, Float32 volume) {
        const auto at = address("volm", kAudioObjectPropertyScopeOutput);
        ASSERT_EQ(AudioObjectSetPropertyData(device(uid), &at, 0, nullptr, sizeof(volume), &volume), 0);
    }
    // Gives -1 when the device has no readable volume. That lies outside the range 0 to 1, so a
    // missing value fails a comparison and cannot pass for silence.
    Float32 volume(const char* uid) const {
        return world->valueAs<Float32>(device(uid), address("volm", kAudioObjectPropertyScopeOutput))
            .value_or(-1);
    }
    void makeSystemDefault(const char* uid) {
        AudioObjectID id = device(uid);
        const auto at = address("dOut", kAudioObjectPropertyScopeGlobal);
        ASSERT_EQ(AudioObjectSetPropertyData(kAudioObjectSystemObject, &at, 0, nullptr, sizeof(id), &id), 0);
    }

    // Only time and pixels have to be given: {10, QPoint()} is one notch upwards at 10 s. A
    // non-null pixels turns the event into a trackpad step, and angle is then left out of it.
    struct Wheel {
        double time;     // s
        QPoint pixels;   // null for a classic wheel
        int angle = 120; // eighths of a degree, classic wheels only
        bool inverted = false;
        Qt::ScrollPhase phase = Qt::NoScrollPhase;
    };
    // A wheel event at a window position; true when something consumed it.
    bool wheel(QQuickWindow& window, QPoint at, const Wheel& w) {
        // Exactly one of the two deltas is filled: pixels for a trackpad, angle for a classic
        // wheel.
        QWheelEvent event(at, window.mapToGlobal(at), w.pixels,
                          w.pixels.isNull() ? QPoint(0, w.angle) : QPoint(), Qt::NoButton, Qt::NoModifier,
                          w.phase, w.inverted);
        // Qt timestamps are in milliseconds. Rounding matters because a product such as 10.1 *
        // 1000 may fall just below the whole number, and truncation would then lose a millisecond
        // at the edge of the 0.8 s limit.
        event.setTimestamp(static_cast<quint64>(std::llround(w.time * 1000)));
        event.setAccepted(false);
        PressCounter counter;
        // Application-wide filters run before those of a window, and among a window's filters the
        // latest installed runs first. If the counter sees no wheel, the event was consumed before
        // it reached the window at all.
        window.installEventFilter(&counter);
        QCoreApplication::sendEvent(&window, &event);
        window.removeEventFilter(&counter);
        support::settle(time);
        return counter.wheels == 0;
    }
};

// ---- Hot keys ----

TEST_F(PanelEventsTest, ControlAltMPressedInOurWindowsTogglesThePanelThroughTheModel) {
    AppDelegate& app = launch();
    int toggles = 0;
    // Keeps a copy of the delegate's own callback, so the wrapper can count and still toggle the
    // real panel. Without the copy the wrapper would have nothing but itself to call.
    auto toggle = app.model->togglePanel;
    app.model->togglePanel = [&] {
        ++toggles;
        toggle();
    };
    ASSERT_FALSE(app.panel->isVisible());
    QTest::keyClick(&strip(), Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    support::settle(time);
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(app.panel->isVisible());
    // In the panel itself too; the combination is consumed, so the content never sees it.
    QTest::keyClick(&app.panel->quickWindow(), Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    support::settle(time);
    EXPECT_EQ(toggles, 2);
    EXPECT_FALSE(app.panel->isVisible());
    // Other combinations are no hot key.
    QTest::keyClick(&strip(), Qt::Key_M, Qt::ControlModifier);
    QTest::keyClick(&strip(), Qt::Key_M, Qt::AltModifier | Qt::MetaModifier);
    support::settle(time);
    EXPECT_EQ(toggles, 2);
    // A scene or action shortcut the model registers fires the same way.
    ASSERT_EQ(desktop->hotKeys().size(), 1u);

    // A held combination's repeats are consumed without firing again; other repeats pass on.
    struct KeyCounter : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress) ++keys;
            return false;
        }
    } counter;
    strip().installEventFilter(&counter);
    // The last argument marks the event as an auto-repeat. QTest::keyClick sends a fresh press and
    // release, so repeats have to be built by hand.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier, QString(), true);
    QCoreApplication::sendEvent(&strip(), &held);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier, QString(), true);
    QCoreApplication::sendEvent(&strip(), &other);
    strip().removeEventFilter(&counter);
    support::settle(time);
    EXPECT_EQ(toggles, 2);
    // Of the two repeats only Ctrl+M arrives at the window. The repeat of the hot key is swallowed
    // although it toggles nothing, so holding the keys down does not leak presses into the
    // content.
    EXPECT_EQ(counter.keys, 1);
}

TEST_F(PanelEventsTest, AfterTerminationKeyPressesNoLongerReachTheHotKeys) {
    AppDelegate& app = launch();
    // The count is compared with its value before termination and not with zero, so the test makes
    // no claim about monitors that others may still hold.
    const std::size_t monitors = platform::qt::EventMonitors::shared().count();
    app.applicationWillTerminate();
    EXPECT_LT(platform::qt::EventMonitors::shared().count(), monitors);
    QTest::keyClick(&strip(), Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    support::settle(time);
    EXPECT_FALSE(app.panel->isVisible());
}

// ---- Scroll volume ----

TEST_F(PanelEventsTest, WheelStepsOverTheStatusButtonMoveTheDefaultOutput) {
    struct Case {
        const char* name;
        Float32 start;
        std::vector<Wheel> events;
        Float32 expected;
    };
    // The gap lies between neighbouring notches, not across the gesture. Ten notches 0.7 s apart
    // last 6.3 s in all and still form one gesture, because no single pause exceeds 0.8 s.
    auto lines = [](int n, double gap, bool inverted = false) {
        std::vector<Wheel> events;
        for (int i = 0; i < n; ++i)
            events.push_back({10 + i * gap, QPoint(), 120, inverted});
        return events;
    };
    // A notch moves 0.0625, so ten from 0.3 end at 0.925, and three from 0.9 would reach 1.0875
    // but stop at 1. Three pixels move 0.01; at that rate 60 pixels would move 0.2, but one event
    // is held to a single notch, hence 0.5625. After a step down at 0 the remembered target is 0
    // and not -0.0625, so the next step up gives 0.0625 at once.
    const std::vector<Case> cases{
        {"ten notches within 0.8 s", 0.3f, lines(10, 0.7), 0.925f},
        {"capped at 1", 0.9f, lines(3, 0.1), 1.0f},
        {"down at 0 stays 0", 0.0f, {{10, QPoint(), -120}}, 0.0f},
        {"the gesture remembers 0, not below it",
         0.0f,
         {{10, QPoint(), -120}, {10.1, QPoint(), 120}},
         0.0625f},
        {"natural scrolling inverts", 0.5f, lines(2, 0.1, true), 0.375f},
        {"pixel dy 3", 0.5f, {{10, QPoint(0, 3)}}, 0.51f},
        {"pixel dy 60 is one notch at most", 0.5f, {{10, QPoint(0, 60)}}, 0.5625f},
        {"momentum changes nothing", 0.5f, {{10, QPoint(0, 30), 120, false, Qt::ScrollMomentum}}, 0.5f},
    };
    AppDelegate& app = launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse times around 10 s, so a target left by the previous case could be
        // continued instead of the new start level.
        app.scrollGesture = {};
        setVolume(kHeadphones, c.start);
        for (const Wheel& w : c.events)
            EXPECT_TRUE(wheel(strip(), buttonCentre(), w));
        EXPECT_NEAR(volume(kHeadphones), c.expected, 1e-5);
        EXPECT_FALSE(app.panel->isVisible());
    }
}

// A device that keeps its level in sixteenths: within a gesture the steps add up on the gesture's own
// target, so small steps still move it and ten notches end where they would on an exact device.
TEST_F(PanelEventsTest, OnADeviceThatQuantisesItsVolumeTheStepsAddUpOnTheGesturesTarget) {
    AppDelegate& app = launch();
    const AudioObjectID headphones = device(kHeadphones);
    const auto at = address("volm", kAudioObjectPropertyScopeOutput);
    bool quantising = false; // the start levels are set exactly
    // Plays the part of the hardware: each write is followed by a second one with the nearest
    // sixteenth. That second write calls the listener again, which then finds the level already
    // rounded and stops. The block captures locals by reference, so it is removed at the end of
    // the test.
    auto quantise = makeListenerBlock([&](UInt32, const AudioObjectPropertyAddress*) {
        if (!quantising) return;
        const Float32 level = volume(kHeadphones);
        const Float32 kept = std::round(level * 16) / 16;
        if (kept != level) AudioObjectSetPropertyData(headphones, &at, 0, nullptr, sizeof(kept), &kept);
    });
    ASSERT_EQ(AudioObjectAddPropertyListenerBlock(headphones, &at, nullptr, quantise), 0);
    struct Case {
        const char* name;
        Float32 start;
        std::vector<Wheel> events;
        Float32 target;
        Float32 level;
    };
    auto lines = [](int n) {
        std::vector<Wheel> events;
        for (int i = 0; i < n; ++i)
            events.push_back({100 + i * 0.7, QPoint()});
        return events;
    };
    // One step of 3 pixels is 0.01, too small to survive the rounding: 0.51 * 16 = 8.16 falls back
    // to 8, which is 0.5. Steps that started from the device each time would never leave 0.5.
    auto pixels = [](int n) {
        std::vector<Wheel> events;
        for (int i = 0; i < n; ++i)
            events.push_back({200 + i * 0.1, QPoint(0, 3)});
        return events;
    };
    // Target and level differ on purpose. Ten notches reach the target 0.925, which the device
    // keeps as 15/16 = 0.9375. Seven pixel steps reach 0.57, and 0.57 * 16 = 9.12 is kept as 9/16
    // = 0.5625.
    const std::vector<Case> cases{
        {"ten notches from 0.3", 0.3f, lines(10), 0.925f, 0.9375f},
        {"capped at 1", 0.875f, lines(4), 1.0f, 1.0f},
        {"seven pixel steps of 0.01", 0.5f, pixels(7), 0.57f, 0.5625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.scrollGesture = {};
        // Rounding is off while the start level is written, otherwise 0.3 would become 0.3125
        // before the first step.
        quantising = false;
        setVolume(kHeadphones, c.start);
        quantising = true;
        for (const Wheel& w : c.events)
            EXPECT_TRUE(wheel(strip(), buttonCentre(), w));
        EXPECT_NEAR(app.scrollGesture.target.value_or(-1), c.target, 1e-5);
        EXPECT_NEAR(volume(kHeadphones), c.level, 1e-6);
    }
    AudioObjectRemovePropertyListenerBlock(headphones, &at, nullptr, quantise);
}

TEST_F(PanelEventsTest, APauseOrAnEarlierTimestampStartsAgainFromTheDevice) {
    AppDelegate& app = launch();
    setVolume(kHeadphones, 0.5f);
    wheel(strip(), buttonCentre(), {10.0, QPoint()});
    EXPECT_FLOAT_EQ(app.scrollGesture.target.value_or(-1), 0.5625f);
    // The device reports another level meanwhile; within 0.8 s the gesture's own target counts.
    setVolume(kHeadphones, 0.2f);
    // Exactly 0.8 s after the last step still belongs to the gesture. The step goes from the
    // remembered 0.5625 to 0.625 and ignores the 0.2 on the device.
    wheel(strip(), buttonCentre(), {10.8, QPoint()});
    EXPECT_FLOAT_EQ(volume(kHeadphones), 0.625f);
    setVolume(kHeadphones, 0.2f);
    // Now the pause is too long, so the step starts from the device: 0.2 + 0.0625 = 0.2625.
    // Continuing the gesture would have given 0.6875.
    wheel(strip(), buttonCentre(), {11.7, QPoint()}); // 0.9 s later
    EXPECT_FLOAT_EQ(volume(kHeadphones), 0.2625f);
    setVolume(kHeadphones, 0.2f);
    // A negative gap must not count as a short one. Continuing from the target 0.2625 would give
    // 0.325.
    wheel(strip(), buttonCentre(), {11.6, QPoint()}); // earlier than the last step
    EXPECT_FLOAT_EQ(volume(kHeadphones), 0.2625f);
    EXPECT_EQ(app.scrollGesture.device, device(kHeadphones));
}

TEST_F(PanelEventsTest, AGestureOnOneDeviceNeverContinuesOnAnotherTheModelAlreadyShows) {
    AppDelegate& app = launch();
    setVolume(kHeadphones, 0.5f);
    wheel(strip(), buttonCentre(), {10.0, QPoint()});
    ASSERT_FLOAT_EQ(volume(kHeadphones), 0.5625f);
    // The model's own refresh sees the new default before the next step does.
    makeSystemDefault(kSpeakers);
    // After this refresh the model and the system agree on the speakers, so comparing those two
    // reveals no switch. Only the device remembered in the gesture shows that its target belongs
    // to the headphones.
    app.model->refresh(false);
    ASSERT_EQ(app.model->outputID.get(), device(kSpeakers));
    setVolume(kSpeakers, 0.25f);
    wheel(strip(), buttonCentre(), {10.1, QPoint()});
    // 0.25 + 0.0625 = 0.3125. Had the target of the headphones been carried over, the speakers
    // would have jumped to 0.625.
    EXPECT_FLOAT_EQ(volume(kSpeakers), 0.3125f);
    EXPECT_FLOAT_EQ(volume(kHeadphones), 0.5625f);
}

TEST_F(PanelEventsTest, ASwitchedDefaultOutputIsRefreshedBeforeTheStepLandsOnIt) {
    AppDelegate& app = launch();
    setVolume(kHeadphones, 0.5f);
    wheel(strip(), buttonCentre(), {10.0, QPoint()});
    ASSERT_FLOAT_EQ(volume(kHeadphones), 0.5625f);
    // Unlike in the test before, the model is not refreshed here and still shows the headphones.
    // The step itself has to notice the new default and bring the model up to date before it
    // writes a level.
    makeSystemDefault(kSpeakers);
    setVolume(kSpeakers, 0.25f);
    wheel(strip(), buttonCentre(), {10.1, QPoint()});
    EXPECT_EQ(app.model->outputID.get(), device(kSpeakers));
    EXPECT_FLOAT_EQ(volume(kSpeakers), 0.3125f);
    EXPECT_FLOAT_EQ(volume(kHeadphones), 0.5625f);
    EXPECT_EQ(app.scrollGesture.device, device(kSpeakers));
}

// After the devices changed, the default moved to the speakers; the refresh's automatic rules (the
// headphones first) move it on again. The step lands on the device the model then shows, or, when the default
// has moved once more and differs from it, nowhere.
class AutomaticRulesWhileScrolling : public PanelEventsTest {
  protected:
    // The order matters. The refresh runs while the headphones are still the default, and only
    // then does the default move to the speakers, so the rules get their chance inside the refresh
    // that the next wheel step causes. The different levels, 0.5 and 0.25, show afterwards which
    // device took the step.
    AppDelegate& launchWithRules() {
        AppDelegate& app = launch();
        AdvancedPreferences advanced;
        advanced.autoOutput = true;
        advanced.automaticOutputIDs = std::vector<std::string>{std::string("audio:") + kHeadphones};
        app.model->preferences.edit().advanced = advanced;
        // The rules act on a set of devices nobody has handled yet: the display goes away.
        world->removeDevice(device(kDisplay));
        app.model->refresh(true);
        setVolume(kHeadphones, 0.5f);
        setVolume(kSpeakers, 0.25f);
        makeSystemDefault(kSpeakers);
        time.advanceWallClock(2); // the devices have stood still long enough for the rules
        return app;
    }
};

TEST_F(AutomaticRulesWhileScrolling, TheStepLandsOnTheDeviceTheRulesMadeTheDefault) {
    AppDelegate& app = launchWithRules();
    wheel(strip(), buttonCentre(), {10.0, QPoint()});
    EXPECT_EQ(app.model->outputID.get(), device(kHeadphones));
    EXPECT_FLOAT_EQ(volume(kHeadphones), 0.5625f);
    EXPECT_FLOAT_EQ(volume(kSpeakers), 0.25f);
    EXPECT_EQ(app.scrollGesture.device, device(kHeadphones));
}

TEST_F(AutomaticRulesWhileScrolling, ADefaultThatStillDiffersFromTheModelsDropsTheStep) {
    AppDelegate& app = launchWithRules();
    // Something moves the default back to the speakers right after the rules' write.
    const AudioObjectID speakers = device(kSpeakers);
    const AudioObjectID headphones = device(kHeadphones);
    const auto at = address("dOut", kAudioObjectPropertyScopeGlobal);
    bool movedBack = false;
    // Waits until the headphones become the default, which happens through the rules' write, and
    // then moves it back once. The flag is set before the write, because that write notifies the
    // same listener again.
    auto moveBack = makeListenerBlock([&](UInt32, const AudioObjectPropertyAddress*) {
        AudioObjectID now = 0;
        UInt32 size = sizeof(now);
        AudioObjectGetPropertyData(kAudioObjectSystemObject, &at, 0, nullptr, &size, &now);
        if (movedBack || now != headphones) return;
        movedBack = true;
        AudioObjectSetPropertyData(kAudioObjectSystemObject, &at, 0, nullptr, sizeof(speakers), &speakers);
    });
    ASSERT_EQ(AudioObjectAddPropertyListenerBlock(kAudioObjectSystemObject, &at, nullptr, moveBack), 0);
    wheel(strip(), buttonCentre(), {10.0, QPoint()});
    // Without this the unchanged levels below would prove little, since they would also hold if
    // the rules had never run.
    ASSERT_TRUE(movedBack);
    EXPECT_FLOAT_EQ(volume(kHeadphones), 0.5f);
    EXPECT_FLOAT_EQ(volume(kSpeakers), 0.25f);
    // A dropped step leaves no target behind, so a later step has to start from the level of its
    // device.
    EXPECT_FALSE(app.scrollGesture.target.has_value());
    AudioObjectRemovePropertyListenerBlock(kAudioObjectSystemObject, &at, nullptr, moveBack);
}

TEST_F(PanelEventsTest, SwitchedOffOrOutsideTheButtonTheWheelPassesOnUnchanged) {
    AppDelegate& app = launch();
    setVolume(kHeadphones, 0.5f);
    // Over the open panel.
    showPanel();
    // The volume reacts to the status button only. A wheel over the panel has to reach the
    // content, which may want to scroll.
    EXPECT_FALSE(wheel(app.panel->quickWindow(), centreOf(*app.panel), {10, QPoint()}));
    // Beside the button on the strip.
    EXPECT_FALSE(wheel(strip(), QPoint(2, 2), {10.1, QPoint()}));
    // Switched off.
    AdvancedPreferences advanced;
    advanced.interface.scrollVolume = false;
    app.model->preferences.edit().advanced = advanced;
    EXPECT_FALSE(wheel(strip(), buttonCentre(), {10.2, QPoint()}));
    EXPECT_FLOAT_EQ(volume(kHeadphones), 0.5f);
    // Another application's wheel over the button (the pointer is there) counts once switched on.
    app.model->preferences.edit().advanced.reset();
    auto screens = std::make_shared<platform::qt::FakeScreens>();
    screens->setScreens(platform::qt::Screens::current().screens());
    // The foreign event below carries no position, so the pointer location from the installed
    // screens decides whether it lies over the button. The fake keeps the real screen layout and
    // only places the pointer.
    screens->setMouseLocation(button().globalRect().center());
    auto previous = platform::qt::Screens::install(screens);
    QWheelEvent foreign(QPointF(), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
    foreign.setTimestamp(20000);
    platform::qt::EventMonitors::shared().deliverForeign(foreign);
    EXPECT_FLOAT_EQ(volume(kHeadphones), 0.5625f);
    // Not while the strip is hidden.
    platform::qt::Window& stripWindow = *button().statusWindow();
    stripWindow.orderOut();
    // One second after the previous step, so a step that did land would start afresh and raise the
    // level to 0.625.
    foreign.setTimestamp(21000);
    platform::qt::EventMonitors::shared().deliverForeign(foreign);
    stripWindow.orderFront();
    // The installed screens are shared by the whole process, so the previous ones are put back
    // before the last check, whatever its result.
    platform::qt::Screens::install(previous);
    EXPECT_FLOAT_EQ(volume(kHeadphones), 0.5625f);
}

TEST_F(PanelEventsTest, ADeviceWithoutVolumeShowsTheBannerTextAndThePanel) {
    AppDelegate& app = launch();
    makeSystemDefault(kDisplay);
    app.model->refresh(false);
    ASSERT_EQ(app.model->outputID.get(), device(kDisplay));
    // The step counts as consumed although there is no level to change: the user gets the message
    // and the opened panel instead.
    EXPECT_TRUE(wheel(strip(), buttonCentre(), {10, QPoint()}));
    EXPECT_EQ(app.model->errorMessage.get(),
              std::optional<std::string>("当前设备不支持系统音量调节，请使用设备自身的音量控制。"));
    EXPECT_TRUE(app.panel->isVisible());
}

// ---- Dismissal ----

TEST_F(PanelEventsTest, PressesOutsideThePanelsFamilyHideItAndEveryPressReachesItsTarget) {
    // The windows cover the ways of belonging to the panel or the settings. From sheetChild the
    // walk takes two steps, through its parent window to the sheet and from there through the
    // sheet parent to the settings window. The levels 100 and 101 mark the border from which a
    // window counts as a menu.
    AppDelegate& app = launch();
    Window settings(nullptr, false);
    Window sheet;
    sheet.setSheetParent(&settings);
    Window other(nullptr, false);
    Window menu;
    menu.setLevel(Window::kPopUpMenuLevel);
    Window highButNoMenu(nullptr, false);
    highButNoMenu.setLevel(100);
    // Without a sheet parent the walk goes on through the parent window.
    Window panelChild;
    panelChild.setParentWindow(app.panel.get());
    Window sheetChild;
    sheetChild.setParentWindow(&sheet);
    for (Window* w : {&settings, &sheet, &other, &menu, &highButNoMenu, &panelChild, &sheetChild}) {
        w->setFrame(QRectF(500, 300, 200, 100));
        w->orderFront();
    }
    app.panelDismissal->settingsWindow = &settings;
    struct Case {
        const char* name;
        Window* window;
        bool hides;
    };
    const std::vector<Case> cases{
        {"panel", app.panel.get(), false},
        {"settings window", &settings, false},
        {"its sheet", &sheet, false},
        {"pop-up menu level 101", &menu, false},
        {"another window of ours", &other, true},
        {"level 100", &highButNoMenu, true},
        {"a child window of the panel", &panelChild, false},
        {"a child of the settings window's sheet", &sheetChild, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shown again for each case, since the case before may have hidden it.
        showPanel();
        PressCounter counter;
        c.window->quickWindow().installEventFilter(&counter);
        QTest::mousePress(&c.window->quickWindow(), Qt::LeftButton, Qt::NoModifier, centreOf(*c.window));
        QTest::mouseRelease(&c.window->quickWindow(), Qt::LeftButton, Qt::NoModifier, centreOf(*c.window));
        c.window->quickWindow().removeEventFilter(&counter);
        support::settle(time);
        // Dismissal only watches: the press that hides the panel must still arrive at the window
        // under it, and exactly once.
        EXPECT_EQ(counter.presses, 1);
        EXPECT_EQ(app.panel->isVisible(), !c.hides);
    }
    // A right press counts too.
    showPanel();
    QTest::mousePress(&other.quickWindow(), Qt::RightButton, Qt::NoModifier, centreOf(other));
    QTest::mouseRelease(&other.quickWindow(), Qt::RightButton, Qt::NoModifier, centreOf(other));
    // Checked without settling first, so the panel has to be hidden while the press is being
    // delivered.
    EXPECT_FALSE(app.panel->isVisible());
}

TEST_F(PanelEventsTest, TheStatusButtonsOwnToggleDecidesAndForeignPressesAndDeactivationHide) {
    AppDelegate& app = launch();
    showPanel();
    // The press on the button must not dismiss the panel by itself. If it did, the button's toggle
    // would find the panel hidden and open it again, and the first click would seem to do nothing.
    QTest::mouseClick(&strip(), Qt::LeftButton, Qt::NoModifier, buttonCentre());
    support::settle(time);
    EXPECT_FALSE(app.panel->isVisible());
    QTest::mouseClick(&strip(), Qt::LeftButton, Qt::NoModifier, buttonCentre());
    support::settle(time);
    EXPECT_TRUE(app.panel->isVisible());

    QMouseEvent foreign(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
    // Delivered straight to the monitors, as a press in another application would be; none of our
    // windows receives it.
    platform::qt::EventMonitors::shared().deliverForeign(foreign);
    EXPECT_FALSE(app.panel->isVisible());

    showPanel();
    Application::shared().resignActive();
    EXPECT_FALSE(app.panel->isVisible());

    // Dropped, the session acts no more.
    app.panelDismissal.reset();
    // With the dismissal session gone, the same two triggers that hid the panel above must leave
    // it open.
    showPanel();
    platform::qt::EventMonitors::shared().deliverForeign(foreign);
    Application::shared().resignActive();
    EXPECT_TRUE(app.panel->isVisible());
}

TEST_F(PanelEventsTest, EscGoesToTheContentFirstAndHidesThePanelOnlyWhenNothingTookIt) {
    AppDelegate& app = launch();
    showPanel();
    QTest::keyClick(&app.panel->quickWindow(), Qt::Key_Escape);
    support::settle(time);
    EXPECT_FALSE(app.panel->isVisible());

    EscapeTaker page;
    page.setParentItem(app.panel->contentRoot());
    showPanel();
    // Key events go to the item with active focus, so the page has to take it before Esc is sent.
    // Otherwise this would repeat the first half of the test.
    page.forceActiveFocus();
    QTest::keyClick(&app.panel->quickWindow(), Qt::Key_Escape);
    support::settle(time);
    EXPECT_EQ(page.escapes, 1);
    EXPECT_TRUE(app.panel->isVisible());
    // Another key the page leaves does not hide the panel either.
    QTest::keyClick(&app.panel->quickWindow(), Qt::Key_A);
    EXPECT_TRUE(app.panel->isVisible());
    // The page lives on the stack and the visual parent does not own it, so it is taken out of the
    // content before it goes out of scope.
    page.setParentItem(nullptr);
}

// ---- Resize ----

TEST_F(PanelEventsTest, ResizeBeforeTheFirstShowOnlyStoresTheHeightAfterwardsItPlacesTheShownOrHiddenPanel) {
    AppDelegate& app = launch();
    // The window on its own: the content asks for no height here.
    app.panelBridge()->mainPanel()->resizeHandler = nullptr;
    const QRectF before = app.panel->frame();
    app.panel->resize(300);
    EXPECT_EQ(app.panel->requestedHeight, 300);
    // Before the first show the height is only remembered. The window keeps its old frame until
    // showPanel() below applies the 300.
    EXPECT_EQ(app.panel->frame(), before);
    showPanel();
    EXPECT_EQ(app.panel->frame().height(), 300);
    app.panel->resize(320);
    EXPECT_EQ(app.panel->frame().height(), 320);
    EXPECT_TRUE(app.panel->isVisible());
    // Hides the panel that is showing. From here on a resize must change the frame at once without
    // bringing the panel back.
    app.toggle();
    app.panel->resize(280);
    EXPECT_FALSE(app.panel->isVisible());
    EXPECT_EQ(app.panel->frame().height(), 280);
    // The top edge stays anchored a margin below the status button, so a change of height moves
    // only the bottom edge.
    EXPECT_EQ(app.panel->frame().top(), button().globalRect().bottom() + shell::MenuBarPanel::kMargin);
}

} // namespace
