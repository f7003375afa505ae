pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Devices

// The devices tab "显示的设备": the introduction, the column header, one reorderable row per display group
// (icon, name button, the input and output check boxes, the handle), the refresh and Bluetooth buttons and
// the collapsed explanation. The rows share one drag state, dropped when the groups' ids change; the name
// button and the context menu open the rename sheet.
ColumnLayout {
    id: root
    objectName: "deviceManagerView"

    required property DeviceManagerPage page

    readonly property real columnSpacing: 8
    readonly property real visibilityWidth: 42
    readonly property real reorderWidth: 36
    readonly property real horizontalInset: 10

    spacing: 12

    DeviceDragState {
        id: drag
        ids: root.page.ids
    }

    Text {
        Layout.fillWidth: true
        text: "拖动右侧手柄排序，点击名称改名。当前使用的设备始终显示。"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        lineHeight: 1.3
        color: PanelTheme.textSecondary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 11
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: root.horizontalInset
        Layout.rightMargin: root.horizontalInset
        spacing: root.columnSpacing

        Repeater {
            model: [["设备", -1], ["输入", root.visibilityWidth], ["输出", root.visibilityWidth],
                ["排序", root.reorderWidth]]
            Text {
                required property var modelData
                Layout.fillWidth: modelData[1] < 0
                Layout.preferredWidth: modelData[1] < 0 ? -1 : modelData[1]
                horizontalAlignment: modelData[1] < 0 ? Text.AlignLeft : Text.AlignHCenter
                text: modelData[0]
                textFormat: Text.PlainText
                color: PanelTheme.textSecondary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 11
                font.weight: PanelTheme.medium
            }
        }
    }

    // The list on its card.
    Item {
        id: list
        objectName: "deviceList"
        Layout.fillWidth: true
        implicitHeight: rows.implicitHeight

        Rectangle {
            anchors.fill: parent
            radius: 14
            antialiasing: true
            color: PanelTheme.card
            opacity: 0.38
        }

        // The rename sheet while one is open (a modal popup over the window).
        Repeater {
            model: root.page.renaming ? [root.page.renaming] : []
            DeviceRenameSheet {
                required property DeviceRenameEditor modelData
                editor: modelData
            }
        }

        Column {
            id: rows
            width: list.width

            Repeater {
                model: root.page.rows

                DeviceOrderRow {
                    id: deviceRow
                    required property string deviceID
                    required property bookmarkValue bookmark
                    required property string detail
                    required property string status
                    required property string toolTip
                    required property string accessibleName
                    required property bool hasInput
                    required property bool inputChecked
                    required property string inputAccessibleName
                    required property bool hasOutput
                    required property bool outputChecked
                    required property string outputAccessibleName
                    required property bool canRestoreName
                    required property bool canMoveToTop
                    required property bool canMoveToBottom

                    objectName: "deviceRow_" + deviceID
                    x: root.horizontalInset
                    width: list.width - 2 * root.horizontalInset
                    dragState: drag
                    rowHeight: 60
                    leadingWidth: 32
                    onMoved: offset => root.page.move(deviceRow.deviceID, offset)

                    RowLayout {
                        anchors.fill: parent
                        spacing: root.columnSpacing

                        DeviceConnectionIcon {
                            Layout.preferredWidth: 26
                            bookmark: deviceRow.bookmark
                            style: root.page.iconStyle
                            size: 17
                            color: PanelTheme.textSecondary
                        }

                        // The name button: the sheet on a click.
                        Item {
                            id: nameButton
                            objectName: "deviceNameButton"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.minimumHeight: 40
                            Accessible.role: Accessible.Button
                            Accessible.name: deviceRow.accessibleName
                            Accessible.description: deviceRow.status
                            Accessible.onPressAction: root.page.beginRename(deviceRow.deviceID)

                            PointerHover {
                                id: nameHover
                                target: nameButton
                            }
                            Column {
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 3

                                Row {
                                    width: parent.width
                                    spacing: 6
                                    Text {
                                        objectName: "deviceName"
                                        width: Math.min(implicitWidth, parent.width - 20)
                                        text: deviceRow.name
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        color: PanelTheme.textPrimary
                                        font.family: PanelTheme.fontFamily
                                        font.pixelSize: 13
                                        font.weight: PanelTheme.medium
                                    }
                                    PanelSymbol {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 12
                                        height: 12
                                        name: "pencil"
                                        color: PanelTheme.textSecondary
                                    }
                                }
                                Text {
                                    objectName: "deviceDetail"
                                    width: parent.width
                                    text: deviceRow.detail
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: PanelTheme.textSecondary
                                    font.family: PanelTheme.fontFamily
                                    font.pixelSize: 11
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: root.page.beginRename(deviceRow.deviceID)
                            }
                            PanelToolTip {
                                text: deviceRow.toolTip
                                hovered: nameHover.hovered
                            }
                        }

                        // The input and output columns.
                        Repeater {
                            model: [true, false]
                            Item {
                                id: cell
                                required property bool modelData
                                readonly property bool present: modelData ? deviceRow.hasInput : deviceRow.hasOutput
                                Layout.preferredWidth: root.visibilityWidth
                                Layout.fillHeight: true

                                PanelCheckbox {
                                    objectName: (cell.modelData ? "inputCheck_" : "outputCheck_") + deviceRow.deviceID
                                    anchors.centerIn: parent
                                    visible: cell.present
                                    checked: cell.modelData ? deviceRow.inputChecked : deviceRow.outputChecked
                                    text: cell.modelData ? deviceRow.inputAccessibleName : deviceRow.outputAccessibleName
                                    onToggled: checked => root.page.setVisible(deviceRow.deviceID, cell.modelData, checked)
                                }
                                Text {
                                    anchors.centerIn: parent
                                    visible: !cell.present
                                    text: "—"
                                    textFormat: Text.PlainText
                                    color: PanelTheme.textSecondary
                                    font.family: PanelTheme.fontFamily
                                    font.pixelSize: 11
                                }
                            }
                        }
                    }

                    // The context menu, at the pointer.
                    DeviceContextArea {
                        anchors.fill: parent
                        onRequested: (x, y) => menu.popupAt(deviceRow, x, y)
                    }
                    PanelMenu {
                        id: menu
                        objectName: "deviceRowMenu"
                        items: [
                            { text: "重命名设备…", value: "rename" },
                            { text: "恢复原设备名称", value: "restore", enabled: deviceRow.canRestoreName },
                            { kind: "divider" },
                            { text: "移到顶部", value: "top", enabled: deviceRow.canMoveToTop },
                            { text: "移到底部", value: "bottom", enabled: deviceRow.canMoveToBottom }
                        ]
                        onTriggered: value => root.page.chooseMenuItem(deviceRow.deviceID, value)
                    }

                    // The separator, under every row but the last, hidden while dragging.
                    Rectangle {
                        objectName: "rowSeparator"
                        x: 44 - root.horizontalInset
                        y: deviceRow.height - height
                        width: deviceRow.width - x
                        height: 1
                        visible: deviceRow.index < deviceRow.count - 1 && !drag.active
                        color: PanelTheme.separator
                    }
                }
            }
        }
    }

    // The bottom bar.
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 3

        PanelBorderlessButton {
            objectName: "refreshDevicesButton"
            symbol: "arrow.clockwise"
            text: root.page.refreshTitle
            enabled: root.page.refreshEnabled
            pixelSize: 11
            onClicked: root.page.refreshDevices()
        }
        Item {
            Layout.fillWidth: true
        }
        PanelBorderlessButton {
            objectName: "bluetoothSettingsButton"
            text: "蓝牙设置"
            pixelSize: 11
            onClicked: root.page.openBluetoothSettings()
        }
    }

    // "设备管理说明", collapsed at first.
    Column {
        id: explanation
        Layout.fillWidth: true
        spacing: 4
        property bool expanded: false

        PanelBorderlessButton {
            objectName: "deviceHelpDisclosure"
            symbol: explanation.expanded ? "chevron.down" : "chevron.right"
            text: "设备管理说明"
            color: PanelTheme.textSecondary
            pixelSize: 11
            accessibleValue: explanation.expanded ? "已展开" : "已收起"
            checked: explanation.expanded
            onClicked: explanation.expanded = !explanation.expanded
        }
        Text {
            objectName: "deviceHelpText"
            width: parent.width
            visible: explanation.expanded
            text: "输入和输出可分别勾选。拖动设备图标或右侧手柄排序，拖到窗口边缘可滚动。也可以选中手柄后按上下方向键。隐藏设备不会断开连接或改变自动切换顺序。"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.25
            color: PanelTheme.textSecondary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
        }
    }
}
