// The mixer's device sections for people to look at (scripts/screenshots collects them): the output and
// input cards with their rows in every theme, light and dark, plain and with increased contrast; compact;
// the protection row; a Bluetooth row connecting. The output card's border is checked in each look.
#include "panel_devices_scene.h"
#include "ui/look/appearance_palette.h"

namespace {

class PanelDevicesScreenshotTest : public paneltest::DeviceViewsTest {
  protected:
    // The scene cut to its content's height, saved as devices-<name>.
    void shoot(const std::string& name) {
        scene->grab(); // lays the column out
        const int height = static_cast<int>(scene->root()->property("contentHeight").toDouble());
        scene->window().resize(360, height);
        scene->root()->setHeight(height);
        support::processQtEvents();
        support::saveScreenshot(scene->grab(), "devices-" + name);
    }
};

TEST_F(PanelDevicesScreenshotTest, TheSectionsInEveryThemeModeAndContrast) {
    start();
    for (const support::LookVariant& look : support::everyLook()) {
        if (look.reduceTransparency) continue;
        look.apply();
        showSections();
        shoot(look.name());
        // The output card's border is the theme's output border (its secondary colour under contrast).
        const QColor border = ui::toQColor(
            PanelTheme::color(ThemeColor::outputBorder, look.theme, look.dark, look.increaseContrast));
        QQuickItem* stroke = support::findItem(scene->root(), "outputCardBorder");
        ASSERT_NE(stroke, nullptr);
        EXPECT_EQ(stroke->property("borderColor").value<QColor>(), border) << look.name();
        if (look.theme == AppearanceTheme::classic && !look.dark) {
            EXPECT_EQ(border, QColor(look.increaseContrast ? "#b5dfc9" : "#466659"));
        }
    }
}

TEST_F(PanelDevicesScreenshotTest, CompactProtectedAndConnecting) {
    addSlowAirPods();
    start();
    showBluetoothOutput();
    showSections();
    shoot("standard");
    model->updateInterface([](InterfaceSettings& i) { i.compact = true; });
    settle();
    shoot("compact");
    model->updateInterface([](InterfaceSettings& i) { i.compact = false; });
    holdOutput();
    model->toggleInputMute();
    settle();
    shoot("protected");
    for (const ui::DeviceRowState& row : mixer->output()->rowStates())
        if (row.bookmark.bluetoothAddress) mixer->output()->select(QString::fromStdString(row.bookmark.id));
    settle();
    support::LookVariant{AppearanceTheme::ocean, true}.apply();
    settle();
    shoot("connecting-ocean-dark");
}

TEST_F(PanelDevicesScreenshotTest, TheMixerPageStandardCompactAndWithProcessingOff) {
    start();
    model->toggleSolo(modeltest::kMusic);
    for (bool dark : {false, true}) {
        support::LookVariant{AppearanceTheme::classic, dark}.apply();
        showMixer();
        shoot(std::string("mixer-") + (dark ? "dark" : "light"));
    }
    model->updateInterface([](InterfaceSettings& i) { i.compact = true; });
    settle();
    shoot("mixer-compact-dark");
    model->updateInterface([](InterfaceSettings& i) { i.compact = false; });
    model->setProcessing(false);
    settle();
    shoot("mixer-off-dark");
}

} // namespace
