// The equaliser's painted items in a scene bound to an editor bridge over a running model: the band slider
// by real presses, drags, keys and accessibility actions (one setEQ per event), its knob and fill by pixel
// in both states; the response plot's curve and grid at the state's values; the band curve through the
// knob centres, without input or accessibility.
#include "look_fixture.h"
#include "ui/equaliser/band_slider_geometry.h"
#include "ui/equaliser/equaliser_modules.h"
#include "ui/equaliser/equalizer_band_curve.h"
#include "ui/equaliser/equalizer_band_slider.h"
#include "ui/equaliser/equalizer_editor_bridge.h"
#include "ui/equaliser/equalizer_response_plot.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QTest>
#include <functional>

namespace {

using looktest::LookTest;
using support::over;
using support::pixel;
using support::QuickScene;
using support::sameColor;

// Must stay equal to the deviceID written in the scene below, or the tests would read another
// device's bands than the sliders write.
constexpr const char* kSpeakers = "audio:BuiltInSpeakers";

// Data runs in a circle: a slider reports through onMoved, the editor calls the model, and the new
// gain returns through editor.gains on a later turn. The root counts key presses that no slider
// took. "short" is 12 points high, which leaves its knob no real room to travel. The curve fills
// the same row as its two sliders, so row and curve coordinates agree.
const QByteArray kScene = R"(
import QtQuick
import Brevaly.Bridge
import Brevaly.Look
import Brevaly.Equaliser
Item {
    id: root
    required property AppModelBridge model
    property int otherKeys: 0
    width: 420; height: 320
    Keys.onPressed: event => { root.otherKeys++; event.accepted = true }
    Rectangle { anchors.fill: parent; color: PanelTheme.background }
    EqualizerEditorBridge { id: editor; objectName: "editor"; model: root.model; deviceID: "audio:BuiltInSpeakers"; detailed: true }
    Item {
        id: row
        x: 10; y: 10; width: 120; height: 140
        EqualizerBandCurve { objectName: "curve"; anchors.fill: parent; active: editor.enabled
                             sliders: [tall, second] }
        EqualizerBandSlider { id: tall; objectName: "tall"; x: 10; y: 6; width: 28; height: 128; label: "31 Hz 增益"
                              value: editor.gains[0]; enabled: editor.enabled
                              onMoved: value => editor.setBand(0, value) }
        EqualizerBandSlider { id: second; objectName: "second"; x: 60; y: 6; width: 28; height: 128
                              value: editor.gains[1]; enabled: editor.enabled
                              onMoved: value => editor.setBand(1, value) }
    }
    EqualizerBandSlider { objectName: "short"; x: 150; y: 20; width: 28; height: 12
                          value: editor.gains[2]; enabled: editor.enabled
                          onMoved: value => editor.setBand(2, value) }
    EqualizerResponsePlot { objectName: "plot"; x: 160; y: 60; width: 240; height: 120
                            values: editor.response; active: editor.enabled }
}
)";

class EqualiserItemsTest : public LookTest {
  protected:
    void SetUp() override {
        LookTest::SetUp();
        start();
        model->onEngineRequest = [this](const AudioEngine::Request&) { ++requests; };
        // Stored before the scene loads, so the sliders start enabled; they follow editor.enabled,
        // which is off for a fresh device. It also creates the entry that band() reads.
        setGains({0, 0, 0}, true);
        scene = QuickScene::fromText(kScene, {{"model", QVariant::fromValue<QObject*>(bridge.get())}},
                                     {420, 320});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a scene
        // without a root.
        ASSERT_NE(scene->root(), nullptr);
        ui::useEqualiserModules(scene->engine());
        scene->show();
        settle();
    }
    // The scene's items are bound to the base fixture's bridge and have to go before it.
    ~EqualiserItemsTest() override { scene.reset(); }

