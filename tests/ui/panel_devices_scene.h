// The mixer's device sections and its page in test scenes: each direction's card and its rows, in the mixer's
// look, over a MixerBridge passed as `mixer`; `managed` counts the device buttons' clicks and `effectsID`
// holds the last effects request.
#pragma once

#include "audio/hal.h"
#include "look_fixture.h"
#include "ui/panel/mixer_bridge.h"
#include "ui/panel/panel_bridge.h"

#include <QByteArray>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(Brevaly_PanelPlugin)

namespace paneltest {

inline const QByteArray kSections = R"(
import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Panel
Item {
    id: root
    required property MixerBridge mixer
    property PanelBridge panel
    property int managed: 0
    property string effectsID
    width: 360; height: 560
    readonly property real contentHeight: column.implicitHeight + 20
    Rectangle { anchors.fill: parent; color: PanelTheme.background }
    ColumnLayout {
        id: column
        x: 10; y: 10; width: 340; spacing: 8
        MixerPanel.isMixerPanel: true
        CurrentDeviceCard {
            objectName: "outputSection"; section: root.mixer.output; compact: root.mixer.compact
            Layout.fillWidth: true
            onManageDevices: root.managed++
            onEffects: id => root.effectsID = id
        }
        Repeater {
            model: root.mixer.output.rows
            delegate: DeviceRow { section: root.mixer.output; objectName: "row-" + bookmarkID
                                  Layout.fillWidth: true }
        }
        CurrentDeviceCard {
            objectName: "inputSection"; section: root.mixer.input; compact: root.mixer.compact
            Layout.fillWidth: true
            onManageDevices: root.managed++
        }
        Repeater {
            model: root.mixer.input.rows
            delegate: DeviceRow { section: root.mixer.input; objectName: "inputRow-" + bookmarkID
                                  Layout.fillWidth: true }
        }
    }
}
)";

// The mixer page over a MixerBridge `mixer` and a PanelBridge `panel`; `managed` counts its manageDevices.
inline const QByteArray kMixer = R"(
import QtQuick
import Brevaly.Look
import Brevaly.Panel
Item {
    id: root
    required property MixerBridge mixer
    required property PanelBridge panel
    property int managed: 0
    width: 360; height: 700
    readonly property real contentHeight: view.implicitHeight + 20
    Rectangle { anchors.fill: parent; color: PanelTheme.background }
    MixerView {
        id: view
        objectName: "mixerView"; x: 10; y: 10; width: 340
        panel: root.panel
        onManageDevices: root.managed++
    }
}
)";

// A running model on the simulated world with the mixer's bridges and one of the scenes above.
class DeviceViewsTest : public looktest::LookTest {
  protected:
    ~DeviceViewsTest() override { close(); }

    // The sections scene (the model started first when it is not yet).
    void showSections() { show(kSections, {360, 560}); }
    // The mixer page scene.
    void showMixer() { show(kMixer, {360, 700}); }
    // The scene, then the bridges it shows.
    void close() {
        scene.reset();
        mixer.reset();
        panel.reset();
    }
    // Paired AirPods that connect in 1.5 s and bring their audio 3 s after that.
    static platform::BluetoothDeviceSpec slowAirPods() {
        platform::BluetoothDeviceSpec airPods = modeltest::pairedAirPods();
        airPods.connect.after = 1.5;
        airPods.connect.audioAfter = 3;
        return airPods;
    }
    // Adds them to the world (before start()).
    void addSlowAirPods() { world->bluetooth().addDevice(slowAirPods()); }
    // Shows the remembered Bluetooth device (hidden when a scan finds it) as an output; returns it.
    DeviceBookmark showBluetoothOutput() {
        DeviceBookmark headset;
        for (const DeviceBookmark& b : model->catalogEntries())
            if (b.bluetoothAddress) headset = b;
        if (!headset.id.empty()) model->setDeviceVisible(headset, false, true);
        return headset;
    }
    // Disconnect protection holds the output.
    void holdOutput() {
        auto& prefs = model->preferences.edit();
        if (!prefs.advanced) prefs.advanced = AdvancedPreferences();
        DisconnectProtection protection;
        protection.enabled = true;
        protection.latchedDeviceID = "audio:Gone";
        prefs.advanced->protection = protection;
    }
    AudioObjectID deviceID(const std::string& uid) const {
        for (const AudioDevice& d : model->devices.get())
            if (d.uid == uid) return d.id;
        return 0;
    }
    // The output volume the device itself has; -1 when it cannot be read.
    float hardwareVolume(const std::string& uid) const {
        return HAL::volume(deviceID(uid), false).value_or(-1.0f);
    }
    // The first item of that name under the named one (the whole scene when empty).
    QQuickItem* item(const QString& name, const QString& under = {}) const {
        QQuickItem* from = under.isEmpty() ? scene->root() : support::findItem(scene->root(), under);
        QQuickItem* found = from ? support::findItem(from, name) : nullptr;
        EXPECT_NE(found, nullptr) << name.toStdString() << " in " << under.toStdString();
        return found;
    }
    void click(QQuickItem* i) { scene->click(i, {i->width() / 2, i->height() / 2}); }
    static QString text(QQuickItem* i) { return i ? i->property("text").toString() : QString(); }

    std::unique_ptr<ui::MixerBridge> mixer;
    std::unique_ptr<ui::PanelBridge> panel;
    std::unique_ptr<support::QuickScene> scene;

  private:
    void show(const QByteArray& document, QSize size) {
        if (!model) start();
        close();
        mixer = std::make_unique<ui::MixerBridge>(*model);
        panel = std::make_unique<ui::PanelBridge>(*model);
        scene = support::QuickScene::fromText(
            document,
            {{"mixer", QVariant::fromValue(mixer.get())}, {"panel", QVariant::fromValue(panel.get())}}, size);
        ASSERT_NE(scene->root(), nullptr);
        scene->show();
        scene->moveMouse(nullptr, {size.width() - 5.0, size.height() - 5.0});
        settle();
    }
};

} // namespace paneltest
