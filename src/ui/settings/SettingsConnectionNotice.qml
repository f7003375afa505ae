pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Settings

// The device connection notice above the settings page: the title with its close button, the message, the
// retry and Bluetooth-settings buttons and, when the notice has one, its detail behind "详细信息".
Item {
    id: root
    objectName: "settingsConnectionNotice"

    required property SettingsWindowPage page
    property bool detailShown: false

    implicitHeight: column.implicitHeight + 24
    Accessible.role: Accessible.Grouping
    Accessible.name: root.page.noticeTitle

    onVisibleChanged: root.detailShown = false

    Rectangle {
        anchors.fill: parent
        radius: 12
        antialiasing: true
        color: PanelTheme.warningSurface
    }

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            PanelSymbol {
                Layout.topMargin: 7
                Layout.preferredWidth: 13
                Layout.preferredHeight: 13
                name: "exclamationmark.circle.fill"
                color: PanelTheme.warning
                Accessible.ignored: true
            }
            Text {
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: root.page.noticeTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: PanelTheme.textPrimary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 12
                font.weight: PanelTheme.medium
            }
            PanelIconButton {
                objectName: "noticeDismiss"
                symbol: "xmark"
                size: 28
                accessibleName: "关闭设备连接提示"
                onClicked: root.page.dismissNotice()
            }
        }

        TextEdit {
            Layout.fillWidth: true
            text: root.page.noticeMessage
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            color: PanelTheme.textPrimary
            selectionColor: PanelTheme.accent
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
        }

        Row {
            spacing: 16
            PanelBorderlessButton {
                objectName: "noticeRetry"
                text: root.page.noticeRetryTitle
                pixelSize: 11
                onClicked: root.page.retryNotice()
            }
            PanelBorderlessButton {
                objectName: "noticeBluetooth"
                text: "打开蓝牙设置"
                pixelSize: 11
                onClicked: root.page.openBluetoothSettings()
            }
        }

        PanelBorderlessButton {
            objectName: "noticeDetailToggle"
            visible: root.page.noticeDetail.length > 0
            text: "详细信息"
            symbol: root.detailShown ? "chevron.down" : "chevron.right"
            pixelSize: 11
            color: PanelTheme.textSecondary
            onClicked: root.detailShown = !root.detailShown
        }

        TextEdit {
            visible: root.detailShown && root.page.noticeDetail.length > 0
            Layout.fillWidth: true
            Layout.topMargin: 3
            text: root.page.noticeDetail
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            color: PanelTheme.textSecondary
            selectionColor: PanelTheme.accent
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
        }
    }
}
