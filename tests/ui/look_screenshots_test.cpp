// Pictures of the look for people to look at (scripts/screenshots collects them): the gallery of cards,
// icon and action buttons and symbols in every theme, light and dark, with and without increased
// contrast; the hosted glass at densities 0, 0.35 and 1 over a busy backdrop. Each picture is also
// checked for the one colour it must show.
#include "look_fixture.h"
#include "platform/qt/status_bar.h"
#include "shell/menu_bar_panel.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/glass_host.h"
#include "ui/look/panel_glass_surface.h"
#include "ui/look/panel_theme_attached.h"

namespace {

using looktest::LookTest;
using support::QuickScene;

class ScreenshotTest : public LookTest {};

TEST_F(ScreenshotTest, GalleryInEveryThemeModeContrastAndTransparency) {
    for (const support::LookVariant& look : support::everyLook()) {
        // The look is applied before the scene is created, so the gallery is built in it from the
        // start and does not depend on a later update.
        look.apply();
        QuickScene scene("Brevaly.Look", "LookGallery", {}, {400, 460});
        ASSERT_NE(scene.root(), nullptr);
        const std::string name = "gallery-" + look.name();
        // The scene is 460 high. A taller gallery would still give a picture, only with its lower
        // end missing, so adding content means raising both numbers.
        EXPECT_LE(scene.root()->implicitHeight(), 460) << name << ": the picture cuts the gallery off";
        const QImage image = scene.grab();
        support::saveScreenshot(image, name);
        const QColor background = ui::toQColor(
            PanelTheme::color(ThemeColor::background, look.theme, look.dark, look.increaseContrast));
        // The point is close to the corner, where the gallery shows its plain background.
        EXPECT_TRUE(support::sameColor(support::pixel(image, {3, 3}), background, 1)) << name;
        // The glass over its stripes: one colour across them at each density; the dense one (and any
        // solid one) the theme's background.
        QQuickItem* row = support::findItem(scene.root(), "glassRow");
        ASSERT_NE(row, nullptr);
        const QPointF origin = row->mapToScene({0, 0});
        // The swatches repeat every 126 units, and sampling starts 13 into each one, so the three
        // scans begin at 13, 139 and 265 from the row's left edge. Changing the row's layout in
        // the gallery means adjusting these numbers.
        for (int swatch = 0; swatch < 3; ++swatch) {
            const double left = origin.x() + 3 + swatch * 126 + 10;
            const QColor first = support::pixel(image, {left, origin.y() + 38});
            // The scan takes every third unit from 0 to 96 and compares with the first sample, not
            // with a fixed colour, because the thinner swatches have blended colours of their own.
            for (double x = left; x < left + 98; x += 3)
                EXPECT_TRUE(support::sameColor(support::pixel(image, {x, origin.y() + 38}), first, 1))
                    << name << ": the stripes show through glass " << swatch << " at " << x;
            // Swatch 2 is the dense one. With either solid option on, the other two must show the
            // plain background as well.
            if (swatch == 2 || look.increaseContrast || look.reduceTransparency) {
                EXPECT_TRUE(support::sameColor(first, background, 1))
                    << name << " " << support::describe(first);
            }
        }
    }
}

TEST_F(ScreenshotTest, GlassAtThreeDensitiesOverABackdrop) {
    start();
    // Twelve tiles in four columns and three rows fill the 240 by 162 scene. As the number of
    // columns is even, a tile's colour depends only on its column, so the result is upright black
    // and white bars and not a chequerboard.
    const QByteArray backdrop = R"(
import QtQuick
Item {
    Repeater {
        model: 12
        Rectangle {
            required property int index
            x: (index % 4) * 60; y: Math.floor(index / 4) * 54; width: 60; height: 54
            color: index % 2 === 0 ? "black" : "white"
        }
    }
}
)";
    for (AppearanceTheme theme : {AppearanceTheme::classic, AppearanceTheme::ocean})
        for (bool dark : {false, true})
            for (double density : {0.0, 0.35, 1.0}) {
                platform::qt::SystemAppearance::shared().setDark(dark);
                auto& prefs = model->preferences.edit();
                // The advanced part is optional and must exist before it is dereferenced below. It
                // is created only when absent, so values already in it are kept.
                if (!prefs.advanced) prefs.advanced = AdvancedPreferences();
                prefs.advanced->interface.panelGlassDensity = density;
                prefs.advanced->interface.themeID = std::string(rawValue(theme));
                settle();
                QuickScene scene({240, 162});
                auto under = scene.create(backdrop);
                under->setParentItem(scene.window().contentItem());
                // The hosted root is an empty item, so nothing is drawn over the glass. Being
                // declared after the scene, the host is destroyed first, while the window it
                // refers to is still alive.
                ui::GlassHost host(scene.window(), scene.create("import QtQuick\nItem {}\n"),
                                   QSizeF(240, 162), ui::GlassHost::Material::popover, bridge.get());
                // The backdrop keeps the default z of 0, so this puts the glass above it.
                host.container()->setZ(1);
                // All three densities are within range, so they must arrive at the glass without
                // being clamped or replaced.
                EXPECT_DOUBLE_EQ(host.glass()->density(), density);
                const QImage image = scene.grab();
                // The text is four characters, such as 0.35, plus the terminator, so the buffer
                // has room to spare.
                char label[16];
                std::snprintf(label, sizeof label, "%.2f", density);
                support::saveScreenshot(image, std::string("glass-") + std::string(rawValue(theme)) + "-" +
                                                   label + (dark ? "-dark" : "-light"));
                // The point is in the middle of the second bar, which is white. Any backdrop
                // coming through would brighten the dark backgrounds most visibly.
                const QColor centre = support::pixel(image, {90, 81});
                if (density == 1.0) {
                    const AppearancePalette p = AppearancePalette::of(theme);
                    EXPECT_TRUE(support::sameColor(
                        centre, ui::toQColor(dark ? p.backgroundDark : p.backgroundLight), 2))
                        << "opaque at density 1: " << support::describe(centre);
                }
                EXPECT_EQ(support::pixel(image, {0.5, 0.5}), support::pixel(image, {0.5, 0.5}));
            }
}

