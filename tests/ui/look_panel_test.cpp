// The menu-bar panel on glass: the panel window hosts its root on the tinted glass, which follows the
// model's theme and density through real model operations, the system appearance and increase contrast.
#include "look_fixture.h"
#include "platform/qt/status_bar.h"
#include "shell/menu_bar_panel.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/glass_host.h"
#include "ui/look/panel_glass_surface.h"
#include "ui/look/panel_theme_attached.h"

namespace {

using looktest::LookTest;
using support::pixel;

class PanelGlassTest : public LookTest {
  protected:
    // The order matters. The host goes first because it hands the root back to the panel's window,
    // which must still exist. The panel goes before the menu bar is reset because its anchor
    // points at a button owned there. Leaving this to the members' own destructors would be too
    // late, as they run after this body.
    ~PanelGlassTest() override {
        host.reset();
        panel.reset();
        platform::qt::SimulatedMenuBar::reset();
    }
    void open() {
        start();
        panel = std::make_unique<shell::MenuBarPanel>();
        host = std::make_unique<ui::GlassHost>(panel->quickWindow(), *panel->contentRoot(),
                                               QSizeF(shell::MenuBarPanel::kWidth, panel->requestedHeight),
                                               ui::GlassHost::Material::popover, bridge.get());
        auto& item =
            platform::qt::SimulatedMenuBar::system().statusItem(platform::qt::kSquareStatusItemLength);
        item.button().setSymbol("waveform", "Brevaly", true);
        // The anchor has to be set before the call that places the panel under it.
        panel->anchor = &item.button();
        panel->placeUnderAnchor(320);
        panel->orderFront();
        support::processQtEvents();
    }
    // The glass itself, whatever the root draws over it.
    QColor centre() { return pixel(support::grabItem(panel->quickWindow(), host->glass()), {200, 100}); }

    // Declared before the host, so that even by default the panel would outlive the host built on
    // its window and root.
    std::unique_ptr<shell::MenuBarPanel> panel;
    std::unique_ptr<ui::GlassHost> host;
};

// The steps build on each other: ocean stays set after the first change, and dark after the next,
// so moving a step changes what the later ones expect.
TEST_F(PanelGlassTest, ThePanelsGlassFollowsThemeDensityAppearanceAndContrast) {
    open();
    ui::PanelGlassSurface* glass = host->glass();
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(panel->contentRoot()->parentItem(), host->container()) << "the root sits on the glass";
    EXPECT_FALSE(panel->canBecomeMain()) << "no native glass: never main";
    EXPECT_EQ(glass->tintColor(), expectedTint(AppearanceTheme::classic, false, 0.35));
    const QColor classic = centre();

    model->setAppearanceTheme(AppearanceTheme::ocean);
    settle();
    EXPECT_EQ(glass->tintColor(), expectedTint(AppearanceTheme::ocean, false, 0.35));
    const QColor ocean = centre();
    EXPECT_NE(classic, ocean);

    // At density 1 the tint is fully opaque, so the pixel must be ocean's light background, give
    // or take one step of rounding.
    model->setPanelGlassDensity(1.0);
    settle();
    const QColor opaque = centre();
    EXPECT_TRUE(support::sameColor(opaque, ui::toQColor(0xf3f7fc), 1)) << support::describe(opaque);

    platform::qt::SystemAppearance::shared().setDark(true);
    support::processQtEvents();
    EXPECT_TRUE(support::sameColor(centre(), ui::toQColor(0x151c28), 1)) << "the dark ocean background";

    model->setPanelGlassDensity(0.2);
    settle();
    // Thin glass: the frost shows through the tint, opaque whatever lies behind the panel.
    EXPECT_TRUE(support::sameColor(centre(), glass->paintedColor(), 1)) << support::describe(centre());
    // At 0.2 the dark tint covers only about 26 %, so the colour must be clearly off the plain
    // background; the wider tolerance of 4 keeps rounding from passing as a difference.
    EXPECT_FALSE(support::sameColor(centre(), ui::toQColor(0x151c28), 4)) << support::describe(centre());
    // The density stays at 0.2, so the solid colour that follows is due to contrast alone.
    platform::qt::AccessibilityOptions::shared().setIncreaseContrast(true);
    support::processQtEvents();
    EXPECT_FALSE(glass->glassVisible());
    EXPECT_TRUE(support::sameColor(centre(), ui::toQColor(0x151c28), 1)) << "solid with increase contrast";
}

TEST_F(PanelGlassTest, DroppingTheHostGivesTheRootBackToTheWindow) {
    open();
    QQuickItem* root = panel->contentRoot();
    // The fixture's destructor resets the host again, which does nothing on an empty pointer.
    host.reset();
    EXPECT_EQ(root->parentItem(), panel->quickWindow().contentItem());
    // The theme changes after the glass is gone, so a binding or connection left behind on it
    // would have a chance to show up as a Qt warning.
    model->setAppearanceTheme(AppearanceTheme::iris);
    settle();
    EXPECT_TRUE(support::qtWarnings().empty());
}

} // namespace