    // Stores a ten-band setting and waits until the scene shows it. Missing gains become 0: {6,
    // -3} turns into 6, -3 and eight zeros.
    void setGains(std::vector<float> gains, bool enabled) {
        DeviceEQ eq;
        eq.enabled = enabled;
        eq.tenBand = true;
        eq.bands = std::move(gains);
        eq.bands.resize(10, 0);
        model->setEQ(kSpeakers, eq);
        settle();
    }
    // Reads the stored gain, which is current as soon as the call returns, unlike the slider's
    // value. It needs an existing entry, since at() throws without one; SetUp provides it.
    float band(std::size_t i) const {
        return model->preferences.get().advanced->equalizers.at(kSpeakers).bands[i];
    }
    // Finds a scene item by its object name. The check is not fatal, because fatal assertions need
    // a function returning void; a missing or wrongly typed item is reported and comes back as
    // null.
    template <class T> T* item(const char* name) {
        auto* found = qobject_cast<T*>(support::findItem(scene->root(), name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    ui::EqualizerBandSlider* slider(const char* name) { return item<ui::EqualizerBandSlider>(name); }
    // One mouse event at a point of the item, with the left button held for moves.
    void send(QEvent::Type type, QQuickItem* at, QPointF point) {
        // The event is sent to the window, so the item's point is first mapped to scene
        // coordinates; Qt then delivers it to the item as for a real mouse.
        const QPointF p = at->mapToScene(point);
        // Qt's convention for the two button arguments: a move names no causing button but has the
        // left one held, and a release names the left button with none held any more.
        QMouseEvent event(type, p, p, scene->window().mapToGlobal(p),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&scene->window(), &event);
        support::processQtEvents();
    }
    // Gives the requests made during the action, so the setGains() calls around it do not count.
    int counted(const std::function<void()>& action) {
        const int before = requests;
        action();
        return requests - before;
    }
    // Key events go to the active window's focus item, so the window must be active before the
    // item's focus means anything.
    void focus(QQuickItem* target) {
        scene->window().requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scene->window()));
        target->forceActiveFocus();
    }
    // The theme object attached to the scene's root, created if need be. Expected colours are read
    // from it, so the tests hold for any palette.
    ui::PanelThemeAttached& theme() {
        return *qobject_cast<ui::PanelThemeAttached*>(
            qmlAttachedPropertiesObject<ui::PanelThemeQml>(scene->root(), true));
    }

    int requests = 0;
    std::unique_ptr<QuickScene> scene;
};

TEST_F(EqualiserItemsTest, APressJumpsToThePointerAndEachEventWritesOnce) {
    // The 128-point slider's knob travels from y 6 to y 122, 58 points for 12 dB, with 0 in the
    // middle at 64. So y 35 gives 29 / 58 * 12 = 6, y 61 gives 0.62, snapped to 0.5, and 2 or 126
    // are limited to the ends. On the 12-point slider the same margins leave nothing, and the
    // expected values match a travel of one point, from 6 to 7: 6.5 is the middle and 7 is already
    // -12.
    const struct {
        const char* slider;
        std::size_t band;
        double y;
        float value;
    } presses[] = {{"tall", 0, 6, 12},   {"tall", 0, 64, 0},   {"tall", 0, 2, 12},     {"tall", 0, 126, -12},
                   {"tall", 0, 35, 6},   {"tall", 0, 61, 0.5}, {"tall", 0, 67, -0.5},  {"short", 2, 1, 12},
                   {"short", 2, 6.5, 0}, {"short", 2, 7, -12}, {"short", 2, 11.5, -12}};
    for (const auto& p : presses) {
        auto* s = slider(p.slider);
        // The press at x 3 lies beside the painted track, so the whole width of the item has to
        // take it.
        EXPECT_EQ(counted([&] { send(QEvent::MouseButtonPress, s, {3, p.y}); }), 1) << p.slider << " " << p.y;
        EXPECT_EQ(band(p.band), p.value) << p.slider << " " << p.y;
        EXPECT_TRUE(s->hasActiveFocus());
        // The release writes again although the pointer has not moved: every event of a drag is
        // one write, without a check for a changed value.
        EXPECT_EQ(counted([&] { send(QEvent::MouseButtonRelease, s, {3, p.y}); }), 1);
        settle();
        // The stored gain was right at once; the slider's own value is compared after the turn
        // that brings it back through the binding.
        EXPECT_EQ(s->value(), p.value);
    }
}

TEST_F(EqualiserItemsTest, EveryDragEventWritesAndTheReleasePositionCounts) {
    auto* s = slider("tall");
    std::vector<float> seen;
    // Press, five moves and release make the seven writes. The gain is noted after each event, so
    // seen[0] is the press and seen[5] the move to y -40, far above the slider and limited to 12.
    EXPECT_EQ(counted([&] {
                  send(QEvent::MouseButtonPress, s, {14, 122});
                  seen.push_back(band(0));
                  for (double y : {110.0, 90.0, 64.0, 30.0, -40.0}) {
                      send(QEvent::MouseMove, s, {40, y}); // off the slider sideways: still tracked
                      seen.push_back(band(0));
                  }
                  send(QEvent::MouseButtonRelease, s, {14, 100});
                  seen.push_back(band(0));
              }),
              7);
    // Snapping a value that is already on a step leaves it alone, so this fails for any gain
    // stored between two steps.
    for (float v : seen)
        EXPECT_EQ(v, ui::BandSliderGeometry::snap(v));
    EXPECT_EQ(seen.front(), -12);
    EXPECT_EQ(seen[5], 12);
    // The last move left the gain at 12, while the release at y 100 gives (64 - 100) / 58 * 12 =
    // -7.45, snapped to -7.5. A slider that ignored the release position would keep 12.
    EXPECT_EQ(seen.back(), float(ui::BandSliderGeometry::valueAt(100, 128)));
    // After the release the pointer moves nothing.
    EXPECT_EQ(counted([&] { send(QEvent::MouseMove, s, {14, 60}); }), 0);
}

TEST_F(EqualiserItemsTest, ArrowKeysStepFromTheShownValueAndOtherKeysReachTheParent) {
    auto* s = slider("tall");
    // The step of 0.5 is applied to the shown value and the result snapped: 3.3 + 0.5 = 3.8
    // becomes 4.0, 3.3 - 0.5 = 2.8 becomes 3.0, and -0.25 + 0.5 = 0.25 becomes 0.5. At 12 and -12
    // the value stays put.
    const struct {
        float from;
        Qt::Key key;
        float to;
    } keys[] = {{3.3f, Qt::Key_Up, 4.0f},   {3.3f, Qt::Key_Down, 3.0f}, {3.3f, Qt::Key_Right, 4.0f},
                {3.3f, Qt::Key_Left, 3.0f}, {12, Qt::Key_Up, 12},       {-12, Qt::Key_Down, -12},
                {-0.25f, Qt::Key_Up, 0.5f}};
    for (const auto& k : keys) {
        // Gains between two steps can be stored, because setGains() goes to the model directly and
        // not through the slider, which snaps.
        setGains({k.from}, true);
        EXPECT_EQ(s->value(), double(k.from));
        EXPECT_EQ(s->valueText(), QString::fromStdString(ui::signedDBText(k.from)));
        focus(s);
        // One call is expected at the limits too, where the key leaves the gain as it was.
        EXPECT_EQ(counted([&] { QTest::keyClick(&scene->window(), k.key); }), 1) << k.from << " " << k.key;
        EXPECT_EQ(band(0), k.to) << k.from << " " << k.key;
        settle();
    }
    const int before = scene->root()->property("otherKeys").toInt();
    EXPECT_EQ(counted([&] { QTest::keyClick(&scene->window(), Qt::Key_A); }), 0);
    // A key the slider does not use must be left unaccepted, so that it travels up to the root's
    // handler.
    EXPECT_EQ(scene->root()->property("otherKeys").toInt(), before + 1);
}

TEST_F(EqualiserItemsTest, TheAccessibleSliderStepsAndReadsItsValue) {
    setGains({-3.5f}, true);
    auto* s = slider("tall");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(s);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Slider);
    EXPECT_EQ(a->text(QAccessible::Name), "31 Hz 增益");
    EXPECT_EQ(a->text(QAccessible::Value), "-3.5 dB");
    EXPECT_EQ(s->property("toolTip").toString(), "-3.5 dB");
    EXPECT_EQ(a->valueInterface()->currentValue().toDouble(), -3.5);
    // Assistive technology uses the same half-decibel step: -3.5 goes to -3.0, and the decrease
    // below takes it back.
    EXPECT_EQ(counted([&] { a->actionInterface()->doAction(QAccessibleActionInterface::increaseAction()); }),
              1);
    EXPECT_EQ(band(0), -3.0f);
    // A step starts from the shown value, so the new gain must have come back to the slider before
    // the next action.
    settle();
    EXPECT_EQ(counted([&] { a->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction()); }),
              1);
    EXPECT_EQ(band(0), -3.5f);
    settle();
    EXPECT_TRUE(s->increment());
    settle();
    EXPECT_EQ(a->text(QAccessible::Value), "-3.0 dB");
}

