// The volume fader bound to an application's volume on the simulated world: keys, mouse drags and clicks,
// accessibility actions and what each writes to the model; the displayed level and spoken value of
// out-of-range and muted levels; the fill colours by pixel; the wheel left to the list; the size rules; and
// the percentage text and its colour inside and outside the mixer.
#include "kit_model_test.h"
#include "ui/kit/mixer_panel.h"
#include "ui/kit/native_volume_fader.h"
#include "ui/look/panel_theme_attached.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

namespace {

using kittest::KitTest;
using support::over;
using support::pixel;
using support::QuickScene;
using support::sameColor;

// The faders named "fader", "disabled" and those in the list write through level.setVolume, so a
// stray write from them shows up in the probe's count. The muted and dark ones hold the literal
// 0.5 and have no handler. "slotted" and "free" set no width, so their sizes come from the control
// itself.
const QByteArray kFaders = R"(
import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
Item {
    id: root
    required property QtObject level
    width: 400; height: 320
    Rectangle { anchors.fill: parent; color: PanelTheme.background }
    VolumeFader { objectName: "fader"; x: 20; y: 20; width: 150; label: "音乐 音量"
                  value: root.level.volume; muted: root.level.muted
                  onMoved: value => root.level.setVolume(value) }
    VolumeFader { objectName: "disabled"; x: 20; y: 60; width: 150; enabled: false
                  value: root.level.volume; onMoved: value => root.level.setVolume(value) }
    VolumeFader { objectName: "muted"; x: 20; y: 100; width: 150; muted: true; value: 0.5 }
    Rectangle { x: 200; y: 10; width: 190; height: 90; color: PanelTheme.outputSurface
        VolumeFader { objectName: "dark"; x: 10; y: 10; width: 150; darkCard: true; value: 0.5 }
        VolumeFader { objectName: "darkMuted"; x: 10; y: 50; width: 150; darkCard: true; muted: true; value: 0.5 }
    }
    RowLayout { x: 20; y: 140; width: 40; height: 60
        VolumeFader { objectName: "slotted" }
    }
    Row { x: 100; y: 140
        VolumeFader { objectName: "free" }
    }
    ListView {
        objectName: "list"; x: 200; y: 120; width: 190; height: 120; clip: true
        model: 20
        delegate: Item {
            required property int index
            width: 190; height: 40
            VolumeFader { objectName: "listFader" + parent.index; anchors.centerIn: parent; width: 150
                          value: 0.5; onMoved: value => root.level.setVolume(value) }
        }
    }
    Column { x: 20; y: 220; spacing: 4
        PanelPercentage { objectName: "plain"; value: 0.125 }
        Item { MixerPanel.isMixerPanel: true; width: 38; height: 20
            Item { width: 38; height: 20
                PanelPercentage { objectName: "inMixer"; value: 0.124 }
            }
        }
        PanelPercentage { objectName: "nan"; value: NaN }
    }
}
)";

