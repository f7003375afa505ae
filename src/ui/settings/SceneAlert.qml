import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevaly.Look

// A confirmation in the window: a modal dialog with a title, a message naming the object, "取消" and the
// confirming button (destructive when it says so). Either button closes it; Esc cancels.
Dialog {
    id: root

    property string heading
    property string message
    property string confirmTitle
    property bool destructive: false

    signal confirmed()

    parent: Overlay.overlay
    x: Math.round((parent.width - width) / 2)
    y: Math.round((parent.height - height) / 2)
    width: 320
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 20

    background: Rectangle {
        radius: 12
        antialiasing: true
        color: PanelTheme.background
        border.width: 0.5
        border.color: PanelTheme.border
    }

    contentItem: ColumnLayout {
        spacing: 10
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.heading
        Text {
            objectName: "alertTitle"
            Layout.fillWidth: true
            text: root.heading
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: PanelTheme.textPrimary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 13
            font.weight: PanelTheme.bold
        }
        Text {
            objectName: "alertMessage"
            Layout.fillWidth: true
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: PanelTheme.textPrimary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 8
            PanelActionButton {
                objectName: "alertCancel"
                Layout.fillWidth: true
                text: "取消"
                onClicked: root.close()
            }
            PanelActionButton {
                objectName: "alertConfirm"
                Layout.fillWidth: true
                text: root.confirmTitle
                prominent: !root.destructive
                destructive: root.destructive
                onClicked: {
                    root.close();
                    root.confirmed();
                }
            }
        }
    }
}
