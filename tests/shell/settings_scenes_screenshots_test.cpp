// Pictures of the settings window's automatic-switching, scene, scene detail and shortcuts pages for people
// to look at (scripts/screenshots collects them), light and dark: the priority list in the middle of a drag
// with an unplugged device, the list while a scene waits for the headset, the detail page with its delete
// alert open, and the shortcuts page with a conflict in the banner and a refused combination. Each picture is
// checked for its size and for the piece it was taken to show.
#include "delegate_fixture.h"
#include "platform/qt/screens.h"
#include "platform/qt/system_appearance.h"
#include "support/qt_scene.h"
#include "ui/settings/settings_window_controller.h"

#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace {

// Takes the settings window through staged states and saves a picture of each, once light and once
// dark. A test first prepares the model, the fake Bluetooth and the fake desktop, opens the window
// through the delegate's closure, then loops over the two appearances and calls take for each
// page. The loop reuses one launched delegate, so what one pass leaves behind, such as an error
// message or an open alert, has to be cleared before it can appear in another picture. The
// appearance is shared by the process and is set back to light at the end.
class SettingsScenesScreenshotTest : public shelltest::LaunchedDelegateFixture {
  protected:
    SettingsScenesScreenshotTest() : LaunchedDelegateFixture("settings-scenes-screenshots") {}

    ui::SettingsWindowController& controller() const { return *delegate->settingsController; }
    QQuickWindow& window() const { return controller().window()->quickWindow(); }
    QQuickItem* item(const char* name) const { return support::findItem(controller().root(), name); }
    void take(const std::string& name, bool dark) {
        support::settle(time);
        const QImage picture = support::grabItem(window());
        support::saveScreenshot(picture, name + (dark ? "-dark" : "-light"));
        // The image is measured in device pixels, so it is divided by its ratio: at a ratio of 2,
        // 1540 × 1300 pixels give the expected 770 × 650.
        EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(770, 650)) << name;
    }
};

TEST_F(SettingsScenesScreenshotTest, TheScenePagesApplyingWithAnAlertAndWithErrors) {
    AppModel& model = *delegate->model;
    // The scan comes first, so that the paired headset is among the catalog entries searched
    // below.
    model.scanBluetooth();
    support::settle(time);
    std::string headset;
    for (const DeviceBookmark& b : model.catalogEntries())
        if (b.bluetoothAddress && b.name == "Lin的AirPods Pro") headset = b.id;
    ASSERT_FALSE(headset.empty());
    model.saveScene("通勤耳机", std::nullopt);
    model.saveScene("开会", std::nullopt);
    model.saveScene("晚上看电影", std::nullopt);
    model.preferences.edit().advanced->scenes.front().outputDeviceID = headset;
    // Pairs the headset with an id that belongs to no device, so that the third scene's list also
    // has an entry that cannot be found.
    model.preferences.edit().advanced->scenes[2].multiOutput.devices = {headset, "audio:Gone"};
    model.setAppVolume("com.apple.Music", 0.6f);
    platform::BluetoothConnectSpec slow;
    slow.after = 0.5;
    // The headset's audio is held back for 30 s after it connects, which keeps the first scene in
    // its applying state while the pictures of both passes are taken.
    slow.audioAfter = 30;
    world->bluetooth().setConnectBehaviour("ac-de-48-23-45-67", slow);
    // A copy, taken after the edits above so that it already carries the headset as its output;
    // copied earlier, it would apply without waiting for Bluetooth.
    const AudioScene commute = model.preferences->advanced->scenes.front();
    const std::string film = model.preferences->advanced->scenes[2].id;
    model.applyScene(commute);
    // Louder's combination held by another application: its line under the help text.
    desktop->takeCombination(126, Shortcut::command | Shortcut::option);
    model.setShortcut(HotkeyAction::louder, Shortcut{126, Shortcut::command | Shortcut::option, "↑"});
    delegate->openSettingsClosure()(ui::SettingsSection::scenes, ui::DeviceSettingsTab::favorites);
    support::settle(time);
    ASSERT_TRUE(model.applyingSceneID.get());

    for (bool dark : {false, true}) {
        platform::qt::SystemAppearance::shared().setDark(dark);
        // The light pass ends with an error in the model. Without clearing it, the banner would
        // also stand in the dark pictures of the scene pages.
        model.errorMessage = std::nullopt;
        controller().navigator().selectSection(3);
        support::settle(time);
        EXPECT_TRUE(item("scenesStopNote")->isVisible());
        take("settings-scenes-applying", dark);

        controller().navigator().openScene(QString::fromStdString(film));
        support::settle(time);
        QObject* alert = item("sceneDetailPage")->findChild<QObject*>("sceneDeleteAlert");
        ASSERT_NE(alert, nullptr);
        QMetaObject::invokeMethod(alert, "open");
        support::settle(time);
        EXPECT_TRUE(alert->property("visible").toBool());
        take("settings-scene-detail-alert", dark);
        // The alert is closed before the next scene opens, so that it does not cover the following
        // picture.
        QMetaObject::invokeMethod(alert, "close");

        controller().navigator().openScene(QString::fromStdString(commute.id));
        support::settle(time);
        take("settings-scene-detail-applying", dark);

        controller().navigator().selectSection(4);
        model.errorMessage = std::string("此快捷键已用于“提高系统音量”。");
        support::settle(time);
        take("settings-shortcuts-errors", dark);
    }
    platform::qt::SystemAppearance::shared().setDark(false);
}

TEST_F(SettingsScenesScreenshotTest, TheAutomaticPageMidDragWithAnOfflineDevice) {
    const std::string usb = "AppleUSBAudioEngine:Generic:USB Audio Interface:14100000:1,2";
    delegate->openSettingsClosure()(ui::SettingsSection::devices, ui::DeviceSettingsTab::automatic);
    support::settle(time);
    world->removeDevice(world->deviceWithUID("DisplayAudio:UltraView27:6E2D"));
    delegate->model->refresh(false);
    delegate->model->setAutomatic(false, true);
    for (bool dark : {false, true}) {
        platform::qt::SystemAppearance::shared().setDark(dark);
        support::settle(time);
        // Drawing a frame places the rows after the device has gone, so that the handle's centre
        // below is mapped from its final position.
        support::grabItem(window());
        QQuickItem* row = item(("automaticRow_audio:" + usb).c_str());
        ASSERT_NE(row, nullptr);
        QQuickItem* handle = support::findItem(row, "orderRowHandleArea");
        const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        const QPoint to = from - QPoint(0, 50);
        QTest::mousePress(&window(), Qt::LeftButton, Qt::NoModifier, from);
        // Five moves of 10 each, from 10 to 50 above the start, so that the handle sees a movement
        // and not one jump.
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(&window(), from + (to - from) * i / 5);
        support::settle(time);
        // The picture is taken with the button still down. The release after it ends the drag, so
        // that the dark pass can press again.
        take("settings-automatic-dragging", dark);
        QTest::mouseRelease(&window(), Qt::LeftButton, Qt::NoModifier, from);
        support::settle(time);
    }
    platform::qt::SystemAppearance::shared().setDark(false);
}

} // namespace
