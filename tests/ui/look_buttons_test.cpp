// Cards and buttons driven by real mouse moves and presses: sizes, the colours of each state sampled from
// the pixels (active, hover, warning, disabled, pressed, on the dark card), clicks that reach their model
// operation, the whole square or the rounded rectangle as hit area, destructive over prominent.
#include "look_fixture.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/panel_theme_attached.h"

namespace {

using looktest::LookTest;
using support::over;
using support::pixel;
using support::QuickScene;
using support::sameColor;

// One window holds a button for each state under test. Only small, disabled, open and off call the
// model; the others are there for their looks. The icon buttons share one symbol, so a single
// sampling point finds the ink in each of them. The bottom strip around y 190 stays empty as a
// parking place for the pointer.
const QByteArray kButtons = R"(
import QtQuick
import Brevaly.Look
import Brevaly.Bridge
Item {
    id: root
    required property AppModelBridge model
    width: 360; height: 200
    Rectangle { anchors.fill: parent; color: PanelTheme.background }
    PanelIconButton { objectName: "small"; x: 10; y: 10; size: 20; symbol: "checkmark.circle.fill"
                      onClicked: root.model.toggleSolo("com.example.music") }
    PanelIconButton { objectName: "large"; x: 50; y: 10; size: 34; symbol: "checkmark.circle.fill" }
    PanelIconButton { objectName: "active"; x: 90; y: 10; active: true; symbol: "checkmark.circle.fill" }
    PanelIconButton { objectName: "warning"; x: 130; y: 10; warning: true; symbol: "checkmark.circle.fill" }
    PanelIconButton { objectName: "disabled"; x: 170; y: 10; enabled: false; symbol: "checkmark.circle.fill"
                      onClicked: root.model.toggleSolo("com.example.music") }
    Rectangle { objectName: "darkCard"; x: 210; y: 0; width: 150; height: 50; color: PanelTheme.outputSurface }
    PanelIconButton { objectName: "onDark"; x: 220; y: 10; darkCard: true; symbol: "checkmark.circle.fill" }
    PanelIconButton { objectName: "onDarkActive"; x: 260; y: 10; darkCard: true; active: true
                      symbol: "checkmark.circle.fill" }
    PanelIconButton { objectName: "onDarkDisabled"; x: 300; y: 10; darkCard: true; enabled: false
                      symbol: "checkmark.circle.fill" }
    PanelActionButton { objectName: "open"; x: 10; y: 80; text: "开启"; prominent: true
                        onClicked: root.model.setProcessing(true) }
    PanelActionButton { objectName: "plain"; x: 90; y: 80; text: "重试" }
    PanelActionButton { objectName: "destructive"; x: 170; y: 80; text: "删除"; prominent: true; destructive: true }
    PanelActionButton { objectName: "off"; x: 250; y: 80; text: "关闭"; prominent: true; enabled: false
                        onClicked: root.model.setProcessing(false) }
}
)";

QColor rgb(std::uint32_t v) {
    return ui::toQColor(v);
}

class ButtonsTest : public LookTest {
  protected:
    // start() has to come before the scene, because the QML requires the bridge as its model
    // property. The pointer is parked last so that the first picture of a test shows no hover.
    void SetUp() override {
        LookTest::SetUp();
        start();
        scene = QuickScene::fromText(kButtons, {{"model", QVariant::fromValue(bridge.get())}}, {360, 200});
        ASSERT_NE(scene->root(), nullptr);
        scene->show();
        scene->moveMouse(nullptr, {5, 190}); // away from every button
    }
    QQuickItem* item(const char* name) {
        QQuickItem* i = support::findItem(scene->root(), name);
        EXPECT_NE(i, nullptr) << name;
        return i;
    }
    // The button's background (top middle, clear of the icon) and its icon's ink (inside the disc, clear of
    // the check), in the window's picture.
    QColor backgroundOf(const QImage& image, QQuickItem* button) {
        // mapToScene turns the button's own coordinates into window coordinates, which the picture
        // uses. For small, at (10, 10) and 28 wide, the point (14, 3) becomes (24, 13).
        return pixel(image, button->mapToScene({button->width() / 2, 3}));
    }
    QColor inkOf(const QImage& image, QQuickItem* button) {
        // Five above the centre: for small, (14, 9) in the button and (24, 19) in the window.
        return pixel(image, button->mapToScene({button->width() / 2, button->height() / 2 - 5}));
    }
    // Buttons in the light palette of the classic theme.
    const QColor backdrop = rgb(0xf2f3ef);
    // The fill of the darkCard rectangle behind the three onDark buttons. Their translucent
    // colours are blended over this, not over backdrop.
    const QColor darkBackdrop = rgb(0x142d28);
    // Being a member of the derived fixture, the scene is destroyed before the base destructor
    // resets the bridge and model that its QML refers to.
    std::unique_ptr<QuickScene> scene;
};