TEST_F(EqualiserItemsTest, ADisabledSliderWritesNothing) {
    setGains({2}, false);
    auto* s = slider("tall");
    EXPECT_FALSE(s->isEnabled());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(s);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->state().disabled);
    // Each way in is tried while the device is off: mouse, keyboard, accessibility action and the
    // direct calls, which report false. The total over all of them has to be zero.
    EXPECT_EQ(counted([&] {
                  send(QEvent::MouseButtonPress, s, {14, 10});
                  send(QEvent::MouseMove, s, {14, 100});
                  send(QEvent::MouseButtonRelease, s, {14, 100});
                  focus(s);
                  QTest::keyClick(&scene->window(), Qt::Key_Up);
                  a->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
                  EXPECT_FALSE(s->increment());
                  EXPECT_FALSE(s->decrement());
              }),
              0);
    EXPECT_EQ(band(0), 2.0f);
}

TEST_F(EqualiserItemsTest, KnobAndFillArePaintedInTheColoursOfTheState) {
    ui::PanelThemeAttached& t = theme();
    // At 6 dB the knob's centre is at y 35, halfway between the top of its travel and the middle
    // at 64. The sample points below are chosen around that.
    const double knob = ui::BandSliderGeometry::knobY(6, 128);
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        setGains({6}, enabled);
        auto* s = slider("tall");
        const QImage image = scene->grab();
        const QColor bg = t.background();
        // The painted colours are translucent, so the expected ones are built up in painting
        // order: the track over the background, then the fill over that track.
        const QColor track = over(t.separator(), 0.35, bg);
        const QColor fill = enabled ? t.accent() : t.secondaryLabel();
        // Switched off, the fill and the ring take two different label colours; switched on, both
        // use the accent.
        const QColor outline = enabled ? t.accent() : t.tertiaryLabel();
        // The fill between the knob and the middle, over the track; the track alone below the middle.
        const QColor filled = pixel(image, s->mapToScene({13.5, 50}));
        EXPECT_TRUE(sameColor(filled, over(fill, 0.5, track), 4)) << support::describe(filled);
        // y 90 is below the middle at 64. A positive gain fills upwards, so the bare track must
        // show here.
        const QColor below = pixel(image, s->mapToScene({13.5, 90}));
        EXPECT_TRUE(sameColor(below, track, 4)) << support::describe(below);
        // The knob: the control background inside a 1.5-point ring.
        const QColor centre = pixel(image, s->mapToScene({14, knob}));
        EXPECT_TRUE(sameColor(centre, t.controlBackground(), 4)) << support::describe(centre);
        // 4.5 points left of the knob's centre at x 14, which falls on the ring. The tolerance is
        // wider than for the flat areas, since a thin curved line is antialiased.
        const QColor ring = pixel(image, s->mapToScene({9.5, knob - 0.5}));
        EXPECT_TRUE(sameColor(ring, over(outline, 0.8, t.controlBackground()), 20))
            << support::describe(ring) << " outline " << support::describe(outline);
        // Nothing beside the track.
        EXPECT_TRUE(sameColor(pixel(image, s->mapToScene({3, 100})), bg, 2));
    }
}