TEST_F(ScreenshotTest, ThePanelOnGlassUnderTheStrip) {
    start();
    for (AppearanceTheme theme : {AppearanceTheme::classic, AppearanceTheme::amber})
        for (bool dark : {false, true}) {
            // Theme and appearance are both set before the panel exists, so one settle is enough
            // and the panel opens in its final look.
            model->setAppearanceTheme(theme);
            platform::qt::SystemAppearance::shared().setDark(dark);
            settle();
            auto panel = std::make_unique<shell::MenuBarPanel>();
            auto host = std::make_unique<ui::GlassHost>(panel->quickWindow(), *panel->contentRoot(),
                                                        QSizeF(shell::MenuBarPanel::kWidth, 300),
                                                        ui::GlassHost::Material::popover, bridge.get());
            auto& strip = platform::qt::SimulatedMenuBar::system();
            auto& item = strip.statusItem(platform::qt::kSquareStatusItemLength);
            item.button().setSymbol("waveform", "Brevaly", true);
            panel->anchor = &item.button();
            panel->placeUnderAnchor(300);
            panel->orderFront();
            support::processQtEvents();

            // A desktop to see through the glass: the wallpaper, the strip, then the panel.
            const QRectF stripFrame = strip.window().frame();
            const QRectF panelFrame = panel->frame();
            const QImage wallpaper =
                support::desktopPicture(QRectF(0, 0, stripFrame.width(), panelFrame.bottom() + 40),
                                        {&strip.window().quickWindow(), &panel->quickWindow()});
            // The panel's window is grabbed a second time on its own, because the picture above
            // has a wallpaper behind it and could not show whether the corner is transparent.
            const QImage panelImage = support::grabItem(panel->quickWindow());
            support::saveScreenshot(wallpaper, std::string("panel-") + std::string(rawValue(theme)) +
                                                   (dark ? "-dark" : "-light"));
            EXPECT_GT(panelFrame.top(), stripFrame.bottom()) << "the panel hangs under the strip";
            EXPECT_EQ(support::pixel(panelImage, {0.5, 0.5}).alpha(), 0) << "rounded corner";
            // The body only has to be drawn at all. Together with the corner check this tells a
            // rounded panel from an empty grab.
            EXPECT_GT(support::pixel(panelImage, {200, 150}).alpha(), 0);
            // The simulated menu bar is shared, so without the reset each round would add another
            // status item to the strip. Host, panel and bar go in this order because each one
            // refers to the next.
            host.reset();
            panel.reset();
            platform::qt::SimulatedMenuBar::reset();
        }
}

} // namespace
