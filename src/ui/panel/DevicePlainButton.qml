import QtQuick
import Brevaly.Look

// A button drawn only by its label (the children put in it): its whole rectangle takes clicks, 0.7 while
// pressed and 0.5 disabled, `help` its tooltip after the hover delay. The owner sizes it from its label.
Item {
    id: root

    property string help
    property string accessibleName
    property string accessibleHint

    readonly property bool hovered: pointer.hovered
    readonly property bool pressed: area.pressed

    signal clicked()

    opacity: !enabled ? 0.5 : area.pressed ? 0.7 : 1

    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.description: root.accessibleHint
    Accessible.onPressAction: if (root.enabled) root.clicked()

    PointerHover {
        id: pointer
        target: root
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: root.clicked()
    }

    PanelToolTip {
        text: root.help
        hovered: root.hovered && root.help.length > 0
    }
}
