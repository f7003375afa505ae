pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Panel

// One application's page: its status, its volume card, the ear mode, the output choices with their live
// state, the way to the multi-output settings and what happens while its own output is offline. It keeps
// no state; every control makes one call. "管理设备" and "管理多输出" are its signals. The caller gives the
// width.
ColumnLayout {
    id: root
    objectName: "appDetail"

    required property AppDetailBridge detail
    property string iconStyle: "brevaly"
    readonly property AppBridge app: root.detail?.app ?? null
    readonly property bool controls: root.detail?.showsControls ?? false

    signal manageDevices()
    signal openMulti()

    spacing: 12

    Text {
        objectName: "unavailableNote"
        visible: text.length > 0
        Layout.fillWidth: true
        text: root.detail?.unavailableNote ?? ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: PanelTheme.textSecondary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 11
    }

    Item {
        objectName: "detailError"
        visible: root.detail?.showsError ?? false
        Layout.fillWidth: true
        implicitHeight: errorView.implicitHeight + 24

        Rectangle {
            anchors.fill: parent
            radius: 12
            antialiasing: true
            color: PanelTheme.dangerSurface
        }
        AppProcessingError {
            id: errorView
            x: 12
            y: 12
            width: parent.width - 24
            app: root.app
        }
    }

    Text {
        objectName: "statusWarning"
        visible: text.length > 0
        Layout.fillWidth: true
        text: root.detail?.statusWarning ?? ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: PanelTheme.warning
        font.family: PanelTheme.fontFamily
        font.pixelSize: 12
    }

    PanelCard {
        objectName: "volumeCard"
        visible: root.controls
        Layout.fillWidth: true
        implicitHeight: volumeRow.implicitHeight + 20
        radius: 14

        RowLayout {
            id: volumeRow
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 8

            AppMuteButton {
                app: root.app
            }
            AppVolumeControl {
                Layout.fillWidth: true
                app: root.app
                muted: root.app?.quiet ?? false
            }
            AppSoloButton {
                app: root.app
            }
        }
    }

    ColumnLayout {
        objectName: "earSection"
        visible: root.controls
        Layout.fillWidth: true
        spacing: 7

        Text {
            text: root.detail?.earSectionTitle ?? ""
            textFormat: Text.PlainText
            color: PanelTheme.textPrimary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 13
            font.weight: PanelTheme.semibold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        PanelSegmentedControl {
            objectName: "earControl"
            Layout.fillWidth: true
            options: ["0", "1", "2"]
            titles: ["双耳", "仅左耳", "仅右耳"]
            label: "播放声道"
            selection: String(root.app?.ear ?? 0)
            onSelected: option => root.app.chooseEar(Number(option))
        }
        RowLayout {
            objectName: "earHint"
            visible: (root.detail?.earHint ?? "").length > 0
            Layout.fillWidth: true
            spacing: 4

            PanelSymbol {
                Layout.preferredWidth: 11
                Layout.preferredHeight: 11
                name: "info.circle"
                color: PanelTheme.textSecondary
                Accessible.ignored: true
            }
            Text {
                Layout.fillWidth: true
                text: root.detail?.earHint ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: PanelTheme.textSecondary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 11
            }
        }
    }

    ColumnLayout {
        objectName: "outputSection"
        visible: root.controls
        Layout.fillWidth: true
        spacing: 5

        RowLayout {
            Layout.fillWidth: true

            Text {
                Layout.fillWidth: true
                text: root.detail?.outputSectionTitle ?? ""
                textFormat: Text.PlainText
                color: PanelTheme.textPrimary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 13
                font.weight: PanelTheme.semibold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            PanelBorderlessButton {
                objectName: "manageDevices"
                text: root.detail?.manageDevicesTitle ?? ""
                onClicked: root.manageDevices()
            }
        }

        PanelCard {
            objectName: "outputOptions"
            Layout.fillWidth: true
            implicitHeight: options.implicitHeight
            radius: 14

            Column {
                id: options
                width: parent.width

                Repeater {
                    model: root.detail?.options ?? null

                    delegate: Item {
                        id: option

                        required property int index
                        required property string deviceID
                        required property bool hasDevice
                        required property bookmarkValue bookmark
                        required property string title
                        required property bool offline
                        required property bool selected
                        required property string accessibleName
                        readonly property color iconColor: selected ? PanelTheme.accent : PanelTheme.textSecondary

                        objectName: "option-" + deviceID
                        width: options.width
                        height: button.height

                        Rectangle {
                            visible: option.index > 0
                            x: 40
                            width: option.width - 40
                            height: 0.5
                            color: PanelTheme.separator
                        }

                        DevicePlainButton {
                            id: button
                            objectName: "optionButton"
                            width: option.width
                            height: Math.max(38, optionRow.implicitHeight)
                            help: option.title
                            accessibleName: option.accessibleName
                            Accessible.selectable: true
                            Accessible.selected: option.selected
                            onClicked: root.app.chooseOutput(option.deviceID)

                            RowLayout {
                                id: optionRow
                                x: 12
                                width: parent.width - 24
                                height: parent.height
                                spacing: 8

                                Item {
                                    Layout.preferredWidth: 20
                                    Layout.preferredHeight: 20

                                    PanelSymbol {
                                        visible: !option.hasDevice
                                        anchors.centerIn: parent
                                        width: 14
                                        height: 14
                                        name: "speaker.wave.2"
                                        color: option.iconColor
                                    }
                                    DeviceConnectionIcon {
                                        visible: option.hasDevice
                                        anchors.centerIn: parent
                                        bookmark: option.bookmark
                                        style: root.iconStyle
                                        input: false
                                        size: 13
                                        color: option.iconColor
                                    }
                                }
                                Text {
                                    objectName: "optionTitle"
                                    Layout.fillWidth: true
                                    Layout.rightMargin: 4
                                    text: option.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    color: PanelTheme.textPrimary
                                    font.family: PanelTheme.fontFamily
                                    font.pixelSize: 12
                                }
                                PanelSymbol {
                                    objectName: "optionCheck"
                                    visible: option.selected
                                    Layout.preferredWidth: 14
                                    Layout.preferredHeight: 14
                                    name: "checkmark.circle.fill"
                                    color: PanelTheme.accent
                                }
                                Text {
                                    objectName: "optionOffline"
                                    visible: option.offline
                                    text: "离线"
                                    textFormat: Text.PlainText
                                    color: PanelTheme.warning
                                    font.family: PanelTheme.fontFamily
                                    font.pixelSize: 11
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    PanelBorderlessButton {
        objectName: "manageMulti"
        visible: root.controls && (root.detail?.showsManageMulti ?? false)
        text: root.detail?.manageMultiTitle ?? ""
        onClicked: root.openMulti()
    }

    ColumnLayout {
        objectName: "offlineBehaviour"
        visible: root.controls && (root.detail?.showsFallback ?? false)
        Layout.fillWidth: true
        spacing: 6

        SettingsSwitch {
            objectName: "fallbackSwitch"
            Layout.fillWidth: true
            title: root.detail?.fallbackTitle ?? ""
            checked: root.detail?.fallbackOn ?? false
            onToggled: checked => root.detail.setFallback(checked)
        }
        AppOfflineNotice {
            visible: root.detail?.offline ?? false
            Layout.fillWidth: true
            app: root.app
        }
        Text {
            objectName: "reconnectionText"
            visible: root.detail?.offline ?? false
            Layout.fillWidth: true
            text: root.detail?.reconnectionText ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: PanelTheme.textSecondary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
        }
        PanelBorderlessButton {
            objectName: "offlineBluetoothSettings"
            visible: root.detail?.showsBluetoothSettings ?? false
            text: root.detail?.bluetoothSettingsTitle ?? ""
            onClicked: root.detail.openBluetoothSettings()
        }
    }
}
