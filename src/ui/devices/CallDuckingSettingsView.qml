pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Devices

// The page "通话降音": the switch, the call applications with their "添加" menu, the remaining level, the
// warning while per-application processing is off, the caveat, and during a call the pause button. Every
// control makes one call on the page object.
ColumnLayout {
    id: root
    objectName: "callDuckingPage"

    required property CallDuckingPage page

    spacing: 16

    SettingsSwitch {
        objectName: "callDuckingSwitch"
        title: "通话时降低背景声音"
        titleWeight: PanelTheme.semibold
        checked: root.page.enabled
        onToggled: checked => root.page.setEnabled(checked)
    }
    DevicePageText {
        text: "通话应用使用麦克风时，自动降低其他正在播放的应用音量，结束后恢复。通话应用本身保持原音量。"
        font.pixelSize: 12
    }

    // The call applications.
    DevicePageCard {
        objectName: "callAppsCard"

        RowLayout {
            Layout.fillWidth: true
            Text {
                text: "通话应用"
                textFormat: Text.PlainText
                color: PanelTheme.textPrimary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 12
                font.weight: PanelTheme.semibold
            }
            Item { Layout.fillWidth: true }
            PanelActionButton {
                id: addButton
                objectName: "addCallApp"
                text: "添加"
                symbol: "chevron.down"
                Accessible.role: Accessible.ButtonMenu
                onClicked: addMenu.popup(addButton)
            }
        }
        Repeater {
            model: root.page.callApps
            delegate: RowLayout {
                id: appRow
                objectName: "callAppRow_" + appID
                required property string appID
                required property string name
                Layout.fillWidth: true
                Text {
                    objectName: "callAppName"
                    Layout.fillWidth: true
                    text: appRow.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: PanelTheme.textPrimary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 12
                }
                PanelIconButton {
                    objectName: "removeCallApp"
                    symbol: "minus.circle"
                    size: 28
                    help: "移除应用"
                    onClicked: root.page.removeApp(appRow.appID)
                }
            }
        }
        DevicePageText {
            objectName: "noCallApps"
            visible: root.page.callAppCount === 0
            text: "尚未添加应用"
            font.pixelSize: 12
        }
    }

    // The remaining level.
    DevicePageCard {
        objectName: "callDuckingLevel"
        RowLayout {
            Layout.fillWidth: true
            Text {
                text: "降低到原音量的"
                textFormat: Text.PlainText
                color: PanelTheme.textPrimary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 12
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "callDuckingPercent"
                text: root.page.percentText
                textFormat: Text.PlainText
                color: PanelTheme.textPrimary
                font.family: PanelTheme.monoFamily
                font.pixelSize: 12
            }
        }
        VolumeFader {
            objectName: "callDuckingSlider"
            Layout.fillWidth: true
            value: root.page.level
            label: "降低到原音量的"
            hinted: false
            onMoved: value => root.page.setLevel(value)
        }
    }

    DevicePageText {
        objectName: "processingWarning"
        visible: root.page.showsProcessingWarning
        text: "开启“应用音量”后，通话降音才能生效。"
        color: PanelTheme.warning
        font.pixelSize: 12
    }
    DevicePageText {
        text: "仅检测麦克风使用状态，不录音。浏览器按整个应用识别；录音或麦克风测试也可能触发，通话软件静音后是否继续降音取决于它是否仍在使用麦克风。"
        font.pixelSize: 12
    }
    PanelActionButton {
        objectName: "pauseCallDucking"
        visible: root.page.showsPauseButton
        text: root.page.pauseTitle
        onClicked: root.page.togglePause()
    }

    PanelMenu {
        id: addMenu
        objectName: "addCallAppMenu"
        items: root.page.addMenuItems
        onTriggered: value => root.page.chooseFromMenu(value, addButton)
    }
}
