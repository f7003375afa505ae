// Switches, check boxes, the segmented control, settings groups and the text field, each bound through the
// bridge to a real model operation (the compact mode, the scroll-volume option, the processing switch, the
// appearance mode): clicks anywhere on a switch row, disabled rows that do nothing, the knob's motion with
// and without reduce motion, the differentiate glyphs, segments that write once or not at all, hover that
// hands off, equal segment widths, the check box's target and what assistive technologies read.
#include "kit_model_test.h"
#include "platform/qt/accessibility_options.h"
#include "ui/look/panel_symbol.h"
#include "ui/look/panel_theme_attached.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFontMetricsF>

namespace {

using kittest::KitTest;
using support::QuickScene;

// Lays out one QML scene whose controls are bound to a real model through its bridge, and works
// them with the mouse or with accessibility actions. A click makes the control emit its signal,
// the handler calls the bridge and the model changes at once; the new value reaches the control's
// bound property later, once the fixture has settled. Tests therefore read the model right after a
// click, but the control after settle. The root counts calls of the mode handler, because a second
// write of the same value would leave no trace in the model.
const QByteArray kControls = R"(
import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Bridge
import Brevaly.Kit
Item {
    id: root
    required property AppModelBridge model
    property int modeWrites: 0
    width: 420; height: 400
    Rectangle { anchors.fill: parent; color: PanelTheme.background }
    ColumnLayout {
        x: 10; y: 10; width: 300; spacing: 8
        SettingsGroup {
            objectName: "group"; title: "界面"; symbol: "gearshape"
            SettingsSwitch { objectName: "compactRow"; title: "紧凑模式"; checked: root.model.compact
                             onToggled: on => root.model.setCompact(on) }
            SettingsSwitch { objectName: "disabledRow"; title: "滚动调节音量"; enabled: false
                             checked: root.model.scrollVolume; onToggled: on => root.model.setScrollVolume(on) }
        }
        PanelSegmentedControl {
            objectName: "modes"; Layout.fillWidth: true; label: "外观"
            options: ["system", "light", "dark"]; titles: ["跟随系统", "浅色", "深色"]
            selection: root.model.appearanceMode
            onSelected: option => { root.modeWrites++; root.model.setAppearanceMode(option) }
        }
        PanelSegmentedControl {
            objectName: "disabledModes"; Layout.fillWidth: true; label: "外观"; enabled: false
            options: ["system", "light", "dark"]; titles: ["跟随系统", "浅色", "深色"]
            selection: root.model.appearanceMode
        }
    }
    Row {
        x: 10; y: 300; spacing: 10
        PanelSwitch { objectName: "scrollSwitch"; accessibilityTitle: "滚动调节音量"
                      checked: root.model.scrollVolume; onToggled: on => root.model.setScrollVolume(on) }
        PanelCheckbox { objectName: "processingBox"; checked: root.model.processingEnabled; text: "应用音量"
                        onToggled: on => root.model.setProcessing(on) }
        PanelCheckbox { objectName: "labelledBox"; showsLabel: true; text: "前级放大" }
        PanelCheckbox { objectName: "disabledBox"; enabled: false; checked: root.model.processingEnabled
                        onToggled: on => root.model.setProcessing(on) }
        PanelTextField { objectName: "field"; width: 120; placeholder: "预设名称" }
    }
}
)";

