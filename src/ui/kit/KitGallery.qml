pragma ComponentBehavior: Bound

import QtQuick
import Brevaly.Look
import Brevaly.Kit

// The contact sheet of the kit, for the screenshots and the benchmark: the thirty device artworks with
// their names, and the controls in their states (faders light, muted, disabled and on the dark card, the
// percentage, switches on, off and disabled, check boxes, a segmented control, a settings group and a
// text field), the look's buttons with help (toggles, borderless, link) and an image naming a symbol, and
// anchors for a sample menu and popover, which showSamples() opens. Nothing is bound to a model.
Item {
    id: root

    implicitWidth: 520
    implicitHeight: column.implicitHeight + 24

    Rectangle {
        anchors.fill: parent
        color: PanelTheme.background
    }

    Column {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 12

        Grid {
            columns: 6
            columnSpacing: 4
            rowSpacing: 4

            Repeater {
                model: DeviceArtworks.names

                Item {
                    id: cell
                    required property string modelData
                    width: 79
                    height: 58

                    DeviceArtworkView {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 2
                        width: 32
                        height: 32
                        side: 32
                        artwork: cell.modelData
                        color: PanelTheme.textPrimary
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 40
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: cell.modelData
                        textFormat: Text.PlainText
                        color: PanelTheme.textSecondary
                        font.family: PanelTheme.fontFamily
                        font.pixelSize: 9
                    }
                }
            }
        }

        Row {
            spacing: 8

            Column {
                spacing: 2
                Row {
                    spacing: 4
                    VolumeFader { width: 150; value: 0.62; label: "音乐 音量" }
                    PanelPercentage { anchors.verticalCenter: parent.verticalCenter; value: 0.62 }
                }
                Row {
                    spacing: 4
                    VolumeFader { width: 150; value: 0.42; muted: true }
                    PanelPercentage { anchors.verticalCenter: parent.verticalCenter; value: 0.42 }
                }
                VolumeFader { width: 150; value: 0.3; enabled: false }
                // The mixer's percentage sits on the glass, as in the panel, not on the dark card.
                MixerPanelRow { }
            }

            Rectangle {
                width: 200
                height: 90
                radius: 14
                color: PanelTheme.outputSurface
                Column {
                    x: 10
                    y: 8
                    spacing: 2
                    VolumeFader { width: 180; value: 0.75; darkCard: true }
                    VolumeFader { width: 180; value: 0.75; darkCard: true; muted: true }
                }
            }
        }

        Row {
            spacing: 12
            PanelSwitch { checked: true; showsLabel: true; text: "开" }
            PanelSwitch { checked: false; showsLabel: true; text: "关" }
            PanelSwitch { checked: true; enabled: false }
            PanelCheckbox { checked: true }
            PanelCheckbox { checked: false }
            PanelCheckbox { checked: true; showsLabel: true; text: "前级放大"; anchors.verticalCenter: parent.verticalCenter }
        }

        PanelSegmentedControl {
            width: 300
            label: "外观"
            options: ["system", "light", "dark"]
            titles: ["跟随系统", "浅色", "深色"]
            selection: "light"
        }

        SettingsGroup {
            width: column.width
            title: "通用"
            symbol: "gearshape"
            SettingsSwitch { title: "登录时启动"; checked: true }
            SettingsSwitch { title: "显示音量提示"; checked: false }
        }

        PanelTextField {
            width: 200
            placeholder: "预设名称"
        }

        Row {
            spacing: 10
            PanelIconButton {
                symbol: "speaker.slash.fill"
                active: true
                warning: true
                help: "取消静音"
                accessibleValue: "已静音"
            }
            PanelIconButton {
                symbol: "headphones"
                help: "独听此应用，暂时静音其他应用"
                accessibleValue: "已关闭"
            }
            PanelActionButton { text: "重试"; help: "再试一次" }
            PanelBorderlessButton { text: "查看原因"; color: PanelTheme.danger; pixelSize: 11; weight: PanelTheme.medium }
            PanelBorderlessButton { text: "打开蓝牙设置"; pixelSize: 11 }
            PanelLinkButton { anchors.verticalCenter: parent.verticalCenter; text: "稍后提醒"; color: PanelTheme.textSecondary }
            PanelImage { anchors.verticalCenter: parent.verticalCenter; width: 25; height: 25; symbol: "app"; symbolSize: 22 }
        }

        Item {
            width: column.width
            height: 28
            PanelActionButton {
                id: menuAnchor
                objectName: "menuAnchor"
                text: "跟随系统"
                symbol: "chevron.down"
                onClicked: sampleMenu.popup(menuAnchor)
            }
            PanelActionButton {
                id: popoverAnchor
                objectName: "popoverAnchor"
                anchors.right: parent.right
                text: "查看原因"
                onClicked: samplePopover.show(popoverAnchor)
            }
        }
    }

    function showSamples() {
        sampleMenu.popup(menuAnchor);
        samplePopover.show(popoverAnchor);
    }

    PanelMenu {
        id: sampleMenu
        objectName: "sampleMenu"
        items: [
            { kind: "section", text: "播放声道" },
            { text: "双耳", value: "stereo", checked: true },
            { text: "仅左耳", value: "left" },
            { text: "仅右耳", value: "right", enabled: false },
            { kind: "text", text: "单耳模式下，单声道设备静音" },
            { kind: "section", text: "输出设备" },
            { text: "跟随系统", value: "", checked: true },
            { text: "USB 音箱（离线）", value: "usb" },
            { kind: "divider" },
            { text: "应用设置…", value: "open" }
        ]
    }

    PanelPopover {
        id: samplePopover
        objectName: "samplePopover"
        padding: 16
        preferredWidth: 280

        Column {
            spacing: 8
            Text {
                width: parent.width
                text: "处理失败 · 静音及音量设置未生效"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: PanelTheme.textPrimary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 12
                font.weight: PanelTheme.semibold
            }
            Text {
                width: parent.width
                text: "创建处理失败（Core Audio -10851）"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: PanelTheme.textPrimary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 12
            }
            Row {
                spacing: 8
                PanelActionButton { text: "重试" }
                PanelActionButton { text: "系统音频权限" }
            }
        }
    }

    component MixerPanelRow: Item {
        width: 180
        height: 24
        MixerPanel.isMixerPanel: true
        PanelPercentage { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; value: 0.75 }
    }
}
