import QtQuick
import Brevaly.Look

// The square icon button: max(size, 28) on each side, the whole square clickable, state colours for light
// and dark cards, 0.48 disabled and 0.66 pressed. Its hover is tracked around it, so it counts while the
// button is disabled where the colours say so. Nothing is animated. `help` is its tooltip after the hover
// delay and, unless told otherwise, its accessible name; with an `accessibleValue` it is a toggle to
// assistive technologies: checkable, checked while active, the value text as its description.
Item {
    id: root

    property string symbol
    property bool active: false
    property real size: 28
    property bool darkCard: false
    property bool warning: false
    property string help
    property string accessibleName: help
    property string accessibleValue

    readonly property real side: Math.max(size, 28)
    readonly property bool hovered: pointer.hovered
    readonly property bool pressed: area.pressed
    readonly property color foreground: darkCard ? (active ? PanelTheme.outputSurface : PanelTheme.outputText)
                                               : warning && (active || hovered) ? PanelTheme.danger
                                               : active || hovered ? PanelTheme.accent
                                               : PanelTheme.textSecondary

    signal clicked()

    implicitWidth: side
    implicitHeight: side
    opacity: !enabled ? 0.48 : area.pressed ? 0.66 : 1

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.checkable: accessibleValue.length > 0
    Accessible.checked: accessibleValue.length > 0 && active
    Accessible.description: accessibleValue
    Accessible.onPressAction: if (enabled) root.clicked()
    Accessible.onToggleAction: if (enabled) root.clicked()

    PointerHover {
        id: pointer
        target: root
    }

    Rectangle {
        objectName: "iconButtonBackground"
        anchors.fill: parent
        radius: 8
        antialiasing: true
        visible: root.darkCard || root.active || (root.hovered && root.enabled)
        color: root.darkCard ? (root.active ? PanelTheme.outputSecondary : PanelTheme.outputText)
                           : root.warning ? PanelTheme.dangerSurface : PanelTheme.accentSurface
        opacity: root.darkCard && !root.active ? (root.hovered ? 0.18 : 0.09) : 1
    }

    PanelSymbol {
        anchors.centerIn: parent
        width: 15
        height: 15
        name: root.symbol
        color: root.foreground
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: root.clicked()
    }

    PanelToolTip {
        objectName: "iconButtonHelp"
        text: root.help
        hovered: root.hovered
    }
}