class ControlsTest : public KitTest {
  protected:
    // The order matters: the scene's required model property is filled from the bridge, so the
    // model has to be started before the scene is made.
    void SetUp() override {
        KitTest::SetUp();
        startModel();
        makeScene();
    }
    void makeScene() {
        scene = QuickScene::fromText(kControls, {{"model", QVariant::fromValue(bridge.get())}}, {420, 400});
        // A failed ASSERT leaves makeScene alone, not SetUp. As this is the last call there, the
        // failure still keeps the test body from running.
        ASSERT_NE(scene->root(), nullptr);
        ui::useKitModules(scene->engine());
        scene->show();
        // Parks the pointer in the bottom right corner of the 420 × 400 scene, away from the
        // controls, so a test starts with nothing hovered.
        scene->moveMouse(nullptr, {415, 395});
    }
    // Reports a missing item but still returns the null, since ASSERT cannot be used in a function
    // that returns a value. Pass "under" for names that occur in several controls, such as the
    // parts of a switch or a segment.
    QQuickItem* item(const QString& name, QQuickItem* under = nullptr) {
        QQuickItem* found = support::findItem(under ? under : scene->root(), name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QPointF centreOf(QQuickItem* i) { return i->mapToScene({i->width() / 2, i->height() / 2}); }
    // Asks the model and not the QML side, and does so anew on each call. Do not keep the result
    // over a click when the new value is wanted.
    InterfaceSettings interface() const { return model->effectiveAdvanced().interface; }
    // Looks the knob up inside the named switch, because several switches in the scene have a part
    // of this name.
    QQuickItem* knobOf(const QString& name) { return item("switchKnob", item(name)); }
    // Qt owns the interface, so it must not be deleted. The result is null when the item has none.
    QAccessibleInterface* accessible(QQuickItem* i) { return QAccessible::queryAccessibleInterface(i); }

    std::unique_ptr<QuickScene> scene;
};

TEST_F(ControlsTest, ASwitchRowFlipsFromItsLabelAndStaysControlled) {
    QQuickItem* row = item("compactRow");
    ASSERT_FALSE(interface().compact);
    // The click hits the title, not the capsule, to show that the whole row is the target.
    scene->click(item("settingsSwitchLabel", row), {5, 5});
    EXPECT_TRUE(interface().compact) << "a click on the title flips the row";
    // The row does not flip its own state: "checked" follows the binding to the model. A row that
    // set it by itself would break the binding and could then disagree with the model.
    EXPECT_FALSE(row->property("checked").toBool()) << "the row shows the model, which has not come back yet";
    settle();
    EXPECT_TRUE(row->property("checked").toBool());
    // A click on the empty middle of the row flips it back.
    scene->click(row, {row->width() * 0.6, row->height() / 2});
    settle();
    EXPECT_FALSE(interface().compact);
    EXPECT_FALSE(row->property("checked").toBool());
    EXPECT_GE(row->height(), 34);
    // The group is 300 wide with a margin of 16 on either side, which leaves 268.
    EXPECT_EQ(row->width(), 300 - 32) << "the row fills the group inside its margins";
}

TEST_F(ControlsTest, DisabledRowsAndBoxesDoNothing) {
    QQuickItem* row = item("disabledRow");
    EXPECT_DOUBLE_EQ(row->opacity(), 0.55);
    const bool before = interface().scrollVolume;
    // The row is tried in three ways, by its body, by the capsule and by an assistive technology's
    // toggle action, because each could reach the handler by a path of its own.
    scene->click(row, {10, row->height() / 2});
    scene->click(item("settingsSwitchCapsule", row), {17, 10});
    QAccessibleInterface* a = accessible(row);
    ASSERT_NE(a, nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    settle();
    EXPECT_EQ(interface().scrollVolume, before);
    QQuickItem* box = item("disabledBox");
    EXPECT_DOUBLE_EQ(box->opacity(), 0.45);
    // Read before the click and compared after it, so the test does not depend on the model's
    // default.
    const bool processing = model->preferences->processingEnabled;
    scene->click(box, {16, 16});
    settle();
    EXPECT_EQ(model->preferences->processingEnabled, processing);
}

TEST_F(ControlsTest, TheKnobMovesWithoutReduceMotionAndJumpsWithIt) {
    QQuickItem* knob = knobOf("scrollSwitch");
    // The test works from either state of the option. The knob stands at x = 2 when off and at 35
    // − 17 − 2 = 16 when on; "end" is the opposite of the present side.
    const bool on = interface().scrollVolume;
    const double start = knob->x();
    const double end = on ? 2 : 35 - 17 - 2;
    EXPECT_DOUBLE_EQ(start, on ? 35 - 17 - 2 : 2);
    scene->click(item("scrollSwitch"), {17, 15});
    EXPECT_EQ(interface().scrollVolume, !on);
    settle();
    // Somewhere between its ends on the way (no duration asserted), then at the end.
    bool between = knob->x() != start && knob->x() != end;
    // The condition does double duty: at each check it notes whether the knob is between its ends,
    // and it ends the wait on arrival. If the knob never arrives, the wait runs out and the
    // comparison below fails.
    support::processQtEventsUntil(
        [&] {
            between = between || (knob->x() != start && knob->x() != end);
            return knob->x() == end;
        },
        3);
    EXPECT_TRUE(between) << "the knob never showed an intermediate position";
    EXPECT_DOUBLE_EQ(knob->x(), end);

    // Set after the animated run, so the same knob shows both behaviours. The second click takes
    // it back to where it began.
    platform::qt::AccessibilityOptions::shared().setReduceMotion(true);
    support::processQtEvents();
    scene->click(item("scrollSwitch"), {17, 15});
    settle();
    EXPECT_EQ(interface().scrollVolume, on);
    // No waiting loop here: a knob that still slid could be caught on its way and fail.
    EXPECT_DOUBLE_EQ(knob->x(), start) << "with reduce motion the knob is at its end in the first frame";
}

TEST_F(ControlsTest, DifferentiateWithoutColourShowsTheGlyphs) {
    // The glyph item exists from the start and is hidden, so it can be fetched before the option
    // is set.
    QQuickItem* glyph = item("switchGlyph", item("scrollSwitch"));
    EXPECT_FALSE(glyph->isVisible());
    platform::qt::AccessibilityOptions::shared().setDifferentiateWithoutColor(true);
    // Lets the changed option reach the QML side before the glyph is looked at.
    support::processQtEvents();
    EXPECT_TRUE(glyph->isVisible());
    const bool on = interface().scrollVolume;
    // On shows a check mark and off a minus, so the state can be read by shape. The expected names
    // depend on the starting state, and the click must swap them.
    EXPECT_EQ(glyph->property("name").toString(), on ? QStringLiteral("checkmark") : QStringLiteral("minus"));
    scene->click(item("scrollSwitch"), {17, 15});
    settle();
    EXPECT_EQ(glyph->property("name").toString(), on ? QStringLiteral("minus") : QStringLiteral("checkmark"));
}

TEST_F(ControlsTest, SwitchAccessibilityIsACheckableButtonWithItsState) {
    QQuickItem* sw = item("scrollSwitch");
    QAccessibleInterface* a = accessible(sw);
    ASSERT_NE(a, nullptr);
    const bool on = interface().scrollVolume;
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_TRUE(a->state().checkable);
    EXPECT_EQ(a->state().checked, on);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("滚动调节音量"));
    EXPECT_EQ(a->text(QAccessible::Description), on ? QStringLiteral("已开启") : QStringLiteral("已关闭"));
    // The action has to do what a click does: the model changes, and the description follows after
    // settle. A control that changed just its own state would fail on the model.
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    settle();
    EXPECT_EQ(interface().scrollVolume, !on);
    EXPECT_EQ(a->text(QAccessible::Description), on ? QStringLiteral("已关闭") : QStringLiteral("已开启"));
    EXPECT_GE(sw->height(), 30);
    // A settings row takes its spoken name from its title, without a separate accessibility text.
    QAccessibleInterface* row = accessible(item("compactRow"));
    EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("紧凑模式"));
}

TEST_F(ControlsTest, TheSelectedSegmentWritesNothingAndAnotherWritesOnce) {
    QQuickItem* modes = item("modes");
    ASSERT_EQ(modes->property("selection").toString(), QStringLiteral("system"));
    // "system" is already selected. The counter must stay at 0, since the model alone could not
    // show a needless write.
    scene->click(item("segment_system", modes), {20, 14});
    settle();
    EXPECT_EQ(scene->root()->property("modeWrites").toInt(), 0);
    scene->click(item("segment_dark", modes), {20, 14});
    // Checked before settle: one click, one write, and the model has the new mode at once.
    EXPECT_EQ(scene->root()->property("modeWrites").toInt(), 1);
    EXPECT_EQ(interface().mode(), AppearanceMode::dark);
    settle();
    EXPECT_EQ(modes->property("selection").toString(), QStringLiteral("dark"));
    // The selection has come back from the model by now, so this segment counts as selected and
    // the click must not raise the counter to 2.
    scene->click(item("segment_dark", modes), {20, 14});
    settle();
    EXPECT_EQ(scene->root()->property("modeWrites").toInt(), 1);
}

TEST_F(ControlsTest, HoverHandsOffBetweenSegmentsAndLeavingClearsIt) {
    QQuickItem* modes = item("modes");
    QQuickItem* a = item("segment_light", modes);
    QQuickItem* b = item("segment_dark", modes);
    scene->moveMouse(a, {a->width() / 2, 14});
    EXPECT_EQ(modes->property("hoveredOption").toString(), QStringLiteral("light"));
    // Goes straight from one segment to the next. Leaving the old one and entering the new one may
    // be reported in either order; a late leave must not clear the new segment's hover.
    scene->moveMouse(b, {b->width() / 2, 14});
    EXPECT_EQ(modes->property("hoveredOption").toString(), QStringLiteral("dark"));
    // The fills are compared exactly and without a wait, so the highlight has to switch without a
    // fade.
    EXPECT_DOUBLE_EQ(item("segmentFill", b)->opacity(), 0.09);
    EXPECT_DOUBLE_EQ(item("segmentFill", a)->opacity(), 0);
    scene->moveMouse(nullptr, {415, 395});
    EXPECT_EQ(modes->property("hoveredOption").toString(), QString());
    EXPECT_DOUBLE_EQ(item("segmentFill", b)->opacity(), 0);

    // The second control has the same segment names, which is why the lookup starts from this
    // control.
    QQuickItem* disabled = item("disabledModes");
    QQuickItem* c = item("segment_light", disabled);
    scene->moveMouse(c, {c->width() / 2, 14});
    EXPECT_DOUBLE_EQ(item("segmentFill", c)->opacity(), 0) << "no hover highlight while disabled";
}

TEST_F(ControlsTest, SegmentsShareTheWidthEquallyInsideTheMargin) {
    QQuickItem* modes = item("modes");
    QQuickItem* s1 = item("segment_system", modes);
    QQuickItem* s2 = item("segment_light", modes);
    QQuickItem* s3 = item("segment_dark", modes);
    EXPECT_EQ(modes->height(), 34);
    // 34 − 2 × 3 = 28: the margin of 3 applies above and below as well.
    EXPECT_EQ(s1->height(), 28);
    EXPECT_DOUBLE_EQ(s1->width(), s2->width());
    EXPECT_DOUBLE_EQ(s2->width(), s3->width());
    const double x1 = s1->mapToItem(modes, {0, 0}).x();
    const double x2 = s2->mapToItem(modes, {0, 0}).x();
    const double x3 = s3->mapToItem(modes, {0, 0}).x();
    // With a width of 300 there are four strips of 3, two margins and two gaps, so each segment
    // gets (300 − 12) / 3 = 96. The segments start at 3, 102 and 201, and the last ends at 297.
    EXPECT_DOUBLE_EQ(x1, 3);
    EXPECT_DOUBLE_EQ(x2 - (x1 + s1->width()), 3);
    EXPECT_DOUBLE_EQ(x3 - (x2 + s2->width()), 3);
    EXPECT_DOUBLE_EQ(x3 + s3->width(), modes->width() - 3);
    EXPECT_DOUBLE_EQ(s1->mapToItem(modes, {0, 0}).y(), 3);
}

// Given no width, the control takes it from its titles: equal segments, each wide enough for the widest
// title in the selected weight, inside the margin.
TEST_F(ControlsTest, ASegmentedControlWithoutAWidthTakesItFromItsTitles) {
    // A scene of its own, without a model and without a layout that could stretch the control, so
    // the width must come from the control itself.
    auto own = QuickScene::fromText(R"(
import QtQuick
import Brevaly.Kit
Item {
    width: 400; height: 60
    PanelSegmentedControl {
        objectName: "bare"; label: "样式"; options: ["a", "b", "c"]; titles: ["经典", "玻璃", "跟随系统设置"]
        selection: "a"
    }
}
)",
                                    {}, {400, 60});
    ui::useKitModules(own->engine());
    QQuickItem* bare = support::findItem(own->root(), "bare");
    ASSERT_NE(bare, nullptr);
    QQuickItem* segments[] = {support::findItem(bare, "segment_a"), support::findItem(bare, "segment_b"),
                              support::findItem(bare, "segment_c")};
    // Measured in the weight of a selected title. In a lighter weight the result could be too
    // small, and a title would no longer fit once its segment is selected.
    QFont semibold(ui::PanelThemeAttached::fontFamily());
    semibold.setPixelSize(12);
    semibold.setWeight(static_cast<QFont::Weight>(ui::PanelThemeAttached::semibold()));
    const double widest = QFontMetricsF(semibold).horizontalAdvance(QStringLiteral("跟随系统设置"));
    for (QQuickItem* segment : segments) {
        ASSERT_NE(segment, nullptr);
        EXPECT_DOUBLE_EQ(segment->width(), segments[0]->width()) << "equal shares";
        // The 8 are air beside the text, so that it does not touch the segment's edges.
        EXPECT_GE(segment->width(), widest + 8) << "the widest title fits in every segment";
    }
    // Three segments, two gaps of 3 and a margin of 3 on either side; with segments of 96 this is
    // the 300 of the laid-out control.
    EXPECT_DOUBLE_EQ(bare->width(), 3 * segments[0]->width() + 2 * 3 + 6);
    EXPECT_DOUBLE_EQ(bare->height(), 34);
    QQuickItem* text = nullptr;
    // The title's item is found by the text it shows, among the items of the third segment.
    for (QQuickItem* i : support::allItems(segments[2]))
        if (i->property("text").toString() == QStringLiteral("跟随系统设置")) text = i;
    ASSERT_NE(text, nullptr);
    // A QML text reports itself truncated when it had to be shortened, so this catches a width
    // that is equal but too small.
    EXPECT_FALSE(text->property("truncated").toBool()) << "the longest title is shown whole";
}