// Tests tell two kinds of write apart: probe->calls() counts those a control makes through
// level.setVolume, while setting model directly, as SetUp and modelAt do, leaves the count alone.
// That is why tests can expect exact counts starting from 0.
class FaderTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        startModel();
        // Set before the scene exists, so the faders bound to the model start at 0.5. The drag and
        // colour tests rely on that starting level.
        model->setAppVolume(kApp, 0.5f);
        settle();
        scene = QuickScene::fromText(kFaders, {{"level", QVariant::fromValue<QObject*>(probe.get())}},
                                     {400, 320});
        ASSERT_NE(scene->root(), nullptr);
        ui::useKitModules(scene->engine());
        scene->show();
        // Parks the pointer in the bottom right corner, clear of every control. A fader under the
        // pointer would start hovered, with a knob radius of 8 instead of 7.
        scene->moveMouse(nullptr, {395, 315});
    }
    // The object name sits on the QML control, while the level, knob and track belong to the
    // native item found from it. Exactly one is expected. With none, the result is null after a
    // recorded failure, not a stop.
    ui::NativeVolumeFader* fader(const char* name) {
        QQuickItem* outer = support::findItem(scene->root(), name);
        EXPECT_NE(outer, nullptr) << name;
        auto found = support::findItems<ui::NativeVolumeFader>(outer);
        EXPECT_EQ(found.size(), 1u) << name;
        return found.empty() ? nullptr : found.front();
    }
    QQuickItem* item(const char* name) { return support::findItem(scene->root(), name); }
    // Passing true creates the attached theme object if the root has none yet. The colours are
    // those that apply at the scene's root, and the reference is good only while that root lives.
    ui::PanelThemeAttached& theme() {
        return *qobject_cast<ui::PanelThemeAttached*>(
            qmlAttachedPropertiesObject<ui::PanelThemeQml>(scene->root(), true));
    }
    // Sets the model's volume and lets the fader follow.
    void modelAt(double volume) {
        // The model takes a float, so 0.424 comes back off by a few hundred-millionths. Levels
        // that went through it are therefore compared with a tolerance of 1e-6.
        model->setAppVolume(kApp, static_cast<float>(volume));
        settle();
    }
    // A mouse move with the left button held, at an exact (fractional) scene position.
    void dragExactly(QPointF scenePoint) {
        // A move carries no button of its own, so the first button argument is NoButton and the
        // held left button goes in the second. The event goes straight to the window, which keeps
        // fractions such as 3.33 or 0.00005 of a point.
        QMouseEvent move(QEvent::MouseMove, scenePoint, scenePoint, scene->window().mapToGlobal(scenePoint),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&scene->window(), &move);
        support::processQtEvents();
    }
    // Key events sent to the window reach the item with active focus, and an item has that only
    // while its window is active. Hence the wait before asking for focus.
    void focus(ui::NativeVolumeFader* f) {
        scene->window().requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scene->window()));
        f->forceActiveFocus();
        EXPECT_TRUE(f->hasActiveFocus());
    }
    // Being a member of the derived class, it is destroyed before the members of the base classes,
    // so the QML bindings go before the objects they read.
    std::unique_ptr<QuickScene> scene;
};

TEST_F(FaderTest, ArrowKeysLandOnWholePercentsAndTheBindingSurvives) {
    ui::NativeVolumeFader* f = fader("fader");
    struct Case {
        double from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double to;
    };
    // The results fit rounding to a whole percent first and stepping after: 0.424 becomes 42, then
    // 43, or 47 with Shift; adding to the raw level would give 0.434. Steps past an end stop
    // there, as 0.02 less 0.05 gives 0. Control does not change the step.
    const Case cases[] = {
        {0.424, Qt::Key_Right, Qt::NoModifier, 0.43}, {0.424, Qt::Key_Right, Qt::ShiftModifier, 0.47},
        {0.02, Qt::Key_Left, Qt::ShiftModifier, 0.0}, {0.98, Qt::Key_Up, Qt::ShiftModifier, 1.0},
        {0.426, Qt::Key_Down, Qt::NoModifier, 0.42},  {0.5, Qt::Key_Left, Qt::ControlModifier, 0.49},
    };
    focus(f);
    for (const Case& c : cases) {
        modelAt(c.from);
        ASSERT_NEAR(f->level(), c.from, 1e-6);
        QTest::keyClick(&scene->window(), c.key, c.modifiers);
        settle();
        EXPECT_NEAR(modelVolume(), c.to, 1e-6) << c.from << " key " << c.key;
        EXPECT_NEAR(f->level(), c.to, 1e-6) << c.from << " key " << c.key;
        // The fader still follows the model afterwards.
        modelAt(0.25);
        // Assigning to a bound QML property from script drops its binding. If handling a key did
        // the like to the fader's value, the level would stay at c.to here instead of following
        // the model to 0.25.
        EXPECT_NEAR(f->level(), 0.25, 1e-6);
    }
    // Other keys are not the fader's.
    const int before = probe->calls();
    QTest::keyClick(&scene->window(), Qt::Key_A);
    EXPECT_EQ(probe->calls(), before);
}

