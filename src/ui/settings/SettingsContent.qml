pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Settings
import Brevaly.Updates

// The general page: volume and protection, start-up and operation, the software-update group and the
// footer with the audio permission and quit. Every control makes one call on the page object; the login
// state is read again each time the page shows.
ColumnLayout {
    id: root
    objectName: "generalPage"

    required property GeneralPage page
    required property SettingsNavigator navigator

    spacing: 14
    Component.onCompleted: root.page.refreshLogin()

    SettingsGroup {
        title: "音量与保护"
        symbol: "speaker.wave.2"

        SettingsSwitch {
            objectName: "switchProcessing"
            title: "独立控制应用音量"
            checked: root.page.processingEnabled
            onToggled: checked => root.page.setProcessing(checked)
        }
        SettingsSwitch {
            objectName: "switchRememberApps"
            title: "记住各应用的音量和静音状态"
            checked: root.page.rememberApps
            onToggled: checked => root.page.setRememberApps(checked)
        }
        SettingsSwitch {
            objectName: "switchRememberDevices"
            title: "记住每个输出设备的音量"
            checked: root.page.rememberDevices
            onToggled: checked => root.page.setRememberDevices(checked)
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 5
            Layout.bottomMargin: 5
            Layout.preferredHeight: 1
            color: PanelTheme.separator
        }
        SettingsSwitch {
            objectName: "switchProtection"
            title: "耳机断连保护"
            checked: root.page.protectionEnabled
            onToggled: checked => root.page.setProtectionEnabled(checked)
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.minimumHeight: 24
            spacing: 12
            Text {
                Layout.fillWidth: true
                Layout.fillHeight: true
                verticalAlignment: Text.AlignVCenter
                text: "播放时耳机断开，自动静音以避免外放。"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: PanelTheme.textSecondary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 12
            }
            PanelActionButton {
                objectName: "manageHeadphones"
                text: "管理耳机"
                onClicked: root.navigator.openProtectionSettings()
            }
        }
    }

    SettingsGroup {
        title: "启动与操作"
        symbol: "cursorarrow.click"

        SettingsSwitch {
            objectName: "switchLogin"
            title: "登录 Mac 后自动启动"
            checked: root.page.loginEnabled
            onToggled: checked => root.page.setLogin(checked)
        }
        PanelBorderlessButton {
            objectName: "loginApproval"
            visible: root.page.showsLoginApproval
            text: "前往系统设置允许自动启动"
            minimumHeight: 28
            onClicked: root.page.openLoginItemSettings()
        }
        SettingsSwitch {
            objectName: "switchScrollVolume"
            title: "在菜单栏图标上滚动调节音量"
            checked: root.page.scrollVolume
            onToggled: checked => root.page.setScrollVolume(checked)
        }
    }

    UpdateSettingsView {
        objectName: "updateSettingsSlot"
        Layout.fillWidth: true
        updates: UpdateScreenState {}
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.minimumHeight: 28
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        PanelBorderlessButton {
            objectName: "audioPermission"
            text: "系统音频权限"
            symbol: "arrow.up.forward.square"
            onClicked: root.page.openAudioPermission()
        }
        Item { Layout.fillWidth: true }
        PanelBorderlessButton {
            objectName: "quitButton"
            text: "退出 Brevaly"
            color: PanelTheme.textSecondary
            onClicked: root.page.quit()
        }
    }
}
