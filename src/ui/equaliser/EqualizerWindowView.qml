import QtQuick
import QtQuick.Controls.Basic
import Brevaly.Bridge
import Brevaly.Look
import Brevaly.Equaliser

// The equaliser window's content: its title and the detailed editor of one device in a vertical scroll
// view, 20 points in and another 24 at the top, below the title bar.
Item {
    id: root

    required property AppModelBridge model
    required property string deviceID
    required property string title
    readonly property Item editor: editorView

    Flickable {
        id: scroller
        objectName: "equaliserScroller"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 64
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: 20
            y: 44
            width: scroller.width - 40
            spacing: 12

            Text {
                objectName: "equaliserTitle"
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: PanelTheme.textPrimary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 18
                font.weight: PanelTheme.semibold
            }
            EqualizerView {
                id: editorView
                objectName: "equaliserEditor"
                width: parent.width
                model: root.model
                deviceID: root.deviceID
                detailed: true
            }
        }
    }
}