TEST_F(EqualiserItemsTest, TheItemsRecolourAtOnceWhenTheAppearanceChanges) {
    std::vector<float> gains(10, 0);
    gains[5] = 12;
    setGains(gains, true);
    auto* s = slider("tall");
    auto* plot = item<ui::EqualizerResponsePlot>("plot");
    // Kept by reference, so the colours read inside the loop are those after each change of
    // appearance.
    ui::PanelThemeAttached& t = theme();
    const double knob = ui::BandSliderGeometry::knobY(0, 128);
    // The peak is on band 5, so the first band stays at 0 and its knob in the middle, at y 64.
    for (bool dark : {true, false}) {
        // The appearance is shared by the whole process; going dark first and light last leaves it
        // light for the tests that follow. One pass of Qt events has to be enough for both items
        // to repaint.
        platform::qt::SystemAppearance::shared().setDark(dark);
        support::processQtEvents();
        const QImage image = scene->grab();
        EXPECT_TRUE(support::sameColor(pixel(image, s->mapToScene({14, knob})), t.controlBackground(), 4))
            << dark;
        const auto values = plot->values();
        // Index 120 is the middle of the 241 points. The place comes from the plot's current
        // values, so the check follows the curve wherever it runs.
        const QPointF at(ui::EqualizerResponse::x(120, plot->width()),
                         ui::EqualizerResponse::y(values[120], plot->height()));
        EXPECT_TRUE(sameColor(pixel(image, plot->mapToScene(at)), t.accent(), 40)) << dark;
    }
}

