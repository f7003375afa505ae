// The mixer's device sections for people to look at (scripts/screenshots collects them): the output and
// input cards with their rows in every theme, light and dark, plain and with increased contrast; compact;
// the protection row; a Bluetooth row connecting. The output card's border is checked in each look.
#include "look_fixture.h"
#include "panel_devices_scene.h"
#include "ui/look/appearance_palette.h"
#include "ui/panel/mixer_bridge.h"
#include "ui/panel/panel_bridge.h"

#include <memory>

namespace {

using looktest::LookTest;
using support::QuickScene;

class PanelDevicesScreenshotTest : public LookTest {
  protected:
    ~PanelDevicesScreenshotTest() override {
        scene.reset();
        mixer.reset();
        panel.reset();
    }
    void makeScene() {
        scene.reset(); // before the bridge it shows
        mixer = std::make_unique<ui::MixerBridge>(*model);
        scene = QuickScene::fromText(paneltest::kSections, {{"mixer", QVariant::fromValue(mixer.get())}},
                                     {360, 560});
        ASSERT_NE(scene->root(), nullptr);
        scene->show();
        scene->moveMouse(nullptr, {355, 555});
        settle();
    }
    // The scene cut to its content's height, saved as devices-<name>.
    QImage shoot(const std::string& name) {
        scene->grab(); // lays the column out
        const int height = static_cast<int>(scene->root()->property("contentHeight").toDouble());
        scene->window().resize(360, height);
        scene->root()->setHeight(height);
        support::processQtEvents();
        const QImage image = scene->grab();
        support::saveScreenshot(image, "devices-" + name);
        return image;
    }

    // The mixer page instead of the sections alone.
    void makeMixerScene() {
        scene.reset();
        mixer = std::make_unique<ui::MixerBridge>(*model);
        panel = std::make_unique<ui::PanelBridge>(*model);
        scene = QuickScene::fromText(
            paneltest::kMixer,
            {{"mixer", QVariant::fromValue(mixer.get())}, {"panel", QVariant::fromValue(panel.get())}},
            {360, 700});
        ASSERT_NE(scene->root(), nullptr);
        scene->show();
        scene->moveMouse(nullptr, {355, 695});
        settle();
    }

    std::unique_ptr<ui::MixerBridge> mixer;
    std::unique_ptr<ui::PanelBridge> panel;
    std::unique_ptr<QuickScene> scene;
};

TEST_F(PanelDevicesScreenshotTest, TheSectionsInEveryThemeModeAndContrast) {
    start();
    for (const support::LookVariant& look : support::everyLook()) {
        if (look.reduceTransparency) continue;
        look.apply();
        makeScene();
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
    platform::BluetoothDeviceSpec airPods = modeltest::pairedAirPods();
    airPods.connect.after = 1.5;
    airPods.connect.audioAfter = 3;
    world->bluetooth().addDevice(airPods);
    start();
    for (const DeviceBookmark& b : model->catalogEntries())
        if (b.bluetoothAddress) model->setDeviceVisible(b, false, true);
    makeScene();
    shoot("standard");
    model->updateInterface([](InterfaceSettings& i) { i.compact = true; });
    settle();
    shoot("compact");
    model->updateInterface([](InterfaceSettings& i) { i.compact = false; });
    auto& prefs = model->preferences.edit();
    if (!prefs.advanced) prefs.advanced = AdvancedPreferences();
    DisconnectProtection protection;
    protection.enabled = true;
    protection.latchedDeviceID = "audio:Gone";
    prefs.advanced->protection = protection;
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
        makeMixerScene();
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
