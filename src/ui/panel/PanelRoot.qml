pragma ComponentBehavior: Bound

import QtQuick
import Brevaly.Look
import Brevaly.Bridge
import Brevaly.Panel

// The panel's root. It draws nothing of its own, so the host's glass shows through; what it holds keeps
// within `content`, inset from the glass's rounded corners, since the software renderer clips nothing to
// them. It shows the main panel over the whole window; the delegate hands it the bridges at launch.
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

    // Made once the delegate has handed over the panel's bridge. It fills the window: its own fills keep
    // within the glass's shape.
    Repeater {
        model: root.panelBridge !== null ? [root.panelBridge] : []

        delegate: MainPanel {
            required property PanelBridge modelData

            width: root.width
            height: root.height
            panel: modelData
            modelBridge: root.modelBridge
            cornerRadius: root.cornerRadius
            showAppIcons: root.showAppIcons
            iconStyle: root.modelBridge?.deviceIconStyle ?? "brevaly"
        }
    }

    Item {
        id: content
        objectName: "panelContent"
        anchors.fill: parent
        // Far enough in that a square corner of the content stays inside the rounded shape.
        anchors.margins: Math.ceil(root.cornerRadius * (1 - Math.SQRT1_2))
    }
}
