// The mixer page with the real mouse over a running model: its device sections (the current output never
// repeated, dividers between rows only, the input section gone with inputs hidden, the placeholder), the
// end-solo button and the hint's "开启".
#include "look_fixture.h"
#include "panel_devices_scene.h"
#include "ui/panel/mixer_bridge.h"
#include "ui/panel/panel_bridge.h"

#include <QPointer>
#include <memory>

namespace {

using looktest::LookTest;
using paneltest::kMixer;
using support::QuickScene;

class PanelMixerViewTest : public LookTest {
  protected:
    ~PanelMixerViewTest() override {
        scene.reset();
        mixer.reset();
        panel.reset();
    }
    void startScene() {
        if (!model) start();
        mixer = std::make_unique<ui::MixerBridge>(*model);
        panel = std::make_unique<ui::PanelBridge>(*model);
        scene = QuickScene::fromText(
            kMixer,
            {{"mixer", QVariant::fromValue(mixer.get())}, {"panel", QVariant::fromValue(panel.get())}},
            {360, 700});
        ASSERT_NE(scene->root(), nullptr);
        scene->show();
        scene->moveMouse(nullptr, {355, 695});
        settle();
    }
    QQuickItem* item(const QString& name, const QString& under = {}) const {
        QQuickItem* from = under.isEmpty() ? scene->root() : support::findItem(scene->root(), under);
        QQuickItem* found = from ? support::findItem(from, name) : nullptr;
        EXPECT_NE(found, nullptr) << name.toStdString() << " in " << under.toStdString();
        return found;
    }
    // The visible items of that name under the named one.
    int visibleCount(const QString& name, const QString& under) const {
        int n = 0;
        for (QQuickItem* i : support::allItems(support::findItem(scene->root(), under)))
            if (i->objectName() == name && i->isVisible()) ++n;
        return n;
    }
    int rowsNamed(const QString& prefix, const QString& under) const {
        int n = 0;
        for (QQuickItem* i : support::allItems(support::findItem(scene->root(), under)))
            if (i->objectName().startsWith(prefix) && i->isVisible()) ++n;
        return n;
    }
    void click(QQuickItem* i) { scene->click(i, {i->width() / 2, i->height() / 2}); }

    std::unique_ptr<ui::MixerBridge> mixer;
    std::unique_ptr<ui::PanelBridge> panel;
    std::unique_ptr<QuickScene> scene;
};

TEST_F(PanelMixerViewTest, TheDeviceSectionsShowTheCurrentDeviceOnceWithDividersBetweenRows) {
    platform::BluetoothDeviceSpec airPods = modeltest::pairedAirPods();
    world->bluetooth().addDevice(airPods);
    start();
    for (const DeviceBookmark& b : model->catalogEntries())
        if (b.bluetoothAddress) model->setDeviceVisible(b, false, true);
    startScene();
    EXPECT_EQ(support::findItem(item("outputDevices"), "sectionRow-audio:BuiltInSpeakers"), nullptr)
        << "the card's device";
    const int rows = rowsNamed("sectionRow-", "outputDevices");
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(visibleCount("rowDivider", "outputDevices"), rows - 1);
    EXPECT_EQ(visibleCount("rowDivider", "inputDevices"), rowsNamed("sectionRow-", "inputDevices") - 1);
    EXPECT_TRUE(item("inputDevices")->isVisible());

    model->updateInterface([](InterfaceSettings& i) { i.showInput = false; });
    settle();
    EXPECT_FALSE(item("inputDevices")->isVisible());
    // The applications follow the output section at once.
    scene->grab();
    EXPECT_NEAR(item("applications")->y(), item("outputDevices")->height() + 12, 0.5);
}

TEST_F(PanelMixerViewTest, WithoutACurrentDeviceThePlaceholderOpensTheManager) {
    start();
    // The catalog without the built-in speakers: no remembered device resolves to the default.
    auto& devices = model->preferences.edit().deviceList->devices;
    std::erase_if(devices, [](const DeviceBookmark& b) { return b.id == "audio:BuiltInSpeakers"; });
    settle();
    startScene();
    ASSERT_FALSE(mixer->output()->hasCard());
    QQuickItem* placeholder = item("sectionPlaceholder", "outputDevices");
    ASSERT_TRUE(placeholder && placeholder->isVisible());
    click(item("placeholderManage", "outputDevices"));
    EXPECT_EQ(scene->root()->property("managed").toInt(), 1);
}

TEST_F(PanelMixerViewTest, EndSoloAndEnableProcessing) {
    start();
    model->toggleSolo(modeltest::kMusic);
    startScene();
    QPointer<QQuickItem> endSolo = item("endSolo");
    ASSERT_TRUE(endSolo && endSolo->isVisible());
    click(endSolo);
    EXPECT_FALSE(model->soloAppID.get());
    settle();
    EXPECT_FALSE(endSolo && endSolo->isVisible());

    model->setProcessing(false);
    settle();
    QQuickItem* hint = item("appsHint");
    ASSERT_TRUE(hint->isVisible());
    QQuickItem* enable = item("enableProcessing");
    ASSERT_TRUE(enable->isVisible());
    EXPECT_EQ(enable->property("help").toString(), "开启独立控制应用音量，恢复已保存的配置");
    click(enable);
    EXPECT_TRUE(model->preferences->processingEnabled);
    EXPECT_TRUE(store->load().processingEnabled) << "saved";
    settle();
    EXPECT_FALSE(hint->isVisible());
}

} // namespace
