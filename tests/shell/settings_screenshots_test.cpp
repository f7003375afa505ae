// Pictures of the settings window for people to look at (scripts/screenshots collects them): each section,
// light and dark, in two themes, with the error banner and the connection notice on the general page. Each
// picture is also checked for what a broken one would lack: its size and the sidebar's selected button in
// the theme's accent.
#include "delegate_fixture.h"
#include "model/panel_theme.h"
#include "platform/qt/screens.h"
#include "platform/qt/system_appearance.h"
#include "support/qt_scene.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/panel_theme_attached.h"
#include "ui/settings/settings_window_controller.h"

#include <gtest/gtest.h>

namespace {

using support::describe;
using support::pixel;
using support::sameColor;

class SettingsScreenshotTest : public shelltest::LaunchedDelegateFixture {
  protected:
    SettingsScreenshotTest() : LaunchedDelegateFixture("settings-screenshots") {}
};

TEST_F(SettingsScreenshotTest, EverySectionLightAndDarkInTwoThemesWithTheBannerAndNotice) {
    delegate->openSettingsClosure()(ui::SettingsSection::general, ui::DeviceSettingsTab::favorites);
    support::settle(time);
    ui::SettingsWindowController& controller = *delegate->settingsController;
    QQuickWindow& window = controller.window()->quickWindow();
    const QStringList names{"general", "appearance", "devices", "scenes", "shortcuts", "calls"};
    for (const char* theme : {"classic", "iris"}) {
        delegate->model->setAppearanceTheme(theme == std::string("classic") ? AppearanceTheme::classic
                                                                            : AppearanceTheme::iris);
        for (bool dark : {false, true}) {
            platform::qt::SystemAppearance::shared().setDark(dark);
            for (int section = 0; section < names.size(); ++section) {
                const bool notices = section == 0;
                delegate->model->errorMessage =
                    notices ? std::optional<std::string>("修改开机启动失败：操作不被允许") : std::nullopt;
                DeviceConnectionNotice notice;
                notice.deviceName = "AirPods Pro";
                notice.detail = "IOReturn 4";
                delegate->model->deviceConnectionNotice =
                    notices ? std::optional<DeviceConnectionNotice>(notice) : std::nullopt;
                controller.navigator().selectSection(section);
                support::settle(time);
                const QImage picture = support::grabItem(window);
                const std::string name =
                    "settings-" + names[section].toStdString() + "-" + theme + (dark ? "-dark" : "-light");
                support::saveScreenshot(picture, name);
                SCOPED_TRACE(name);
                EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(770, 650));
                // The selected sidebar button is filled with the theme's accent.
                QQuickItem* button =
                    support::findItem(controller.root(), QStringLiteral("sidebarButton_%1").arg(section));
                ASSERT_NE(button, nullptr);
                const QPointF probe = button->mapToScene(QPointF(button->width() - 12, button->height() / 2));
                const QColor accent = ui::toQColor(PanelTheme::color(
                    ThemeColor::accent,
                    theme == std::string("classic") ? AppearanceTheme::classic : AppearanceTheme::iris, dark,
                    false));
                EXPECT_TRUE(sameColor(pixel(picture, probe), accent, 8))
                    << describe(pixel(picture, probe)) << " vs " << describe(accent);
            }
        }
    }
    platform::qt::SystemAppearance::shared().setDark(false);

    // The lower part of the appearance page: the main panel's switches and the volume display's menus.
    controller.navigator().selectSection(1);
    support::settle(time);
    QQuickItem* scroller = support::findItem(controller.root(), QStringLiteral("settingsPageScroller"));
    ASSERT_NE(scroller, nullptr);
    scroller->setProperty("contentY", scroller->property("contentHeight").toDouble() - scroller->height());
    support::settle(time);
    support::saveScreenshot(support::grabItem(window), "settings-appearance-lower-iris-light");
    QQuickItem* menu = support::findItem(controller.root(), QStringLiteral("hudPositionRow"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
}

} // namespace