TEST_F(FaderTest, DraggingTheKnobKeepsTheGrabOffsetAndCommitsEveryMove) {
    ui::NativeVolumeFader* f = fader("fader");
    // The track is inset 10 at each end of the 150-wide control. One point of travel is thus 1/130
    // of the range, the scale behind the expected levels in this file.
    const double trackWidth = f->track().width();
    ASSERT_EQ(trackWidth, 130);
    const QPointF knob = f->mapToScene(f->knobCentre());
    const QPointF grab = knob + QPointF(3, 0); // off the centre, still on the knob
    scene->moveMouse(nullptr, grab);
    scene->press(nullptr, grab);
    EXPECT_EQ(probe->calls(), 0) << "a press on the knob must not jump";
    EXPECT_TRUE(f->dragging());
    EXPECT_EQ(f->knobRadius(), 8);
    for (int step = 1; step <= 3; ++step) {
        dragExactly(grab + QPointF(10.0 * step / 3, 0));
        EXPECT_EQ(probe->calls(), step);
    }
    // The pointer ends 13 right of the knob's original centre but has travelled 10, giving 0.5 +
    // 10/130, about 0.577. Losing the 3-point grab offset would give 0.6.
    EXPECT_NEAR(modelVolume(), 0.5 + 10 / trackWidth, 1e-6);
    // A move that changes the level by less than 0.000001 commits nothing.
    dragExactly(grab + QPointF(10 + 0.00005, 0));
    // 0.00005 points over a track of 130 is about 0.0000004, below the threshold, so the count
    // stays at the three real moves.
    EXPECT_EQ(probe->calls(), 3);
    scene->release(nullptr, grab + QPointF(10, 0));
    EXPECT_EQ(probe->calls(), 3) << "release commits nothing more";
    EXPECT_FALSE(f->dragging());
    settle();
    EXPECT_NEAR(f->level(), 0.5 + 10 / trackWidth, 1e-6);
}

TEST_F(FaderTest, AClickOnTheTrackPutsTheKnobCentreThere) {
    ui::NativeVolumeFader* f = fader("fader");
    // The track starts at x = 10 and y = 14 is half the control's height of 28. The target x is
    // 36, well away from the knob at 75, so this press lands on the bare track and has to jump.
    const QPointF target = f->mapToScene({10 + 0.2 * 130, 14});
    scene->click(nullptr, target);
    EXPECT_EQ(probe->calls(), 1);
    EXPECT_NEAR(modelVolume(), 0.2, 1e-6);
    EXPECT_NEAR(f->mapToScene(f->knobCentre()).x(), target.x(), 1e-6);
    // Beyond the track's ends the level stops at 0 and 1.
    scene->click(nullptr, f->mapToScene({2, 14}));
    // x = 2 lies 8 points before the track and would work out at about -0.06 unclamped; x = 149
    // below lies 9 points past its end and would give about 1.07.
    EXPECT_NEAR(modelVolume(), 0, 1e-6);
    scene->click(nullptr, f->mapToScene({149, 14}));
    EXPECT_NEAR(modelVolume(), 1, 1e-6);
}

TEST_F(FaderTest, ADisabledFaderChangesNothing) {
    ui::NativeVolumeFader* f = fader("disabled");
    const QPointF knob = f->mapToScene(f->knobCentre());
    scene->moveMouse(nullptr, knob);
    EXPECT_EQ(f->knobRadius(), 7) << "no hover growth while disabled";
    // Each way of changing the level is tried in turn: drag, click, arrow key, accessibility
    // action and direct call. The count is checked once at the end, so a failure there does not
    // say which route wrote.
    scene->press(nullptr, knob);
    scene->moveMouse(nullptr, knob + QPointF(20, 0));
    scene->release(nullptr, knob + QPointF(20, 0));
    scene->click(nullptr, f->mapToScene({20, 14}));
    f->forceActiveFocus();
    QTest::keyClick(&scene->window(), Qt::Key_Right);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f);
    ASSERT_NE(a, nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    // The return value tells the caller whether a step was carried out, so a disabled fader has to
    // answer false as well as leave the model alone.
    EXPECT_FALSE(f->increment());
    EXPECT_FALSE(f->decrement());
    EXPECT_EQ(probe->calls(), 0);
    EXPECT_NEAR(modelVolume(), 0.5, 1e-6);
    EXPECT_EQ(f->knobRadius(), 7);
    // The enabled fader, for contrast, grows under the pointer.
    ui::NativeVolumeFader* enabled = fader("fader");
    scene->moveMouse(nullptr, enabled->mapToScene(enabled->knobCentre()));
    EXPECT_EQ(enabled->knobRadius(), 8);
}