TEST_F(EqualiserItemsTest, ThePlotDrawsTheStatesLevelsAndTheDashedGrid) {
    std::vector<float> gains(10, 0);
    gains[5] = 12;
    setGains(gains, true);
    auto* plot = item<ui::EqualizerResponsePlot>("plot");
    auto* editor = scene->root()->findChild<ui::EqualizerEditorBridge*>("editor");
    ASSERT_NE(editor, nullptr);
    const QList<double> values = editor->response();
    ASSERT_EQ(values.size(), 241);
    // The binding must hand the editor's values to the plot unchanged, since the positions below
    // are worked out from them.
    EXPECT_EQ(plot->values(), values);
    ui::PanelThemeAttached& t = theme();
    const QImage image = scene->grab();
    const double w = plot->width(), h = plot->height();
    // Points from the left end to the right, on the flat parts as well as around the peak.
    for (std::size_t i : {10u, 60u, 120u, 150u, 200u, 230u}) {
        const QPointF at(ui::EqualizerResponse::x(i, w), ui::EqualizerResponse::y(values[qsizetype(i)], h));
        const QColor on = pixel(image, plot->mapToScene(at));
        EXPECT_TRUE(sameColor(on, t.accent(), 40)) << i << " " << support::describe(on);
        // Nothing a little above the curve.
        const QColor above = pixel(image, plot->mapToScene(at - QPointF(0, 8)));
        // The point 8 above the curve may happen to lie on the grid line at a quarter of the
        // height (+12 dB) or at half (0 dB). Within 2 points of either, any colour is accepted.
        EXPECT_TRUE(sameColor(above, t.background(), 2) || std::abs(at.y() - 8 - 0.25 * h) < 2 ||
                    std::abs(at.y() - 8 - 0.5 * h) < 2)
            << i << " " << support::describe(above);
    }
    // The +12 dB line: dashes of 3 points, gaps of 3.
    const QColor dash = pixel(image, plot->mapToScene({1.5, 0.25 * h}));
    // Dashes begin at the left edge: 0 to 3 is drawn, 3 to 6 is empty, 6 to 9 is drawn again. The
    // samples at 1.5, 4.5 and 7.5 are the centres of those stretches.
    const QColor gap = pixel(image, plot->mapToScene({4.5, 0.25 * h}));
    EXPECT_FALSE(sameColor(dash, t.background(), 2)) << support::describe(dash);
    EXPECT_TRUE(sameColor(gap, t.background(), 2)) << support::describe(gap);
    const QColor nextDash = pixel(image, plot->mapToScene({7.5, 0.25 * h}));
    EXPECT_FALSE(sameColor(nextDash, t.background(), 2));

    // Switched off: the flat line in the secondary text colour.
    model->setEQ(kSpeakers, [&] {
        // Copies the stored setting and changes the switch alone. The 12 dB peak is still there,
        // so the flat line must come from the device being off.
        DeviceEQ eq = model->preferences.get().advanced->equalizers.at(kSpeakers);
        eq.enabled = false;
        return eq;
    }());
    settle();
    const QImage off = scene->grab();
    const QColor middle = pixel(off, plot->mapToScene({100, h / 2}));
    EXPECT_TRUE(sameColor(middle, t.textSecondary(), 40)) << support::describe(middle);
    // Nothing 8 points above the middle: the curve of the switched-on state has been replaced and
    // not just recoloured.
    EXPECT_TRUE(sameColor(pixel(off, plot->mapToScene({100, h / 2 - 8})), t.background(), 2));
}

