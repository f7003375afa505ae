import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Updates

// The general page's software-update group: the automatic-check switch, the update status (or the current
// version), wrapping, and "检查更新".
SettingsGroup {
    id: root

    required property UpdateScreenState updates

    title: "软件更新"
    symbol: "arrow.down.circle"

    SettingsSwitch {
        objectName: "updateAutomaticChecks"
        title: "自动检查更新"
        checked: root.updates.automaticChecks
        onToggled: checked => root.updates.setAutomaticChecks(checked)
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 4
        spacing: 8

        Text {
            objectName: "updateStatus"
            Layout.fillWidth: true
            text: root.updates.rowStatus
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: PanelTheme.textSecondary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 12
        }
        PanelActionButton {
            objectName: "updateCheckButton"
            text: "检查更新"
            onClicked: root.updates.checkForUpdates()
        }
    }
}
