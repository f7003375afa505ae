// The mixer's device sections and its page in test scenes: each direction's card and its rows, in the mixer's
// look, over a MixerBridge passed as `mixer`; `managed` counts the device buttons' clicks and `effectsID`
// holds the last effects request.
#pragma once

#include <QByteArray>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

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
        mixer: root.mixer; panel: root.panel
        onManageDevices: root.managed++
    }
}
)";

} // namespace paneltest
