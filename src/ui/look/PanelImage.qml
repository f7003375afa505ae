import QtQuick
import Brevaly.Look

// An image of the platform: a picture file (`path`) drawn in its own colours, scaled to fit and centred,
// or, when it names a symbol instead, that symbol of the table at `symbolSize` in `color`.
Item {
    id: root

    property string path
    property string symbol
    property color color: PanelTheme.textSecondary
    property real symbolSize: Math.min(width, height)
    readonly property bool isSymbol: path.length === 0

    Image {
        objectName: "panelImagePicture"
        anchors.fill: parent
        visible: !root.isSymbol
        // The path is a file's name, not a URL: each part is encoded so "#", "?" and "%" stay in the name.
        source: root.isSymbol ? "" : (root.path.startsWith("/") ? "file://" : "file:")
                                     + root.path.split("/").map(encodeURIComponent).join("/")
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
    }

    PanelSymbol {
        objectName: "panelImageSymbol"
        anchors.centerIn: parent
        visible: root.isSymbol
        width: root.symbolSize
        height: root.symbolSize
        name: root.symbol
        color: root.color
    }
}
