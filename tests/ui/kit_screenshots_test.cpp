// The kit's contact sheet for people to look at (scripts/screenshots collects it): the thirty device
// artworks and the controls in their states, in every theme, light and dark, plain, with increased
// contrast and with reduce transparency. Each picture is also checked
// for its background and for ink in every artwork cell.
#include "look_fixture.h"
#include "ui/kit/kit_modules.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/panel_theme_attached.h"

namespace {

using looktest::LookTest;
using support::QuickScene;

class KitScreenshotTest : public LookTest {};

TEST_F(KitScreenshotTest, ContactSheetInEveryThemeModeContrastAndTransparency) {
    for (const support::LookVariant& look : support::everyLook()) {
        const AppearanceTheme theme = look.theme;
        const bool dark = look.dark;
        look.apply();
        auto scene = QuickScene::fromText("import Brevaly.Kit\nKitGallery {}\n", {}, {520, 620});
        ASSERT_NE(scene->root(), nullptr);
        ui::useKitModules(scene->engine());
        scene->window().resize(520, static_cast<int>(scene->root()->implicitHeight()));
        scene->root()->setHeight(scene->root()->implicitHeight());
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

} // namespace
