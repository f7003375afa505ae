pragma ComponentBehavior: Bound

import QtQuick
import Brevaly.Look
import Brevaly.Bridge
import Brevaly.Panel

// The panel's root. It draws nothing of its own, so the host's glass shows through; what it holds keeps
// within `content`, inset from the glass's rounded corners, since the software renderer clips nothing to
// them. It shows the mixer page in a scrolling column; the delegate hands it the bridges at launch.
Item {
    id: root
    objectName: "panelRoot"

    // The glass host's corner radius.
    readonly property real cornerRadius: 14
    default property alias contentData: content.data
    property PanelBridge panelBridge: null
    property AppModelBridge modelBridge: null
    readonly property bool compact: root.modelBridge !== null && root.modelBridge.compact
    readonly property bool showAppIcons: root.modelBridge === null || root.modelBridge.showAppIcons

    Item {
        id: content
        objectName: "panelContent"
        anchors.fill: parent
        // Far enough in that a square corner of the content stays inside the rounded shape.
        anchors.margins: Math.ceil(root.cornerRadius * (1 - Math.SQRT1_2))

        // Made once the delegate has handed over the panel's bridge.
        Repeater {
            model: root.panelBridge !== null ? [root.panelBridge] : []

            delegate: Flickable {
                id: scroll

                required property PanelBridge modelData

                objectName: "panelScroll"
                anchors.fill: parent
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                contentWidth: width
                contentHeight: mixer.implicitHeight + 24

                MixerView {
                    id: mixer
                    objectName: "mixerView"
                    x: 12
                    y: 12
                    width: scroll.width - 24
                    panel: scroll.modelData
                    showAppIcons: root.showAppIcons
                    iconStyle: root.modelBridge?.deviceIconStyle ?? "brevaly"
                }
            }
        }
    }
}
