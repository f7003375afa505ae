import QtQuick
import Brevaly.Look

// The link-styled text button: its text in `color` (the accent unless told), underlined under the pointer,
// 0.6 while pressed, secondary text at 0.5 when disabled; no fill, no border, no cursor shape (qmllint 6.4
// cannot check one). The text's own rectangle, at least 22 high, is the hit area. Help, accessible name and
// value as on the look's other buttons.
Item {
    id: root

    property string text
    property color color: PanelTheme.accent
    property real pixelSize: 11
    property int weight: PanelTheme.regular
    property string help
    property string accessibleName: text
    property string accessibleValue
    property bool checked: false

    readonly property bool pressed: area.pressed
    readonly property bool hovered: pointer.hovered

    signal clicked()

    implicitWidth: label.implicitWidth
    implicitHeight: Math.max(22, label.implicitHeight)
    opacity: !enabled ? 0.5 : area.pressed ? 0.6 : 1

    Accessible.role: Accessible.Link
    Accessible.name: accessibleName
    Accessible.checkable: accessibleValue.length > 0
    Accessible.checked: accessibleValue.length > 0 && checked
    Accessible.description: accessibleValue
    Accessible.onPressAction: if (enabled) root.clicked()

    PointerHover {
        id: pointer
        target: root
    }

    Text {
        id: label
        objectName: "linkButtonText"
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        color: root.enabled ? root.color : PanelTheme.textSecondary
        font.family: PanelTheme.fontFamily
        font.pixelSize: root.pixelSize
        font.weight: root.weight
        font.underline: root.hovered && root.enabled
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: root.clicked()
    }

    PanelToolTip {
        objectName: "linkButtonHelp"
        text: root.help
        hovered: root.hovered
    }
}
