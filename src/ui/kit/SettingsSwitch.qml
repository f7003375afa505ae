import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit

// One settings row: the title, a flexible space of at least 8 and the switch at the trailing end; a click
// anywhere on the row flips it. At least 34 high, filling the group's width; 0.55 when disabled.
// Controlled like PanelSwitch; accessible as a checkable button labelled with the title.
Item {
    id: root

    property string title
    property bool checked: false
    // The title's size and weight, 13 points regular unless a page says otherwise.
    property alias titleSize: label.font.pixelSize
    property alias titleWeight: label.font.weight

    signal toggled(bool checked)

    function flip() {
        if (root.enabled)
            root.toggled(!root.checked);
    }

    implicitWidth: label.implicitWidth + 6 + 8 + capsule.implicitWidth
    implicitHeight: Math.max(34, label.implicitHeight)
    Layout.fillWidth: true
    opacity: enabled ? 1 : 0.55

    Accessible.role: Accessible.Button
    Accessible.checkable: true
    Accessible.checked: root.checked
    Accessible.name: root.title
    Accessible.description: root.checked ? "已开启" : "已关闭"
    Accessible.onPressAction: root.flip()
    Accessible.onToggleAction: root.flip()

    Text {
        id: label
        objectName: "settingsSwitchLabel"
        anchors.left: parent.left
        anchors.right: capsule.left
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: PanelTheme.textPrimary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 13
        Accessible.ignored: true
    }

    SwitchCapsule {
        id: capsule
        objectName: "settingsSwitchCapsule"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        checked: root.checked
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.flip()
    }
}
