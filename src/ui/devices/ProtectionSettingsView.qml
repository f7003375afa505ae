pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Devices

// The devices tab "断连保护": the summary with the main switch, the headphones, the other outputs behind
// their closed section, the restore switch, the banner while protection holds the sound muted, and the
// footnote. Every control makes one call on the page object.
ColumnLayout {
    id: root
    objectName: "protectionPage"

    required property ProtectionPage page

    spacing: 14
    // The other outputs start closed each time the page is built.
    Component.onCompleted: root.page.otherOutputsExpanded = false

    // The summary.
    DevicePageCard {
        objectName: "protectionSummary"

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Rectangle {
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                radius: 8
                antialiasing: true
                color: PanelTheme.accentSurface
                PanelSymbol {
                    anchors.centerIn: parent
                    width: 15
                    height: 15
                    name: "headphones"
                    color: PanelTheme.accent
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    Layout.fillWidth: true
                    text: "耳机断连保护"
                    textFormat: Text.PlainText
                    color: PanelTheme.textPrimary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 13
                    font.weight: PanelTheme.semibold
                }
                DevicePageText {
                    text: "播放中耳机断开时自动静音。暂停几秒后收起耳机，可正常切换输出。"
                }
            }
            PanelSwitch {
                objectName: "protectionSwitch"
                Layout.leftMargin: 10
                accessibilityTitle: "耳机断连保护"
                checked: root.page.enabled
                onToggled: checked => root.page.setEnabled(checked)
            }
        }
        DevicePageText {
            objectName: "protectionSummaryStatus"
            text: root.page.summaryStatus
        }
    }

    // The headphones.
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 4
        Text {
            text: "耳机"
            textFormat: Text.PlainText
            color: PanelTheme.textPrimary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 12
            font.weight: PanelTheme.semibold
        }
        Text {
            objectName: "headphoneCount"
            text: root.page.headphoneCount
            textFormat: Text.PlainText
            color: PanelTheme.textSecondary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
        }
        Item { Layout.fillWidth: true }
        Text {
            text: "默认保护"
            textFormat: Text.PlainText
            color: PanelTheme.textSecondary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
        }
    }
    DevicePageCard {
        objectName: "noHeadphonesHint"
        visible: root.page.headphoneCount === 0
        DevicePageText {
            text: "暂未识别到耳机。可连接耳机，或在其他设备的类型菜单中标记。"
            font.pixelSize: 12
        }
    }
    Repeater {
        model: root.page.headphones
        delegate: ProtectionDeviceRow {
            page: root.page
        }
    }

    // The other outputs, closed at first.
    ColumnLayout {
        objectName: "otherOutputsSection"
        visible: root.page.showsOtherOutputs
        Layout.fillWidth: true
        Layout.topMargin: 6
        Layout.bottomMargin: 6
        spacing: 0

        Item {
            id: otherButton
            objectName: "otherOutputsButton"
            Layout.fillWidth: true
            implicitHeight: otherRow.implicitHeight + 16

            Accessible.role: Accessible.Button
            Accessible.name: root.page.otherOutputsTitle
            // Qt 6.4 gives a button neither a value nor a hint: the value ("已展开", "已收起") is its
            // description, as on the kit's toggles.
            Accessible.checkable: true
            Accessible.checked: root.page.otherOutputsExpanded
            Accessible.description: root.page.expandedValue
            Accessible.onPressAction: root.page.otherOutputsExpanded = !root.page.otherOutputsExpanded

            RowLayout {
                id: otherRow
                y: 8
                width: otherButton.width
                spacing: 6
                PanelSymbol {
                    Layout.preferredWidth: 10
                    Layout.preferredHeight: 10
                    name: root.page.otherOutputsExpanded ? "chevron.down" : "chevron.right"
                    bold: true
                    color: PanelTheme.textSecondary
                }
                Text {
                    objectName: "otherOutputsTitle"
                    text: root.page.otherOutputsTitle
                    textFormat: Text.PlainText
                    color: PanelTheme.textPrimary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: PanelTheme.medium
                }
                Item { Layout.fillWidth: true }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.page.otherOutputsExpanded = !root.page.otherOutputsExpanded
            }
        }

        ColumnLayout {
            objectName: "otherOutputsList"
            visible: root.page.otherOutputsExpanded
            Layout.fillWidth: true
            Layout.topMargin: 10
            spacing: 10
            DevicePageText {
                text: "音箱、显示器和虚拟设备不会自动开启保护。需要时可手动选择；识别不准时可更正设备类型。"
            }
            Repeater {
                model: root.page.otherOutputs
                delegate: ProtectionDeviceRow {
                    page: root.page
                }
            }
        }
    }

    // Restoring.
    DevicePageCard {
        spacing: 8
        SettingsSwitch {
            objectName: "restoreSwitch"
            title: "原耳机就绪后自动恢复"
            titleSize: 12
            checked: root.page.restoreOnReconnect
            onToggled: checked => root.page.setRestoreOnReconnect(checked)
        }
        DevicePageText {
            text: "关闭时会保持静音，直到你点击“恢复声音”。主动切换输出设备也会恢复声音。"
        }
    }

    // While protection holds the sound.
    DevicePageCard {
        objectName: "protectionBanner"
        visible: root.page.active
        padding: 12
        RowLayout {
            Layout.fillWidth: true
            PanelSymbol {
                Layout.preferredWidth: 13
                Layout.preferredHeight: 13
                name: "speaker.slash.fill"
                color: PanelTheme.warning
            }
            Text {
                text: "断连保护已触发"
                textFormat: Text.PlainText
                color: PanelTheme.warning
                font.family: PanelTheme.fontFamily
                font.pixelSize: 12
            }
            Item { Layout.fillWidth: true }
            PanelActionButton {
                objectName: "resumeButton"
                text: "恢复声音"
                onClicked: root.page.resume()
            }
        }
    }

    DevicePageText {
        text: "不支持系统静音的输出，仅保护已接管的应用。"
    }
}
