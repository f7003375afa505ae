import QtQuick
import QtQuick.Layouts
import Brevaly.Look

// A titled card of settings rows: the header (the symbol in accent and the title, 13 points semibold,
// announced as a heading, 8 above the rows), then the rows, 16 in from the sides and 12 from top and
// bottom, on a card of radius 14. Takes the full width; rows are leading-aligned and use 13 points.
Item {
    id: root

    property string title
    property string symbol
    default property alias rows: rowsColumn.data

    implicitWidth: layout.implicitWidth + 32
    implicitHeight: layout.implicitHeight + 24
    Layout.fillWidth: true

    PanelCard {
        anchors.fill: parent
        radius: 14
    }

    ColumnLayout {
        id: layout
        x: 16
        y: 12
        width: root.width - 32
        spacing: 0

        Row {
            id: header
            objectName: "settingsGroupHeader"
            Layout.bottomMargin: 8
            spacing: 6
            Accessible.role: Accessible.Heading
            Accessible.name: root.title

            PanelSymbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 13
                height: 13
                name: root.symbol
                color: PanelTheme.accent
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                textFormat: Text.PlainText
                color: PanelTheme.textPrimary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 13
                font.weight: PanelTheme.semibold
                Accessible.ignored: true
            }
        }

        ColumnLayout {
            id: rowsColumn
            objectName: "settingsGroupRows"
            Layout.fillWidth: true
            spacing: 0
        }
    }
}
