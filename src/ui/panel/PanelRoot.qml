import QtQuick

// The panel's root until its views exist. It draws nothing of its own, so the host's glass shows through;
// what it holds keeps within `content`, inset from the glass's rounded corners, since the software renderer
// clips nothing to them.
Item {
    id: root
    objectName: "panelRoot"

    // The glass host's corner radius.
    readonly property real cornerRadius: 14
    default property alias contentData: content.data

    Item {
        id: content
        objectName: "panelContent"
        anchors.fill: parent
        // Far enough in that a square corner of the content stays inside the rounded shape.
        anchors.margins: Math.ceil(root.cornerRadius * (1 - Math.SQRT1_2))
    }
}
