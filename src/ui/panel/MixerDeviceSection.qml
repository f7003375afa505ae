pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Panel

// One direction's device section of the mixer: the current device's card, or the placeholder line with
// "管理设备", then the other shown devices' rows with dividers between them, on the card colour at 0.38
// with a hairline border.
Item {
    id: root

    required property DeviceSectionBridge section
    property bool compact: false
    property string iconStyle: "brevaly"

    signal manageDevices()
    signal effects(string bookmarkID)

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 17
        antialiasing: true
        color: PanelTheme.card
        opacity: 0.38
    }

    Rectangle {
        anchors.fill: parent
        radius: 17
        antialiasing: true
        color: "transparent"
        border.color: PanelTheme.border
        border.width: 0.5
        opacity: 0.6
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 0

        CurrentDeviceCard {
            objectName: "sectionCard"
            visible: root.section.hasCard
            section: root.section
            compact: root.compact
            iconStyle: root.iconStyle
            Layout.fillWidth: true
            onManageDevices: root.manageDevices()
            onEffects: bookmarkID => root.effects(bookmarkID)
        }

        RowLayout {
            objectName: "sectionPlaceholder"
            visible: !root.section.hasCard
            spacing: 8
            Layout.fillWidth: true
            Layout.margins: 12

            Text {
                text: root.section.placeholder
                textFormat: Text.PlainText
                color: PanelTheme.mixerSecondary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 12
                Layout.fillWidth: true
                elide: Text.ElideRight
            }

            PanelBorderlessButton {
                objectName: "placeholderManage"
                text: "管理设备"
                pixelSize: 12
                onClicked: root.manageDevices()
            }
        }

        Repeater {
            id: rows
            model: root.section.rows
            delegate: DeviceRow {
                required property int index
                section: root.section
                objectName: "sectionRow-" + bookmarkID
                iconStyle: root.iconStyle
                showsDivider: index < rows.count - 1
                dividerInset: 8
                dividerGap: root.compact ? 1 : 3
                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.rightMargin: 4
                Layout.topMargin: root.compact ? 1 : 3
                Layout.bottomMargin: root.compact ? 1 : 3
            }
        }
    }
}