TEST_F(ButtonsTest, IconButtonsAreAtLeast28Square) {
    // The QML asks for 20 here and gets the minimum of 28, while the 34 of large is above the
    // minimum and is kept.
    EXPECT_EQ(item("small")->width(), 28);
    EXPECT_EQ(item("small")->height(), 28);
    EXPECT_EQ(item("large")->width(), 34);
    EXPECT_EQ(item("large")->height(), 34);
    EXPECT_GE(item("open")->height(), 28);
}

TEST_F(ButtonsTest, IconButtonStatesByPixel) {
    EXPECT_DOUBLE_EQ(item("disabled")->opacity(), 0.48);
    EXPECT_DOUBLE_EQ(item("small")->opacity(), 1.0);
    QImage image = scene->grab();
    struct Case {
        const char* name;
        QColor background;
        QColor ink;
    };
    // Translucent states are expected as blends over what lies behind them. For the disabled ink,
    // red 83 at 0.48 over 242 is 83 × 0.48 + 242 × 0.52, about 166.
    const Case cases[] = {
        {"small", backdrop, rgb(0x53655e)},                          // inactive: clear, secondary text
        {"active", rgb(0xe5f0e9), rgb(0x286b60)},                    // accent on the accent surface
        {"warning", backdrop, rgb(0x53655e)},                        // warning alone changes nothing
        {"disabled", backdrop, over(rgb(0x53655e), 0.48, backdrop)}, // the control at 0.48
        {"onDark", over(rgb(0xf3f8f5), 0.09, darkBackdrop), rgb(0xf3f8f5)},
        {"onDarkActive", rgb(0xb5dfc9), rgb(0x142d28)}, // output surface on output secondary
        // Opacity applies to each part: the background at 0.09 × 0.48, the ink at 0.48 over it.
        {"onDarkDisabled", over(rgb(0xf3f8f5), 0.09 * 0.48, darkBackdrop),
         over(rgb(0xf3f8f5), 0.48, over(rgb(0xf3f8f5), 0.09 * 0.48, darkBackdrop))},
    };
    for (const Case& c : cases) {
        QQuickItem* button = item(c.name);
        EXPECT_TRUE(sameColor(backgroundOf(image, button), c.background, 4))
            << c.name << " background " << support::describe(backgroundOf(image, button)) << " expected "
            << support::describe(c.background);
        EXPECT_TRUE(sameColor(inkOf(image, button), c.ink, 4))
            << c.name << " ink " << support::describe(inkOf(image, button)) << " expected "
            << support::describe(c.ink);
    }
}

