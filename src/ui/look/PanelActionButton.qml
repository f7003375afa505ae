import QtQuick
import Brevaly.Look

// The text button: accent text on the accent surface, window-coloured text on an accent fill when
// prominent, the danger colours when destructive (whatever prominent says); secondary text on the subdued
// fill at 0.45 when disabled. 28 high at least, 11 points each side, 0.7 pressed and 0.65 disabled; the
// hit area is its rounded rectangle. `help` is its tooltip after the hover delay; with an `accessibleValue`
// it is a toggle to assistive technologies (checkable, `checked`, the value text as its description).
Item {
    id: root

    property string text
    property string symbol
    property bool prominent: false
    property bool destructive: false
    property string help
    property string accessibleName: text
    property string accessibleValue
    property bool checked: false

    readonly property bool pressed: area.pressed
    readonly property bool hovered: pointer.hovered
    readonly property color textColor: !enabled ? PanelTheme.textSecondary
                                       : destructive ? PanelTheme.danger
                                       : prominent ? PanelTheme.background : PanelTheme.accent
    readonly property color fillColor: destructive ? PanelTheme.dangerSurface
                                       : prominent ? PanelTheme.accent : PanelTheme.accentSurface

    signal clicked()

    implicitWidth: label.implicitWidth + 22
    implicitHeight: Math.max(28, label.implicitHeight)
    opacity: area.pressed ? 0.7 : enabled ? 1 : 0.65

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
        objectName: "actionButtonBackground"
        anchors.fill: parent
        radius: 8
        antialiasing: true
        color: root.enabled ? root.fillColor : PanelTheme.subdued
        opacity: root.enabled ? 1 : 0.45
    }

    Row {
        id: label
        anchors.centerIn: parent
        spacing: 4

        PanelSymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.symbol.length > 0
            width: 13
            height: 13
            name: root.symbol
            color: root.textColor
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            color: root.textColor
            font.family: PanelTheme.fontFamily
            font.pixelSize: 12
            font.weight: PanelTheme.medium
        }
    }

    RoundedShape {
        id: hitShape
        anchors.fill: parent
        radius: 8
    }

    MouseArea {
        id: area
        anchors.fill: parent
        containmentMask: hitShape
        onClicked: root.clicked()
    }

    PanelToolTip {
        objectName: "actionButtonHelp"
        text: root.help
        hovered: root.hovered
    }
}
