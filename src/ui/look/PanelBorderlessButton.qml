import QtQuick
import Brevaly.Look

// The borderless text button: its text (and an optional leading symbol) in `color`, the accent unless told,
// with no fill of its own; under the pointer a faint rounded wash of that colour, 0.6 while pressed, and
// secondary text at 0.5 when disabled. At least `minimumHeight` high (28 unless told), 4 points each side;
// the whole rectangle is the hit area. Help, accessible name and value as on the look's other buttons.
Item {
    id: root

    property string text
    property string symbol
    property color color: PanelTheme.accent
    property real pixelSize: 12
    property int weight: PanelTheme.regular
    property real minimumHeight: 28
    property string help
    property string accessibleName: text
    property string accessibleValue
    property bool checked: false

    readonly property bool pressed: area.pressed
    readonly property bool hovered: pointer.hovered
    readonly property color textColor: enabled ? color : PanelTheme.textSecondary

    signal clicked()

    implicitWidth: label.implicitWidth + 8
    implicitHeight: Math.max(minimumHeight, label.implicitHeight)
    opacity: !enabled ? 0.5 : area.pressed ? 0.6 : 1

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.checkable: accessibleValue.length > 0
    Accessible.checked: accessibleValue.length > 0 && checked
    Accessible.description: accessibleValue
    Accessible.onPressAction: if (enabled) root.clicked()
    Accessible.onToggleAction: if (enabled) root.clicked()

    PointerHover {
        id: pointer
        target: root
    }

    Rectangle {
        objectName: "borderlessButtonWash"
        anchors.fill: parent
        radius: 6
        antialiasing: true
        visible: root.hovered && root.enabled
        color: root.color
        opacity: 0.09
    }

    Row {
        id: label
        anchors.centerIn: parent
        spacing: 4

        PanelSymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.symbol.length > 0
            width: root.pixelSize + 1
            height: root.pixelSize + 1
            name: root.symbol
            color: root.textColor
        }

        Text {
            objectName: "borderlessButtonText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            visible: root.text.length > 0
            textFormat: Text.PlainText
            color: root.textColor
            font.family: PanelTheme.fontFamily
            font.pixelSize: root.pixelSize
            font.weight: root.weight
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: root.clicked()
    }

    PanelToolTip {
        objectName: "borderlessButtonHelp"
        text: root.help
        hovered: root.hovered
    }
}
