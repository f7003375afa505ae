import QtQuick
import Brevaly.Kit

// A device's icon: side = size × 1.36 rounded; the drawn artwork, or in the classic style a symbol, in the
// current colour. Hidden from accessibility: the row around it names the device.
Item {
    id: root

    property bookmarkValue bookmark
    property string style: "brevaly"
    property bool input: false
    property real size: 20
    property string kindOverride
    property color color: "black"

    implicitWidth: painter.iconSide
    implicitHeight: painter.iconSide
    Accessible.ignored: true

    DeviceIconPainter {
        id: painter
        objectName: "deviceIconPainter"
        anchors.centerIn: parent
        width: painter.iconSide
        height: painter.iconSide
        bookmark: root.bookmark
        style: root.style
        input: root.input
        size: root.size
        kindOverride: root.kindOverride
        color: root.color
    }
}
