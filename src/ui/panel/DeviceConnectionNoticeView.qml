import QtQuick
import QtQuick.Layouts
import Brevaly.Look

// The device connection notice: a warning banner with the title and its close button, the message, the
// retry and Bluetooth-settings buttons and, when there is one, the detail behind "详细信息". It calls nothing
// itself: the three actions are its signals. The detail starts collapsed whenever the banner is shown anew
// and stays as it is while a newer notice replaces the shown one; a notice without detail takes the group
// away, so the next one with a detail starts collapsed too. The caller gives the width.
Item {
    id: root
    objectName: "deviceConnectionNotice"

    property string title
    property string message
    // "重试切换" or "重试连接".
    property string retryTitle
    // The trimmed detail; empty: none.
    property string detail
    property bool detailShown: false

    signal retry()
    signal openBluetoothSettings()
    signal dismiss()

    implicitHeight: column.implicitHeight + 24
    Accessible.role: Accessible.Grouping
    Accessible.name: root.title

    onVisibleChanged: root.detailShown = false
    onDetailChanged: if (root.detail.length === 0) root.detailShown = false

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

        // The symbol, the title and the close button aligned at their tops.
        Item {
            Layout.fillWidth: true
            implicitHeight: Math.max(titleText.implicitHeight, dismissButton.height)

            PanelSymbol {
                objectName: "noticeSymbol"
                width: 13
                height: 13
                name: "exclamationmark.circle.fill"
                color: PanelTheme.warning
                Accessible.ignored: true
            }
            Text {
                id: titleText
                objectName: "noticeTitle"
                x: 21
                width: dismissButton.x - 8 - x
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: PanelTheme.textPrimary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 12
                font.weight: PanelTheme.medium
            }
            PanelIconButton {
                id: dismissButton
                objectName: "noticeDismiss"
                x: parent.width - width
                symbol: "xmark"
                size: 28
                accessibleName: "关闭设备连接提示"
                onClicked: root.dismiss()
            }
        }

        TextEdit {
            objectName: "noticeMessage"
            Layout.fillWidth: true
            text: root.message
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            color: PanelTheme.textPrimary
            selectionColor: PanelTheme.accentSurface
            selectedTextColor: PanelTheme.textPrimary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
        }

        Row {
            spacing: 16
            PanelBorderlessButton {
                objectName: "noticeRetry"
                text: root.retryTitle
                pixelSize: 11
                onClicked: root.retry()
            }
            PanelBorderlessButton {
                objectName: "noticeBluetooth"
                text: "打开蓝牙设置"
                pixelSize: 11
                onClicked: root.openBluetoothSettings()
            }
        }

        PanelBorderlessButton {
            objectName: "noticeDetailToggle"
            visible: root.detail.length > 0
            text: "详细信息"
            symbol: root.detailShown ? "chevron.down" : "chevron.right"
            pixelSize: 11
            color: PanelTheme.textSecondary
            onClicked: root.detailShown = !root.detailShown
        }

        TextEdit {
            objectName: "noticeDetail"
            visible: root.detailShown && root.detail.length > 0
            Layout.fillWidth: true
            Layout.topMargin: 3
            text: root.detail
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            color: PanelTheme.textSecondary
            selectionColor: PanelTheme.accentSurface
            selectedTextColor: PanelTheme.textPrimary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
        }
    }
}