TEST_F(ButtonsTest, HoverHighlightsAtOnceAndLeavesWithThePointer) {
    struct Case {
        const char* name;
        QColor background; // under the pointer
        QColor ink;
    };
    // The warning button looks like small until the pointer is over it, so its own colours appear
    // only in this table. On the dark card hovering doubles the background's alpha from 0.09 to
    // 0.18, and a disabled button there still gets it, dimmed to 0.18 × 0.48.
    const Case cases[] = {
        {"small", rgb(0xe5f0e9), rgb(0x286b60)},
        {"warning", rgb(0xfcedee), rgb(0xb32635)},
        // Disabled: no hover background on a light card, but the hover colour (dimmed) on the icon.
        {"disabled", backdrop, over(rgb(0x286b60), 0.48, backdrop)},
        {"onDark", over(rgb(0xf3f8f5), 0.18, darkBackdrop), rgb(0xf3f8f5)},
        {"onDarkDisabled", over(rgb(0xf3f8f5), 0.18 * 0.48, darkBackdrop),
         over(rgb(0xf3f8f5), 0.48, over(rgb(0xf3f8f5), 0.18 * 0.48, darkBackdrop))},
    };
    for (const Case& c : cases) {
        QQuickItem* button = item(c.name);
        // The point is near the lower left corner, away from the icon, so the hover has to come
        // from the whole square.
        scene->moveMouse(button, {4, 24});
        QImage hovered = scene->grab();
        EXPECT_TRUE(sameColor(backgroundOf(hovered, button), c.background, 4))
            << c.name << " hovered background " << support::describe(backgroundOf(hovered, button));
        EXPECT_TRUE(sameColor(inkOf(hovered, button), c.ink, 4))
            << c.name << " hovered ink " << support::describe(inkOf(hovered, button));
        // Parking the pointer again ends this hover before the next button is tried.
        scene->moveMouse(nullptr, {5, 190});
        EXPECT_FALSE(button->property("hovered").toBool()) << c.name;
    }
    QQuickItem* small = item("small");
    scene->moveMouse(small, {10, 10});
    // Unlike the moves above, this takes the pointer out of the window altogether, so no new
    // position inside it could end the hover.
    scene->leave();
    EXPECT_FALSE(small->property("hovered").toBool()) << "leaving the window ends the hover";
    EXPECT_TRUE(sameColor(backgroundOf(scene->grab(), small), backdrop, 4));
}

TEST_F(ButtonsTest, PressedLooksAndClicksReachTheModel) {
    QQuickItem* small = item("small");
    // The move comes first because the expected colour is the hover background dimmed by the
    // press; the unhovered button has a clear background.
    scene->moveMouse(small, {1, 1});
    scene->press(small, {1, 1});
    EXPECT_DOUBLE_EQ(small->opacity(), 0.66);
    // Pressed and hovered: the accent surface at 0.66.
    EXPECT_TRUE(sameColor(backgroundOf(scene->grab(), small), over(rgb(0xe5f0e9), 0.66, backdrop), 4));
    scene->release(small, {1, 1});
    // The click changes the model at once, but the bridge follows only after the model's turn and
    // the Qt turn behind it.
    settle();
    EXPECT_EQ(bridge->soloAppID(), modeltest::kMusic) << "a click in the square's corner counts";
    EXPECT_DOUBLE_EQ(small->opacity(), 1.0);

    // This button's handler toggles solo for the same application, so a click that got through
    // would show as a changed soloAppID.
    scene->click(item("disabled"), {14, 14});
    settle();
    EXPECT_EQ(bridge->soloAppID(), modeltest::kMusic) << "a disabled button does nothing";

    // Processing is on after start(), so it is switched off first; otherwise the click on open
    // would change nothing that could be seen.
    model->setProcessing(false);
    settle();
    QQuickItem* open = item("open");
    scene->press(open, {open->width() / 2, 14});
    EXPECT_DOUBLE_EQ(open->opacity(), 0.7);
    scene->release(open, {open->width() / 2, 14});
    settle();
    EXPECT_TRUE(bridge->processingEnabled());
    EXPECT_TRUE(model->preferences->processingEnabled);
}

