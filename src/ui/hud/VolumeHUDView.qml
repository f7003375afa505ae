import QtQuick

// The volume display's content: the direction's symbol, the device name, the level as text and a bar, on a
// rounded card. The look's theme colours replace the plain ones here once they exist.
Rectangle {
    id: root
    objectName: "volumeHUDView"

    property string device: ""
    property real volume: 0
    property bool muted: false
    property string symbolName: ""
    property string valueText: ""
    property bool dark: false
    property bool increasedContrast: false

    readonly property bool solid: dark || increasedContrast
    readonly property color textPrimary: darkScheme ? "#f5f5f7" : "#1d1d1f"
    readonly property color textSecondary: darkScheme ? "#98989d" : "#6e6e73"
    readonly property color accent: "#0a84ff"
    readonly property color subdued: darkScheme ? "#3a3a3c" : "#d1d1d6"
    readonly property bool darkScheme: dark

    width: 280
    height: 84
    radius: 16
    color: solid ? (darkScheme ? "#2c2c2e" : "#f2f2f7") : (darkScheme ? "#cc1c1c1e" : "#ccf5f5f7")
    border.width: increasedContrast ? 1 : 0.5
    border.color: darkScheme ? "#48484a" : "#c7c7cc"

    Column {
        anchors.fill: parent
        anchors.margins: 18
        spacing: 12

        Row {
            width: parent.width
            spacing: 10

            Text {
                id: symbol
                objectName: "symbol"
                text: root.symbolName
                visible: false
            }
            Text {
                id: name
                objectName: "deviceName"
                text: root.device
                textFormat: Text.PlainText
                color: root.textPrimary
                font.pixelSize: 12
                font.weight: Font.Medium
                elide: Text.ElideRight
                maximumLineCount: 1
                width: parent.width - value.width - parent.spacing
            }
            Text {
                id: value
                objectName: "valueText"
                text: root.valueText
                textFormat: Text.PlainText
                color: root.textPrimary
                font.pixelSize: 12
                font.weight: Font.DemiBold
                font.family: "monospace"
            }
        }

        Rectangle {
            objectName: "track"
            width: parent.width
            height: 5
            radius: 2.5
            color: root.subdued

            Rectangle {
                objectName: "fill"
                height: parent.height
                radius: parent.radius
                color: root.muted ? root.textSecondary : root.accent
                width: root.muted ? 0 : parent.width * Math.max(0, Math.min(1, isNaN(root.volume) ? 0 : root.volume))
            }
        }
    }
}
