// The glass host: the tinted surface follows the model's theme and density (current value first, then
// each change), the window's appearance and the accessibility options; the plain fill without a model
// ignores both; clicks go through the surface; corners stay clear; a dropped host leaves nothing behind.
#include "look_fixture.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/glass_host.h"
#include "ui/look/panel_glass_surface.h"
#include "ui/look/panel_theme_attached.h"

#include <QSignalSpy>

namespace {

using looktest::LookTest;
using support::pixel;
using support::QuickScene;

// Hosted content: transparent but for a strip of buttons, with its own handler under everything.
const QByteArray kContent = R"(
import QtQuick
import Brevaly.Look
Item {
    property int backgroundClicks: 0
    property int buttonClicks: 0
    MouseArea { anchors.fill: parent; onClicked: parent.backgroundClicks += 1 }
    PanelActionButton { objectName: "button"; x: 40; y: 40; text: "恢复声音"; onClicked: parent.buttonClicks += 1 }
}
)";

// With a model, host() hands over bridge.get(), so the tests that use it call start() first.
class GlassTest : public LookTest {
  protected:
    // The host takes over the content but gets the bridge as a raw pointer, which the fixture
    // keeps. The size of 240 by 160 is that of the tests' scenes, so scene coordinates are also
    // coordinates on the glass. A null bridge gives the plain fill in place of the surface.
    std::unique_ptr<ui::GlassHost> host(QuickScene& scene, bool withModel) {
        auto content = scene.create(kContent);
        return std::make_unique<ui::GlassHost>(scene.window(), std::move(content), QSizeF(240, 160),
                                               ui::GlassHost::Material::popover,
                                               withModel ? bridge.get() : nullptr);
    }
};

TEST_F(GlassTest, TheSurfaceTakesTheStoredSettingsAtOnceAndFollowsEveryChange) {
    {
        // The settings are on disk before start(), and no settle() follows the building of the
        // host, so the checks on "iris" and the density hold only if the surface reads the current
        // values as it is made.
        Preferences preferences;
        AdvancedPreferences advanced;
        advanced.interface.themeID = "iris";
        advanced.interface.panelGlassDensity = 1.5;
        preferences.advanced = advanced;
        PreferencesStore(folder.path() / "settings.json").save(preferences);
    }
    start();
    QuickScene scene({240, 160});
    auto glass = host(scene, true);
    ui::PanelGlassSurface* surface = glass->glass();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(glass->fill(), nullptr);
    EXPECT_EQ(surface->theme(), "iris");
    EXPECT_DOUBLE_EQ(surface->density(), 1.0) << "1.5 is clamped";

    bridge->setAppearanceTheme("ocean");
    settle();
    EXPECT_EQ(surface->theme(), "ocean");
    bridge->setPanelGlassDensity(0.2);
    settle();
    EXPECT_DOUBLE_EQ(surface->density(), 0.2);
    // The dark flag is false here, so this counts on the fixture starting in the light appearance.
    EXPECT_EQ(surface->tintColor(), expectedTint(AppearanceTheme::ocean, false, 0.2));

    scene.show();
    // Taken before the flip and compared with the grab after it. Theme and density stay the same
    // between the two, so a difference can come only from the appearance.
    const QImage light = scene.grab();
    platform::qt::SystemAppearance::shared().setDark(true);
    support::processQtEvents();
    EXPECT_EQ(surface->tintColor(), expectedTint(AppearanceTheme::ocean, true, 0.2))
        << "a system flip re-tints";
    const QImage dark = scene.grab();
    // The point lies at mid-width, 20 down: above the button, which starts at y 40, and far from
    // the corners, so it samples bare glass.
    EXPECT_NE(pixel(light, {120, 20}), pixel(dark, {120, 20}));
}

TEST_F(GlassTest, ReduceTransparencyOrIncreaseContrastTurnTheGlassSolid) {
    start();
    QuickScene scene({240, 160});
    auto glass = host(scene, true);
    ui::PanelGlassSurface* surface = glass->glass();
    EXPECT_TRUE(surface->glassVisible());
    // The starting density must leave the tint partly transparent, or the alpha of 1.0 expected
    // below would prove no change.
    EXPECT_LT(surface->tintAlpha(), 1.0);
    auto& options = platform::qt::AccessibilityOptions::shared();
    options.setIncreaseContrast(true);
    support::processQtEvents();
    EXPECT_FALSE(surface->glassVisible());
    EXPECT_DOUBLE_EQ(surface->tintAlpha(), 1.0);
    // Kept to the end of the test, where the glass must differ from it again.
    const QColor solid = pixel(scene.grab(), {120, 20});
    EXPECT_EQ(solid.alpha(), 255);
    EXPECT_TRUE(support::sameColor(solid, ui::toQColor(0xf2f3ef), 1)) << support::describe(solid);
    // The contrast goes off before the transparency option goes on, so the next check shows that
    // the second option alone is enough to make the glass solid.
    options.setIncreaseContrast(false);
    options.setReduceTransparency(true);
    support::processQtEvents();
    EXPECT_FALSE(surface->glassVisible());
    options.setReduceTransparency(false);
    support::processQtEvents();
    EXPECT_TRUE(surface->glassVisible());
    const QColor glassAgain = pixel(scene.grab(), {120, 20});
    // Ties what the surface reports to what is on screen: paintedColor() has to be the colour
    // really grabbed.
    EXPECT_TRUE(support::sameColor(glassAgain, surface->paintedColor(), 1)) << support::describe(glassAgain);
    EXPECT_FALSE(support::sameColor(glassAgain, solid, 2)) << "the frost shows again under the tint";
}

