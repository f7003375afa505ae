pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Settings

// The appearance section: the appearance options, the main panel's switches and the volume display's
// switch, with its position and style menus and the preview while the display is on.
ColumnLayout {
    id: root
    objectName: "interfaceOptionsPage"

    required property InterfaceOptionsPage page
    required property AppearanceOptionsPage appearance

    spacing: 14

    AppearanceOptionsView {
        Layout.fillWidth: true
        page: root.appearance
    }

    SettingsGroup {
        title: "主面板"
        symbol: "rectangle.topthird.inset.filled"

        SettingsSwitch {
            objectName: "switchCompact"
            title: "紧凑模式"
            checked: root.page.compact
            onToggled: checked => root.page.setCompact(checked)
        }
        SettingsSwitch {
            objectName: "switchShowInput"
            title: "显示输入设备"
            checked: root.page.showInput
            onToggled: checked => root.page.setShowInput(checked)
        }
        SettingsSwitch {
            objectName: "switchShowAppIcons"
            title: "显示应用图标"
            checked: root.page.showAppIcons
            onToggled: checked => root.page.setShowAppIcons(checked)
        }
    }

    SettingsGroup {
        title: "音量浮窗"
        symbol: "rectangle.on.rectangle"

        SettingsSwitch {
            objectName: "switchHud"
            title: "显示音量浮窗"
            checked: root.page.hudEnabled
            onToggled: checked => root.page.setHudEnabled(checked)
        }
        SettingsMenuRow {
            objectName: "hudPositionRow"
            visible: root.page.hudEnabled
            title: "浮窗位置"
            currentTitle: root.page.hudPositionTitle
            titles: root.page.hudPositionTitles
            checkedIndex: root.page.hudPositionChecked
            onChosen: index => root.page.chooseHudPosition(index)
        }
        SettingsMenuRow {
            objectName: "hudStyleRow"
            visible: root.page.hudEnabled
            title: "浮窗样式"
            currentTitle: root.page.hudStyleTitle
            titles: root.page.hudStyleTitles
            checkedIndex: root.page.hudStyleChecked
            onChosen: index => root.page.chooseHudStyle(index)
        }
        Item {
            visible: root.page.hudEnabled
            Layout.fillWidth: true
            Layout.topMargin: 6
            implicitHeight: preview.implicitHeight
            PanelActionButton {
                id: preview
                objectName: "previewHud"
                anchors.right: parent.right
            text: "预览浮窗"
            symbol: "play.rectangle"
                onClicked: root.page.previewHUD()
            }
        }
    }
}
