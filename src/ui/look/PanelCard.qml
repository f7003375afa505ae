import QtQuick
import Brevaly.Look

// The card behind a group of controls: the card colour at 0.68 under the content and a 0.5-point border at
// 0.8 over it, inside the edge. No inner margins: the content insets itself.
Item {
    id: root

    property real radius: 14
    default property alias content: contentArea.data

    // Sized by its user, or by its first content item.
    implicitWidth: contentArea.children.length > 0 ? contentArea.children[0].implicitWidth : 0
    implicitHeight: contentArea.children.length > 0 ? contentArea.children[0].implicitHeight : 0

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: PanelTheme.card
        opacity: 0.68
        antialiasing: true
    }

    Item {
        id: contentArea
        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.width: 0.5
        border.color: PanelTheme.border
        opacity: 0.8
        antialiasing: true
    }
}
