pragma ComponentBehavior: Bound

import QtQuick
import Brevaly.Look
import Brevaly.Bridge
import Brevaly.Panel

// The panel's root. It draws nothing of its own, so the host's glass shows through; what it holds keeps
// within `content`, inset from the glass's rounded corners, since the software renderer clips nothing to
// them. Until the mixer page exists it shows the applications' rows in a scrolling column, one full-width
// divider between two rows; the delegate hands it the bridges at launch.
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

        // Only the rows in view (and a few around them) exist; each keeps its view-local state
        // across list changes, since the list applies keyed changes, never a reset.
        ListView {
            id: rows
            objectName: "appRows"
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.panelBridge !== null ? root.panelBridge.apps : null

            delegate: Column {
                id: entry

                required property AppBridge app
                required property int index

                width: rows.width

                AppVolumeRow {
                    width: entry.width
                    app: entry.app
                    compact: root.compact
                    showAppIcons: root.showAppIcons
                }

                Rectangle {
                    objectName: "appRowDivider"
                    width: entry.width
                    height: 1
                    visible: entry.index < rows.count - 1
                    color: PanelTheme.separator
                    // Never an opaque node: the software renderer then leaves the clear corners of the
                    // translucent panel black.
                    opacity: 0.999
                }
            }
        }
    }
}
