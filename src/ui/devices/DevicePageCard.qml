import QtQuick
import QtQuick.Layouts
import Brevaly.Look

// A card of the device pages: the look's card of `radius` behind a column of its content, `padding` in
// from every edge, filling the width it is given.
Item {
    id: root

    property real radius: 14
    property real padding: 14
    property real spacing: 10
    default property alias content: column.data

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding

    PanelCard {
        anchors.fill: parent
        radius: root.radius
    }

    ColumnLayout {
        id: column
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: root.spacing
    }
}
