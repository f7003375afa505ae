import QtQuick
import Brevaly.Panel
import Brevaly.Settings

// The device connection notice above the settings page: the panel's notice banner over the window's page
// object, which answers its three actions.
DeviceConnectionNoticeView {
    id: root
    objectName: "settingsConnectionNotice"

    required property SettingsWindowPage page

    title: root.page.noticeTitle
    message: root.page.noticeMessage
    retryTitle: root.page.noticeRetryTitle
    detail: root.page.noticeDetail
    onRetry: root.page.retryNotice()
    onOpenBluetoothSettings: root.page.openBluetoothSettings()
    onDismiss: root.page.dismissNotice()
}
