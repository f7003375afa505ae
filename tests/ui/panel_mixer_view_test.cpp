// The mixer page with the real mouse over a running model: its device sections (the current output never
// repeated, dividers between rows only, the input section gone with inputs hidden, the placeholder), the
// end-solo button and the hint's "开启".
#include "panel_devices_scene.h"

#include <QFont>
#include <QPointer>
#include <QSignalSpy>

namespace {

constexpr const char* kHeadsetID = "audio:USB-Headset";

class PanelMixerViewTest : public paneltest::DeviceViewsTest {
  protected:
    // The visible items under the named one whose name starts with `prefix`.
    int visibleCount(const QString& prefix, const QString& under) const {
        int n = 0;
        for (QQuickItem* i : support::allItems(support::findItem(scene->root(), under)))
            if (i->objectName().startsWith(prefix) && i->isVisible()) ++n;
        return n;
    }
};

TEST_F(PanelMixerViewTest, TheDeviceSectionsShowTheCurrentDeviceOnceWithDividersBetweenRows) {
    addSlowAirPods();
    start();
    showBluetoothOutput();
    showMixer();
    EXPECT_EQ(support::findItem(item("outputDevices"), "sectionRow-audio:BuiltInSpeakers"), nullptr)
        << "the card's device";
    const int rows = visibleCount("sectionRow-", "outputDevices");
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(visibleCount("rowDivider", "outputDevices"), rows - 1);
    EXPECT_EQ(visibleCount("rowDivider", "inputDevices"), visibleCount("sectionRow-", "inputDevices") - 1);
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
    showMixer();
    ASSERT_FALSE(mixer->output()->hasCard());
    QQuickItem* placeholder = item("sectionPlaceholder", "outputDevices");
    ASSERT_TRUE(placeholder && placeholder->isVisible());
    click(item("placeholderManage", "outputDevices"));
    EXPECT_EQ(scene->root()->property("managed").toInt(), 1);
}

TEST_F(PanelMixerViewTest, EndSoloAndEnableProcessing) {
    start();
    model->toggleSolo(modeltest::kMusic);
    showMixer();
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
    // The rows are back, in the model's order, a divider between two.
    const int rows = visibleCount("appRow-", "appRows");
    EXPECT_EQ(rows, static_cast<int>(model->visibleApps().size()));
    EXPECT_EQ(visibleCount("appRowDivider", "appRows"), rows - 1);
}

TEST_F(PanelMixerViewTest, AnApplicationsIdentityAsksForItsPage) {
    start();
    showMixer();
    QQuickItem* row = item("appRow-" + QString(modeltest::kMusic));
    ASSERT_NE(row, nullptr);
    QQuickItem* found = nullptr;
    QMetaObject::invokeMethod(item("mixerView"), "row", Q_RETURN_ARG(QQuickItem*, found),
                              Q_ARG(QString, QString(modeltest::kMusic)));
    EXPECT_EQ(found, row) << "the scroll target";
    QSignalSpy opened(item("mixerView"), SIGNAL(openApp(QString)));
    click(item("appIdentity", "appRow-" + QString(modeltest::kMusic)));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][0].toString(), modeltest::kMusic);
}

TEST_F(PanelMixerViewTest, CompactModeTightensThePageTheTitleRowAndTheDeviceRows) {
    struct Sizes {
        bool compact;
        double sectionSpacing, titleHeight, rowInset;
    };
    for (const Sizes& expected : {Sizes{false, 12, 28, 3}, Sizes{true, 7, 22, 1}}) {
        SCOPED_TRACE(expected.compact ? "compact" : "standard");
        if (!scene) showMixer();
        const bool compact = expected.compact;
        model->updateInterface([compact](InterfaceSettings& i) { i.compact = compact; });
        settle();
        scene->grab();
        QQuickItem* output = item("outputDevices");
        QQuickItem* input = item("inputDevices");
        EXPECT_NEAR(input->y() - (output->y() + output->height()), expected.sectionSpacing, 0.5);
        // No solo: the title row stands at its least height.
        const QList<QQuickItem*> applications = item("applications")->childItems();
        ASSERT_FALSE(applications.isEmpty());
        EXPECT_NEAR(applications.first()->height(), expected.titleHeight, 0.5);
        // The first row below the card, inset by its top margin; the mixer's 11-point row font.
        QQuickItem* card = item("sectionCard", "outputDevices");
        QQuickItem* row = item(QString("sectionRow-") + kHeadsetID, "outputDevices");
        ASSERT_TRUE(card && row);
        EXPECT_NEAR(row->y() - (card->y() + card->height()), expected.rowInset, 0.5);
        EXPECT_EQ(item("rowName", "outputDevices")->property("font").value<QFont>().pixelSize(), 11);
    }
}

} // namespace
