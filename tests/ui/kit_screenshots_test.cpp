// The kit's contact sheet for people to look at (scripts/screenshots collects it): the thirty device
// artworks and the controls in their states, in every theme, light and dark, plain, with increased
// contrast and with reduce transparency. Each picture is also checked
// for its background and for ink in every artwork cell. The sample menu and popover open over it from their
// anchors, and the picture of that part of the desktop shows them with the sheet.
#include "look_fixture.h"
#include "ui/kit/kit_modules.h"
#include "ui/kit/panel_menu.h"
#include "ui/kit/panel_popover.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/panel_theme_attached.h"

namespace {

using looktest::LookTest;
using support::QuickScene;

class KitScreenshotTest : public LookTest {
  protected:
    // The whole sheet in the look applied, its window as high as it is.
    static std::unique_ptr<QuickScene> gallery() {
        auto scene = QuickScene::fromText("import Brevaly.Kit\nKitGallery {}\n", {}, {520, 620});
        EXPECT_NE(scene->root(), nullptr);
        if (!scene->root()) return nullptr;
        ui::useKitModules(scene->engine());
        const int height = static_cast<int>(scene->root()->implicitHeight());
        scene->window().resize(520, height);
        scene->root()->setHeight(height);
        return scene;
    }
};

TEST_F(KitScreenshotTest, ContactSheetInEveryThemeModeContrastAndTransparency) {
    for (const support::LookVariant& look : support::everyLook()) {
        const AppearanceTheme theme = look.theme;
        const bool dark = look.dark;
        look.apply();
        auto scene = gallery();
        ASSERT_NE(scene, nullptr);
        const QImage image = scene->grab();
        const std::string name = "kit-" + look.name();
        support::saveScreenshot(image, name);
        const QColor background =
            ui::toQColor(PanelTheme::color(ThemeColor::background, theme, dark, look.increaseContrast));
        EXPECT_TRUE(support::sameColor(support::pixel(image, {3, 3}), background, 1)) << name;
        // Every artwork cell holds ink different from the background.
        for (int i = 0; i < 30; ++i) {
            const int x0 = 12 + (i % 6) * 83 + 23, y0 = 12 + (i / 6) * 62 + 2;
            bool ink = false;
            for (int y = y0; y < y0 + 32 && !ink; ++y)
                for (int x = x0; x < x0 + 32 && !ink; ++x)
                    ink = !support::sameColor(support::pixel(image, {double(x), double(y)}), background, 30);
            EXPECT_TRUE(ink) << name << " artwork " << i;
        }
    }
}

TEST_F(KitScreenshotTest, TheSampleMenuAndPopoverOpenOverTheContactSheet) {
    for (const support::LookVariant& look : support::everyLook()) {
        if (look.increaseContrast || look.reduceTransparency) continue;
        if (look.theme != AppearanceTheme::classic && look.theme != AppearanceTheme::iris) continue;
        look.apply();
        auto scene = gallery();
        ASSERT_NE(scene, nullptr);
        // The anchors at the sheet's foot sit on the screen.
        const QRect screen = scene->window().screen()->availableGeometry();
        scene->window().setPosition(screen.left() + 20, screen.bottom() - 40 - scene->window().height());
        scene->show();
        QMetaObject::invokeMethod(scene->root(), "showSamples");
        support::processQtEvents();
        auto* menu = scene->root()->findChild<ui::PanelMenu*>("sampleMenu");
        auto* popover = scene->root()->findChild<ui::PanelPopover*>("samplePopover");
        ASSERT_TRUE(menu && popover);
        ASSERT_TRUE(menu->isOpen() && popover->isOpen());
        QQuickWindow& menuWindow = menu->window()->quickWindow();
        QQuickWindow& popoverWindow = popover->window()->quickWindow();
        const QRectF area =
            QRectF(scene->window().geometry()).united(menuWindow.geometry()).united(popoverWindow.geometry());
        const QImage image = support::desktopPicture(area, {&scene->window(), &menuWindow, &popoverWindow});
        const std::string name = "kit-menus-" + look.name();
        support::saveScreenshot(image, name);
        // The menu's own fill where its first item is.
        const QColor background =
            ui::toQColor(PanelTheme::color(ThemeColor::background, look.theme, look.dark, false));
        const QPointF inMenu = menuWindow.geometry().topLeft() - area.topLeft() + QPointF(8, 30);
        EXPECT_TRUE(support::sameColor(support::pixel(image, inMenu), background, 1)) << name;
        menu->close();
        popover->close();
    }
}

} // namespace