TEST_F(ControlsTest, SegmentAccessibility) {
    QQuickItem* modes = item("modes");
    QAccessibleInterface* group = accessible(modes);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("外观"));
    QAccessibleInterface* selected = accessible(item("segment_system", modes));
    QAccessibleInterface* other = accessible(item("segment_light", modes));
    // The name joins the group's label and the segment's title, so a segment read on its own still
    // tells what it sets.
    EXPECT_EQ(selected->text(QAccessible::Name), QStringLiteral("外观，跟随系统"));
    EXPECT_TRUE(selected->state().selected);
    EXPECT_EQ(selected->text(QAccessible::Description), QStringLiteral("已选择"));
    EXPECT_FALSE(other->state().selected);
    EXPECT_EQ(other->text(QAccessible::Description), QStringLiteral("未选择"));
    // Pressing through accessibility takes the same path as a click, including the single write
    // counted below.
    other->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(interface().mode(), AppearanceMode::light);
    EXPECT_EQ(scene->root()->property("modeWrites").toInt(), 1);
}

TEST_F(ControlsTest, CheckBoxTargetAndToggle) {
    QQuickItem* box = item("processingBox");
    EXPECT_EQ(box->width(), 32);
    EXPECT_EQ(box->height(), 32);
    QQuickItem* drawn = item("checkboxBox", box);
    EXPECT_EQ(drawn->width(), 16);
    const bool before = model->preferences->processingEnabled;
    // The target is 32 × 32 although the box is drawn at 16, so the corner must work too.
    scene->click(box, {1, 1}); // a corner of the target, outside the drawn box
    EXPECT_EQ(model->preferences->processingEnabled, !before);
    settle();
    // The mark follows the model's value after settle, as with the switches.
    EXPECT_EQ(item("checkboxMark", box)->isVisible(), !before);
    QAccessibleInterface* a = accessible(box);
    EXPECT_EQ(a->role(), QAccessible::CheckBox);
    EXPECT_EQ(a->state().checked, !before);
    // This box shows no label, yet its text must still be what assistive technologies read.
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("应用音量"));
    QQuickItem* labelled = item("labelledBox");
    // 16 + 8 is less than box and text together need, so a greater width shows that the label
    // takes up room.
    EXPECT_GT(labelled->width(), 16 + 8);
    EXPECT_LT(labelled->height(), 32) << "with a label it takes its natural size";
}