TEST_F(FaderTest, AccessibilityIsASliderWithTheSpokenValueAndOnePercentSteps) {
    ui::NativeVolumeFader* f = fader("fader");
    model->setAppVolume(kApp, 0.42f);
    // Muting has to come after the volume is set, because setting a volume clears the mute, as the
    // end of this test shows.
    model->toggleAppMute(kApp);
    settle();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Slider);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("音乐 音量"));
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("已静音，42%"));
    EXPECT_EQ(f->toolTip(), QStringLiteral("已静音，42% · 方向键调节 1%，按住 Shift 调节 5%"));
    // Still operable while muted: one percent up, then two down.
    a->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_NEAR(modelVolume(), 0.43, 1e-6);
    a->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    a->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_NEAR(modelVolume(), 0.41, 1e-6);
    settle();
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("41%")) << "setting a volume clears the mute";
    // Assistive technologies get the number as a fraction from 0 to 1, while the text value is in
    // percent.
    EXPECT_NEAR(a->valueInterface()->currentValue().toDouble(), 0.41, 1e-6);
}

TEST_F(FaderTest, OutOfRangeLevelsShowClamped) {
    ui::NativeVolumeFader* f = fader("fader");
    struct Case {
        double value;
        double level;
        const char* text;
    };
    // Finite values are clamped to the nearer end, but NaN and infinity both show as 0, so
    // positive infinity does not become 100%. The last row keeps its level exactly while its text
    // rounds half a percent up to 1%.
    const Case cases[] = {{1.3, 1, "100%"},
                          {-0.2, 0, "0%"},
                          {std::nan(""), 0, "0%"},
                          {INFINITY, 0, "0%"},
                          {0.005, 0.005, "1%"}};
    for (const Case& c : cases) {
        probe->show(c.value);
        support::processQtEvents();
        EXPECT_EQ(f->level(), c.level) << c.value;
        EXPECT_EQ(f->valueText().toStdString(), c.text) << c.value;
    }
    EXPECT_EQ(probe->calls(), 0) << "showing a level never writes it";
}

TEST_F(FaderTest, FillColoursByState) {
    const QImage image = scene->grab();
    ui::PanelThemeAttached& t = theme();
    const QColor bg = t.background();
    const QColor base = t.textPrimary();
    // The colours are translucent, so the expected pixels are composited in drawing order: the
    // track over the page or card, then the muted or disabled fill over that track.
    const QColor trackLight = over(base, 0.14, bg);
    const QColor white(Qt::white);
    const QColor trackDark = over(white, 0.2, t.outputSurface());
    struct Case {
        const char* name;
        QColor fill;
    };
    const Case cases[] = {
        {"fader", t.accent()},
        {"muted", over(base, 0.4, trackLight)},
        {"disabled", over(base, 0.2, trackLight)},
        {"dark", t.outputSecondary()},
        {"darkMuted", over(white, 0.4, trackDark)},
    };
    for (const Case& c : cases) {
        ui::NativeVolumeFader* f = fader(c.name);
        // At a level of 0.5 the knob's centre is at x = 75. x = 30 is therefore inside the fill,
        // and x = 130, used further down, is past the knob but still short of the track's end at
        // 140.
        const QColor filled = pixel(image, f->mapToScene({30, 14}));
        EXPECT_TRUE(sameColor(filled, c.fill, 4))
            << c.name << " fill " << support::describe(filled) << " expected " << support::describe(c.fill);
    }
    // The unfilled track beyond the knob.
    ui::NativeVolumeFader* light = fader("fader");
    const QColor rest = pixel(image, light->mapToScene({130, 14}));
    EXPECT_TRUE(sameColor(rest, trackLight, 4)) << support::describe(rest);
    const QColor darkRest = pixel(image, fader("dark")->mapToScene({130, 14}));
    EXPECT_TRUE(sameColor(darkRest, trackDark, 4)) << support::describe(darkRest);
    // The knob is white at its centre.
    EXPECT_TRUE(sameColor(pixel(image, light->mapToScene(light->knobCentre())), white, 4));
}

TEST_F(FaderTest, TheWheelScrollsTheListAndLeavesTheLevel) {
    auto* list = item("list");
    ASSERT_NE(list, nullptr);
    ui::NativeVolumeFader* f = fader("listFader0");
    const QPointF at = f->mapToScene(f->knobCentre());
    scene->moveMouse(nullptr, at);
    // One notch of an ordinary wheel, turned to scroll down, sent with the pointer right on the
    // knob where the fader would be first to take it.
    QWheelEvent wheel(at, scene->window().mapToGlobal(at), QPoint(0, -40), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&scene->window(), &wheel);
    // The list need not have moved by the time the event returns, so this polls until it scrolls
    // or the limit runs out.
    EXPECT_TRUE(support::processQtEventsUntil([&] { return list->property("contentY").toDouble() > 0; }, 3));
    EXPECT_EQ(f->level(), 0.5);
    EXPECT_EQ(probe->calls(), 0);
}