TEST_F(GlassTest, ClicksOnTransparentPartsReachTheHostedViews) {
    start();
    QuickScene scene({240, 160});
    auto glass = host(scene, true);
    scene.show();
    QQuickItem* content = glass->content();
    // Without an item the point is in window coordinates. (200, 140) is clear of the button at
    // (40, 40), so only the MouseArea that fills the content can count the click.
    scene.click(nullptr, {200, 140});
    EXPECT_EQ(content->property("backgroundClicks").toInt(), 1) << "the surface takes no mouse input";
    QQuickItem* button = support::findItem(content, "button");
    scene.click(button, {10, 10});
    EXPECT_EQ(content->property("buttonClicks").toInt(), 1);
    // The MouseArea also lies under the button, so a count still at 1 shows that the button kept
    // the click for itself.
    EXPECT_EQ(content->property("backgroundClicks").toInt(), 1);
}

TEST_F(GlassTest, CornersOutsideTheRoundedShapeStayClear) {
    start();
    QuickScene scene({240, 160});
    auto glass = host(scene, true);
    bridge->setPanelGlassDensity(1.0);
    settle();
    const QImage image = scene.grab();
    // The first four points are the centres of the outermost pixels of a 240 by 160 image. (2, 2)
    // is further in but still outside a corner of radius 14: its distance to the centre at (14,
    // 14) is 12 times the root of 2, about 17.
    for (QPointF corner : {QPointF(0.5, 0.5), QPointF(239.5, 0.5), QPointF(0.5, 159.5), QPointF(239.5, 159.5),
                           QPointF(2, 2), QPointF(237, 157)})
        EXPECT_EQ(pixel(image, corner).alpha(), 0) << corner.x() << "," << corner.y();
    // The same y of 2 that is clear at x 2 is glass at x 14, where a corner of radius 14 ends and
    // the straight edge begins.
    EXPECT_GT(pixel(image, {14, 2}).alpha(), 0) << "the edge between the corners is glass";
    EXPECT_GT(pixel(image, {120, 80}).alpha(), 0);
}

TEST_F(GlassTest, WithoutAModelThemeAndDensityChangeNothing) {
    start();
    QuickScene scene({240, 160});
    auto plain = host(scene, false);
    ASSERT_NE(plain->fill(), nullptr);
    EXPECT_EQ(plain->glass(), nullptr);
    const QImage before = scene.grab();
    bridge->setAppearanceTheme("amber");
    bridge->setPanelGlassDensity(1.0);
    // Sets the shared selection directly as well as through the bridge, so the fill is shown to
    // ignore both ways a theme can change.
    PanelTheme::setSelected(AppearanceTheme::amber);
    settle();
    const QImage after = scene.grab();
    EXPECT_EQ(pixel(before, {120, 20}), pixel(after, {120, 20}));
    EXPECT_EQ(pixel(after, {1, 1}), pixel(after, {120, 20})) << "the plain fill has square corners";
    EXPECT_EQ(plain->fill()->material(), 6);
}

TEST_F(GlassTest, ADroppedHostStopsObservingAndPrintsNothing) {
    start();
    QuickScene scene({240, 160});
    auto glass = host(scene, true);
    // A QPointer turns null when its object is destroyed, so both can be checked after the reset
    // without touching freed memory.
    QPointer<ui::PanelGlassSurface> surface = glass->glass();
    QPointer<QQuickItem> content = glass->content();
    scene.show();
    glass.reset();
    EXPECT_TRUE(surface.isNull());
    EXPECT_TRUE(content.isNull());
    // Changes everything the surface followed while it lived. A connection left behind would act
    // on a destroyed object here or print a Qt warning, and the grab makes the window render
    // without it.
    bridge->setAppearanceTheme("emerald");
    bridge->setPanelGlassDensity(0.8);
    platform::qt::SystemAppearance::shared().setDark(true);
    settle();
    scene.grab();
    EXPECT_TRUE(support::qtWarnings().empty());
    // A second host in the same window starts afresh.
    auto again = host(scene, true);
    EXPECT_NE(again->glass(), nullptr);
}

TEST_F(GlassTest, PreviewMaterialClampsItsDensity) {
    auto scene = QuickScene::fromText(R"(
import QtQuick
import Brevaly.Look
Item {
    width: 100; height: 50
    PanelGlassMaterial { objectName: "over"; width: 50; height: 50; density: 1.5; theme: "amber" }
    PanelGlassMaterial { objectName: "nan"; x: 50; width: 50; height: 50; density: NaN; theme: "Amber" }
}
)",
                                      {}, {100, 50});
    // These surfaces are made straight from QML, with neither host nor bridge, so the limits are
    // shown to belong to the surface itself.
    auto* over = qobject_cast<ui::PanelGlassSurface*>(support::findItem(scene->root(), "over"));
    auto* nan = qobject_cast<ui::PanelGlassSurface*>(support::findItem(scene->root(), "nan"));
    ASSERT_TRUE(over && nan);
    EXPECT_DOUBLE_EQ(over->density(), 1.0);
    EXPECT_EQ(over->theme(), "amber");
    // NaN has no nearest bound to clamp to, so it becomes 0.35 instead of 0 or 1.
    EXPECT_DOUBLE_EQ(nan->density(), 0.35);
    // "Amber" differs from the accepted "amber" only in its capital, so names are matched by exact
    // case.
    EXPECT_EQ(nan->theme(), "classic") << "a theme text that names none";
    EXPECT_EQ(over->radius(), 14);
}

} // namespace