// The check mark is the bold symbol of a 10-point font: about 10 points across, strokes of about two.
TEST_F(ControlsTest, TheCheckMarkIsBold) {
    QQuickItem* box = item("labelledBox");
    QQuickItem* mark = item("checkboxMark", box);
    EXPECT_TRUE(mark->property("bold").toBool());
    // Both weights are drawn at the same size, so the difference in ink comes from the strokes and
    // not from the scale.
    const QImage bold = ui::PanelSymbol::mask(QStringLiteral("checkmark"), {16, 16}, true);
    const QImage regular = ui::PanelSymbol::mask(QStringLiteral("checkmark"), {16, 16});
    // Ink is the sum of the alpha values, so half-covered edge pixels count by their share. The
    // span counts columns with a pixel above 128. An empty mask gives −1 − 16 + 1 = −16, which the
    // lower bound below rejects.
    const auto measure = [](const QImage& mask) {
        long ink = 0;
        int left = mask.width(), right = -1;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x) {
                const int a = mask.pixelColor(x, y).alpha();
                ink += a;
                if (a > 128) left = std::min(left, x), right = std::max(right, x);
            }
        return std::pair{ink, right - left + 1};
    };
    const auto [boldInk, boldSpan] = measure(bold);
    const auto [regularInk, regularSpan] = measure(regular);
    // Multiplied before it is divided, because 14 / 10 in whole numbers would be 1. A regular ink
    // of 1000 asks for more than 1400.
    EXPECT_GT(boldInk, regularInk * 14 / 10) << "bold strokes are heavier";
    EXPECT_GE(boldSpan, 9);
    EXPECT_LE(boldSpan, 12);
    EXPECT_GE(mark->width(), 16);
}