TEST_F(FaderTest, ADragInAListStaysWithTheFader) {
    auto* list = item("list");
    ui::NativeVolumeFader* f = fader("listFader0");
    const QPointF knob = f->mapToScene(f->knobCentre());
    scene->moveMouse(nullptr, knob);
    scene->press(nullptr, knob);
    // The path goes twice as far down as across, 48 points in all, which is the sort of movement a
    // vertical list would normally take over as a flick. Only the 24 points across count for the
    // level.
    for (int step = 1; step <= 8; ++step)
        scene->moveMouse(nullptr, knob + QPointF(3.0 * step, 6.0 * step));
    scene->release(nullptr, knob + QPointF(24, 48));
    EXPECT_EQ(probe->calls(), 8) << "every move reached the fader's own tracking";
    // The value here is the literal 0.5, so nothing feeds the new volume back. The level of about
    // 0.685 is the one the fader keeps from its own drag.
    EXPECT_NEAR(f->level(), 0.5 + 24.0 / 130, 1e-6);
    EXPECT_EQ(list->property("contentY").toDouble(), 0) << "the list did not take the drag";
}

TEST_F(FaderTest, LeavingTheWindowEndsTheGrabAndTheHover) {
    ui::NativeVolumeFader* f = fader("fader");
    const QPointF knob = f->mapToScene(f->knobCentre());
    scene->moveMouse(nullptr, knob);
    scene->press(nullptr, knob);
    ASSERT_TRUE(f->dragging());
    ASSERT_TRUE(f->hovering());
    QQuickItem* outer = item("fader");
    // Without a parent item the control is out of the window, and no release or leave event will
    // reach it. It has to drop the drag and the hover itself, or the knob would stay enlarged.
    outer->setParentItem(nullptr);
    EXPECT_FALSE(f->dragging());
    EXPECT_FALSE(f->hovering());
    EXPECT_EQ(f->knobRadius(), 7);
    // Put back so that the release ending the simulated press is sent to a complete scene.
    outer->setParentItem(scene->root());
    scene->release(nullptr, knob);
}

TEST_F(FaderTest, SizeRules) {
    EXPECT_EQ(item("slotted")->width(), 48) << "a 40-point slot gives the minimum";
    EXPECT_EQ(item("slotted")->height(), 28);
    // Outside a layout and with no width given, the control takes its own default of 150.
    EXPECT_EQ(item("free")->width(), 150);
    EXPECT_EQ(item("free")->height(), 28);
    EXPECT_EQ(fader("free")->track().width(), 130);
}

TEST_F(FaderTest, PercentageTextAndMixerColour) {
    auto* plain = item("plain");
    auto* inMixer = item("inMixer");
    auto* nan = item("nan");
    // Halves round up: 0.125 is 12.5%, shown as 13%, while 0.124 shows as 12%. NaN reads as 0%.
    EXPECT_EQ(plain->property("text").toString(), QStringLiteral("13%"));
    EXPECT_EQ(inMixer->property("text").toString(), QStringLiteral("12%"));
    EXPECT_EQ(nan->property("text").toString(), QStringLiteral("0%"));
    EXPECT_EQ(plain->width(), 38);
    ui::PanelThemeAttached& t = theme();
    EXPECT_EQ(plain->property("color").value<QColor>(), t.textSecondary());
    EXPECT_EQ(inMixer->property("color").value<QColor>(), t.mixerSecondary());
    // Were the two theme colours equal, the colour checks around this line would pass without
    // proving anything.
    EXPECT_NE(t.textSecondary(), t.mixerSecondary());
    // The mark sits two levels above the text, so the lookup has to climb through ancestors and
    // not stop at the direct parent.
    EXPECT_TRUE(ui::MixerPanel::isMixerPanel(inMixer));
    EXPECT_FALSE(ui::MixerPanel::isMixerPanel(plain));
    // Moved out of the mixer, it takes the ordinary colour.
    inMixer->setParentItem(scene->root());
    // The same item has to notice its new ancestors and change colour, without being created
    // again.
    support::processQtEvents();
    EXPECT_EQ(inMixer->property("color").value<QColor>(), t.textSecondary());
}

} // namespace
