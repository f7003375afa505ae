import QtQuick
import Brevaly.Look

// The volume display's content: the direction's symbol, the device name, the level as text and a bar, on a
// rounded card: the untinted ultra-thin material in the glass style, the solid card colour in the dark
// style and with increased contrast. The dark style's dark colours come from its window's appearance, which
// the controller sets.
Item {
    id: root
    objectName: "volumeHUDView"

    property string device: ""
    property real volume: 0
    property bool muted: false
    property string symbolName: ""
    property string valueText: ""
    property bool dark: false

    readonly property bool solid: dark || PanelTheme.increaseContrast

    width: 280
    height: 84

    PanelMaterialFill {
        objectName: "glass"
        anchors.fill: parent
        radius: 16
        material: PanelMaterialFill.UltraThin
        visible: !root.solid
    }

    Rectangle {
        objectName: "solidCard"
        anchors.fill: parent
        radius: 16
        antialiasing: true
        color: PanelTheme.card
        visible: root.solid
    }

    Rectangle {
        objectName: "border"
        anchors.fill: parent
        radius: 16
        antialiasing: true
        color: "transparent"
        border.width: PanelTheme.increaseContrast ? 1 : 0.5
        border.color: PanelTheme.border
    }

    // The row and the bar, centred inside the 18-point inset.
    Column {
        objectName: "content"
        anchors.centerIn: parent
        width: parent.width - 36
        spacing: 12

        Row {
            width: parent.width
            height: 20
            spacing: 10

            PanelSymbol {
                objectName: "symbol"
                anchors.verticalCenter: parent.verticalCenter
                name: root.symbolName
                color: PanelTheme.textPrimary
                width: 16
                height: 16
            }
            Text {
                objectName: "deviceName"
                anchors.verticalCenter: parent.verticalCenter
                text: root.device
                textFormat: Text.PlainText
                color: PanelTheme.textPrimary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 12
                font.weight: PanelTheme.medium
                elide: Text.ElideRight
                maximumLineCount: 1
                width: parent.width - 16 - value.width - 2 * parent.spacing
            }
            Text {
                id: value
                objectName: "valueText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.valueText
                textFormat: Text.PlainText
                color: PanelTheme.textPrimary
                font.family: PanelTheme.monoFamily
                font.pixelSize: 12
                font.weight: PanelTheme.semibold
            }
        }

        Rectangle {
            objectName: "track"
            width: parent.width
            height: 5
            radius: 2.5
            color: PanelTheme.subdued

            Rectangle {
                objectName: "fill"
                height: parent.height
                radius: parent.radius
                color: root.muted ? PanelTheme.textSecondary : PanelTheme.accent
                width: root.muted ? 0 : parent.width * Math.max(0, Math.min(1, isNaN(root.volume) ? 0 : root.volume))
            }
        }
    }
}
