import QtQuick
import Brevaly.Look

// A check box: a 16-point box of radius 4 (accent surface with a bold accent check when on, the subdued fill
// at 0.45 when off, a 0.75 border inside), then its label when shown. Without a label it offers a 32 × 32
// target around the box. 0.45 when disabled. Controlled like PanelSwitch; accessible as a check box.
Item {
    id: root

    property bool checked: false
    property bool showsLabel: false
    property string text
    property int pixelSize: 13

    signal toggled(bool checked)

    function flip() {
        if (root.enabled)
            root.toggled(!root.checked);
    }

    implicitWidth: showsLabel ? row.implicitWidth : Math.max(32, row.implicitWidth)
    implicitHeight: showsLabel ? row.implicitHeight : Math.max(32, row.implicitHeight)
    opacity: enabled ? 1 : 0.45

    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: root.checked
    Accessible.name: root.text
    Accessible.onPressAction: root.flip()
    Accessible.onToggleAction: root.flip()

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        anchors.horizontalCenter: root.showsLabel ? undefined : parent.horizontalCenter
        spacing: 8

        Item {
            id: box
            objectName: "checkboxBox"
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16

            Rectangle {
                anchors.fill: parent
                radius: 4
                antialiasing: true
                color: root.checked ? PanelTheme.accentSurface : PanelTheme.subdued
                opacity: root.checked ? 1 : 0.45
            }
            Rectangle {
                anchors.fill: parent
                radius: 4
                antialiasing: true
                color: "transparent"
                border.width: 0.75
                border.color: root.checked ? PanelTheme.accent : PanelTheme.border
                opacity: root.checked ? 0.6 : 1
            }
            // The bold check mark of a 10-point font: about 10 points across inside the 16-point box.
            PanelSymbol {
                objectName: "checkboxMark"
                anchors.centerIn: parent
                width: 16
                height: 16
                visible: root.checked
                name: "checkmark"
                bold: true
                color: PanelTheme.accent
            }
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.showsLabel
            text: root.text
            textFormat: Text.PlainText
            color: PanelTheme.textPrimary
            font.family: PanelTheme.fontFamily
            font.pixelSize: root.pixelSize
            Accessible.ignored: true
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.flip()
    }
}