TEST_F(ControlsTest, SettingsGroupHeaderIsAHeadingAndRowsUseThirteenPoints) {
    QQuickItem* group = item("group");
    QQuickItem* header = item("settingsGroupHeader", group);
    QAccessibleInterface* a = accessible(header);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Heading);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("界面"));
    // The group's margins: 16 at the side and 12 at the top.
    EXPECT_EQ(header->mapToItem(group, {0, 0}), QPointF(16, 12));
    // The font size is set in pixels, so pixelSize is the value to read; a font sized in points
    // would give −1 here.
    EXPECT_EQ(item("settingsSwitchLabel", group)->property("font").value<QFont>().pixelSize(), 13);
    QQuickItem* row = item("compactRow", group);
    // The first row follows the header after a gap of 8.
    EXPECT_DOUBLE_EQ(row->mapToItem(group, {0, 0}).y(), 12 + header->height() + 8);
    // From top to bottom: margin 12, header, gap 8, two rows, margin 12. With a header of 16 and
    // rows of 34 that is 116. The rows are stacked without a gap, and the disabled one must be as
    // tall as the other.
    EXPECT_DOUBLE_EQ(group->height(), 12 + header->height() + 8 + 2 * row->height() + 12);
    EXPECT_EQ(group->width(), 300);
}

} // namespace