TEST_F(EqualiserItemsTest, TheBandCurvePassesThroughTheKnobsWithoutInputOrAccessibility) {
    setGains({6, -3}, true);
    auto* curve = item<ui::EqualizerBandCurve>("curve");
    auto* tall = slider("tall");
    auto* second = slider("second");
    const auto points = curve->points();
    ASSERT_EQ(points.size(), 2u);
    // The knob at (14, 35) in the slider, which sits at (10, 6), becomes (24, 41) in the curve.
    // The second one, at -3 dB, has its knob at y 78.5 and becomes (74, 84.5).
    const QPointF a = tall->mapToItem(curve, QPointF(14, ui::BandSliderGeometry::knobY(6, 128)));
    const QPointF b = second->mapToItem(curve, QPointF(14, ui::BandSliderGeometry::knobY(-3, 128)));
    EXPECT_EQ(points[0], (ui::CurvePoint{a.x(), a.y()}));
    EXPECT_EQ(points[1], (ui::CurvePoint{b.x(), b.y()}));
    // The curve covers both sliders' area, so if it took mouse buttons it could keep presses from
    // them.
    EXPECT_EQ(curve->acceptedMouseButtons(), Qt::NoButton);
    // Nowhere in the window's accessible tree.
    std::function<bool(QAccessibleInterface*)> holdsCurve = [&](QAccessibleInterface* node) {
        // Ends the recursion where a child has no interface.
        if (!node) return false;
        if (node->object() == curve) return true;
        for (int i = 0; i < node->childCount(); ++i)
            if (holdsCurve(node->child(i))) return true;
        return false;
    };
    EXPECT_FALSE(holdsCurve(QAccessible::queryAccessibleInterface(&scene->window())));

    // The straight segment between the two knobs is drawn in the accent colour at 0.8: its most inked pixel
    // near the middle (one the 1.5-point line covers whole) is that colour over the background.
    const QImage image = scene->grab();
    const QPointF mid = curve->mapToScene((a + b) / 2);
    ui::PanelThemeAttached& t = theme();
    // Distance from the background, summed over the three channels, so it works in light and dark
    // alike.
    const auto ink = [&](const QColor& c) {
        const QColor bg = t.background();
        return std::abs(c.red() - bg.red()) + std::abs(c.green() - bg.green()) +
               std::abs(c.blue() - bg.blue());
    };
    // Starts as the background, whose ink is 0. If no line were drawn, it would stay so and the
    // comparison after the loop would fail.
    QColor inked = t.background();
    // Looks at 9 by 9 points around the midpoint, because a slanted 1.5-point line covers some
    // pixels just partly and those come out paler.
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            if (const QColor c = pixel(image, mid + QPointF(dx, dy)); ink(c) > ink(inked)) inked = c;
    EXPECT_TRUE(sameColor(inked, over(t.accent(), 0.8, t.background()), 8)) << support::describe(inked);
    // A press on the curve between the sliders writes nothing.
    EXPECT_EQ(counted([&] { scene->click(curve, curve->mapFromScene(mid)); }), 0);
}

} // namespace
