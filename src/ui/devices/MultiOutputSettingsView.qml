pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Devices

// The devices tab "多输出": the counts, the switch (showing the stored value when the model refuses), one
// card per remembered output with its tick, offline mark and level, one card per picked id that no
// remembered output has, and the footnote. Every control makes one call on the page object.
ColumnLayout {
    id: root
    objectName: "multiOutputPage"

    required property MultiOutputPage page

    spacing: 14

    Text {
        objectName: "multiOutputSummary"
        text: root.page.summary
        textFormat: Text.PlainText
        color: PanelTheme.textPrimary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 12
        font.weight: PanelTheme.semibold
    }
    SettingsSwitch {
        objectName: "multiOutputSwitch"
        title: "同时播放到多个设备"
        checked: root.page.enabled
        onToggled: checked => root.page.setEnabled(checked)
    }
    DevicePageText {
        text: "选择 2–4 个输出。已单独指定输出的 App 不参与多输出；其余应用同时播放到选中的在线设备。"
        font.pixelSize: 12
        lineHeight: 1.25
    }

    Repeater {
        model: root.page.cards
        delegate: Item {
            id: card
            objectName: "multiOutputCard_" + deviceID
            required property string deviceID
            required property string name
            required property bool picked
            required property bool offline
            required property real level
            required property string faderAccessibleName

            Layout.fillWidth: true
            implicitHeight: cardColumn.implicitHeight + 24

            Rectangle {
                anchors.fill: parent
                radius: 10
                antialiasing: true
                color: PanelTheme.card
                opacity: 0.38
            }
            ColumnLayout {
                id: cardColumn
                x: 12
                y: 12
                width: card.width - 24
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    PanelCheckbox {
                        objectName: "multiOutputTick"
                        Layout.fillWidth: true
                        showsLabel: true
                        text: card.name
                        checked: card.picked
                        onToggled: checked => root.page.setPicked(card.deviceID, checked)
                    }
                    Text {
                        objectName: "multiOutputOffline"
                        visible: card.offline
                        text: "离线"
                        textFormat: Text.PlainText
                        color: PanelTheme.textSecondary
                        font.family: PanelTheme.fontFamily
                        font.pixelSize: 11
                    }
                }
                RowLayout {
                    visible: card.picked
                    Layout.fillWidth: true
                    VolumeFader {
                        objectName: "multiOutputFader"
                        Layout.fillWidth: true
                        value: card.level
                        label: card.faderAccessibleName
                        onMoved: value => root.page.setLevel(card.deviceID, value)
                    }
                    PanelPercentage {
                        objectName: "multiOutputPercent"
                        value: card.level
                    }
                }
            }
        }
    }

    Repeater {
        model: root.page.orphans
        delegate: DevicePageCard {
            id: orphan
            objectName: "multiOutputOrphan_" + deviceID
            required property string deviceID
            padding: 12
            RowLayout {
                Layout.fillWidth: true
                Text {
                    text: "未知输出 · 离线"
                    textFormat: Text.PlainText
                    color: PanelTheme.textPrimary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 11
                }
                Item { Layout.fillWidth: true }
                PanelActionButton {
                    objectName: "removeOrphan"
                    text: "移除"
                    onClicked: root.page.remove(orphan.deviceID)
                }
            }
        }
    }

    DevicePageText {
        text: "这里的音量是额外的软件衰减，设备自身音量仍有效。使用系统时钟漂移补偿；蓝牙与有线设备的固定延迟可能不同，不能保证完全无回声。所有所选设备都离线时暂时静音。"
        lineHeight: 1.25
    }
}