TEST_F(ButtonsTest, ActionButtonHitAreaIsItsRoundedRectangle) {
    model->setProcessing(false);
    settle();
    ASSERT_FALSE(bridge->processingEnabled());
    QQuickItem* open = item("open");
    // The corner's circle has its centre at (8, 8). This point is 7.5 away on both axes, about
    // 10.6 in all, so it lies outside the radius of 8 though inside the bounding box.
    scene->click(open, {0.5, 0.5});
    settle();
    EXPECT_FALSE(bridge->processingEnabled()) << "outside the radius-8 corner";
    // At y 14 the point is below the top corner's curve, so x 4 is inside the shape. The same
    // button reacting here shows that the first click missed because of its position.
    scene->click(open, {4, 14});
    settle();
    EXPECT_TRUE(bridge->processingEnabled());
}

TEST_F(ButtonsTest, ActionButtonColoursDestructiveOverProminentAndTheDisabledLook) {
    QImage image = scene->grab();
    // Samples near the left edge at half height, where the rounded corners no longer cut in and
    // the centred label is not reached.
    auto fillOf = [&](const char* name) {
        QQuickItem* b = item(name);
        return pixel(image, b->mapToScene({5, b->height() / 2}));
    };
    EXPECT_TRUE(sameColor(fillOf("open"), rgb(0x286b60), 3)) << support::describe(fillOf("open"));
    EXPECT_TRUE(sameColor(fillOf("plain"), rgb(0xe5f0e9), 3));
    EXPECT_TRUE(sameColor(fillOf("destructive"), rgb(0xfcedee), 3))
        << support::describe(fillOf("destructive"));
    // The fill's own alpha of 0.45 is multiplied by the disabled opacity of 0.65, which leaves
    // about 0.29 over the backdrop.
    EXPECT_TRUE(sameColor(fillOf("off"), over(rgb(0xe6ebe6), 0.45 * 0.65, backdrop), 3))
        << support::describe(fillOf("off"));
    EXPECT_DOUBLE_EQ(item("off")->opacity(), 0.65);
    // These read the property, not pixels, so the disabled button's colour is expected without its
    // opacity.
    EXPECT_EQ(item("destructive")->property("textColor").value<QColor>(), rgb(0xb32635));
    EXPECT_EQ(item("open")->property("textColor").value<QColor>(), rgb(0xf2f3ef)) << "window-coloured text";
    EXPECT_EQ(item("off")->property("textColor").value<QColor>(), rgb(0x53655e));
    // The handler of off would set processing to false, so the click below proves something only
    // while processing is on.
    ASSERT_TRUE(model->preferences->processingEnabled);
    scene->click(item("off"), {10, 14});
    settle();
    EXPECT_TRUE(model->preferences->processingEnabled) << "a disabled action button does nothing";
}

TEST_F(ButtonsTest, ACardShowsTheCardColourWithABorderInsideItsEdge) {
    auto card = QuickScene::fromText(R"(
import QtQuick
import Brevaly.Look
Item {
    width: 120; height: 60
    Rectangle { anchors.fill: parent; color: "black" }
    PanelCard { objectName: "card"; x: 10; y: 10; width: 100; height: 40; radius: 14 }
}
)",
                                     {}, {120, 60});
    QImage image = card->grab();
    // The centre of the card. White at 0.68 over black gives about 173 in each channel, so the
    // black backdrop makes the translucency measurable.
    EXPECT_TRUE(sameColor(pixel(image, {60, 30}), over(rgb(0xffffff), 0.68, Qt::black), 3))
        << support::describe(pixel(image, {60, 30}));
    // The border lies inside the edge: the pixel row just inside the top edge is tinted by it, the one
    // just outside is the backdrop.
    const QColor inside = pixel(image, {60, 10.2});
    EXPECT_FALSE(sameColor(inside, over(rgb(0xffffff), 0.68, Qt::black), 3)) << support::describe(inside);
    EXPECT_TRUE(sameColor(pixel(image, {60, 9}), QColor(Qt::black), 2));
    // This is (1, 1) inside the card, about 18.4 from the corner circle's centre at (14, 14) and
    // so beyond the radius of 14. The wider tolerance allows for some edge smoothing.
    EXPECT_TRUE(sameColor(pixel(image, {11, 11}), QColor(Qt::black), 30)) << "rounded corner";
}

} // namespace
