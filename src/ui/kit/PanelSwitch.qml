import QtQuick
import Brevaly.Look
import Brevaly.Kit

// A switch, optionally with its label to the left; the whole stack (at least 30 high) flips it. It is
// controlled: `checked` is the model's value, a flip emits toggled(requested) and the owner's model
// operation brings the value back. 0.55 when disabled. Qt has no switch role: assistive technologies meet
// a checkable button named accessibilityTitle whose description says "已开启" or "已关闭".
Item {
    id: root

    property bool checked: false
    property string accessibilityTitle
    property bool showsLabel: false
    property string text
    property int labelWeight: PanelTheme.regular

    signal toggled(bool checked)

    function flip() {
        if (root.enabled)
            root.toggled(!root.checked);
    }

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(30, row.implicitHeight)
    opacity: enabled ? 1 : 0.55

    Accessible.role: Accessible.Button
    Accessible.checkable: true
    Accessible.checked: root.checked
    Accessible.name: root.accessibilityTitle
    Accessible.description: root.checked ? "已开启" : "已关闭"
    Accessible.onPressAction: root.flip()
    Accessible.onToggleAction: root.flip()

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.showsLabel
            text: root.text
            textFormat: Text.PlainText
            color: PanelTheme.textPrimary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 13
            font.weight: root.labelWeight
            Accessible.ignored: true
        }

        SwitchCapsule {
            anchors.verticalCenter: parent.verticalCenter
            checked: root.checked
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.flip()
    }
}
