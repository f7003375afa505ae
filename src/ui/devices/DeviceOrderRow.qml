pragma ComponentBehavior: Bound

import QtQuick
import Brevaly.Look
import Brevaly.Devices

// A reorderable row of a device list: the content (the row's children), then the drag handle
// "line.3.horizontal" in a 36-point column, and, with `leadingWidth`, a second drag area over the row's
// leading edge. Every row of one list shares that list's `dragState`. While a drag is under way the lifted
// row follows the pointer on top of the others with its own background and shadow, and the rows it passed
// make room by one row (eased 0.12 s unless reduce motion is on). A finished drag, Up or Down on the focused
// handle, or an accessible step report `moved(offset)`; the row never reorders anything itself. A list of
// one row shows the handle at 0.3 and has no drag area.
Item {
    id: row

    required property DeviceDragState dragState
    required property int index
    required property string name
    property real rowHeight: 36
    property real leadingWidth: 0
    default property alias content: contentSlot.data
    readonly property alias handleArea: handleArea
    readonly property alias leadingArea: leadingArea

    signal moved(int offset)

    readonly property int count: dragState ? dragState.ids.length : 0
    readonly property bool reorderable: count > 1
    readonly property bool lifted: dragState !== null && dragState.active && dragState.source === index
    readonly property bool handleLit: handleArea.hovered || lifted
    readonly property bool reduceMotion: PanelTheme.reduceMotion
    readonly property real shift: motion.value

    implicitHeight: rowHeight
    height: rowHeight
    z: lifted ? 1 : 0
    transform: Translate {
        y: motion.value
    }

    DeviceRowMotion {
        id: motion
        animated: row.dragState !== null && row.dragState.active && !row.lifted && !row.reduceMotion
        target: row.dragState ? row.dragState.shift(row.index, row.rowHeight, row.dragState.revision) : 0
    }

    // The lifted row's look: a painted shadow under a rounded background with an accent border.
    Item {
        objectName: "liftedBackground"
        anchors.fill: parent
        visible: row.lifted

        Repeater {
            model: 3
            Rectangle {
                required property int index
                x: -1 - index
                y: 2 + index
                width: row.width + 2 * (1 + index)
                height: row.height + 2 * (1 + index)
                radius: 10 + 1 + index
                antialiasing: true
                color: "black"
                opacity: 0.05
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            antialiasing: true
            color: PanelTheme.background
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            antialiasing: true
            color: "transparent"
            border.width: 1
            border.color: PanelTheme.accent
            opacity: 0.7
        }
    }

    Item {
        id: contentSlot
        objectName: "orderRowContent"
        anchors.left: parent.left
        anchors.right: handle.left
        anchors.rightMargin: 8
        anchors.top: parent.top
        anchors.bottom: parent.bottom
    }

    Item {
        id: handle
        objectName: "orderRowHandle"
        anchors.right: parent.right
        width: 36
        height: row.rowHeight
        opacity: row.reorderable ? 1 : 0.3

        Rectangle {
            anchors.centerIn: parent
            width: 30
            height: 30
            radius: 8
            antialiasing: true
            color: row.handleLit ? PanelTheme.accentSurface : "transparent"
            border.width: handleArea.activeFocus ? 2 : 0
            border.color: PanelTheme.accent
        }
        PanelSymbol {
            anchors.centerIn: parent
            width: 14
            height: 14
            name: "line.3.horizontal"
            bold: true
            color: row.handleLit ? PanelTheme.accent : PanelTheme.textSecondary
            Accessible.ignored: true
        }

        DeviceDragArea {
            id: handleArea
            objectName: "orderRowHandleArea"
            anchors.fill: parent
            visible: row.reorderable
            dragState: row.dragState
            index: row.index
            name: row.name
            Accessible.role: Accessible.Slider
            Accessible.name: handleArea.accessibleName
            onMoved: offset => row.moved(offset)

            PanelToolTip {
                text: handleArea.toolTip
                hovered: handleArea.hovered && !handleArea.pressed
            }
        }
    }

    DeviceDragArea {
        id: leadingArea
        objectName: "orderRowLeadingArea"
        x: 0
        width: row.leadingWidth
        height: row.rowHeight
        visible: row.reorderable && row.leadingWidth > 0
        dragState: row.dragState
        index: row.index
        Accessible.ignored: true
        onMoved: offset => row.moved(offset)

        PanelToolTip {
            text: leadingArea.toolTip
            hovered: leadingArea.hovered && !leadingArea.pressed
        }
    }
}
