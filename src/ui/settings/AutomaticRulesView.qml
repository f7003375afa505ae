pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Devices
import Brevaly.Settings

// The devices tab "自动切换": the output card, then the input card, each with its switch, its priority list
// (reorderable rows numbered from 1, one drag state per list, dropped when its ids change) and the catalog
// devices that can still join; then "立即按优先级切换", off while both switches are off.
ColumnLayout {
    id: root
    objectName: "automaticRulesPage"

    required property AutomaticRulesPage page

    spacing: 16

    // One device line: the labelled check box (icon and name), a flexible space and "离线" when no live
    // device stands for it.
    component DeviceLine: RowLayout {
        id: line
        required property bool input
        required property string deviceID
        required property bookmarkValue bookmark
        required property string name
        required property bool included
        required property bool offline
        required property string accessibleName
        spacing: 6
        Layout.minimumHeight: 28

        Item {
            id: toggle
            objectName: "automaticCheckbox_" + line.deviceID
            Layout.fillWidth: true
            Layout.maximumWidth: label.implicitWidth
            implicitWidth: label.implicitWidth
            implicitHeight: Math.max(28, label.implicitHeight)
            Accessible.role: Accessible.CheckBox
            Accessible.checkable: true
            Accessible.checked: line.included
            Accessible.name: line.accessibleName
            Accessible.onPressAction: root.page.setIncluded(line.deviceID, line.input, !line.included)
            Accessible.onToggleAction: root.page.setIncluded(line.deviceID, line.input, !line.included)

            RowLayout {
                id: label
                anchors.fill: parent
                spacing: 6
                PanelCheckbox {
                    checked: line.included
                    showsLabel: true
                    Accessible.ignored: true
                }
                Item {
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 13
                    DeviceConnectionIcon {
                        anchors.centerIn: parent
                        bookmark: line.bookmark
                        input: line.input
                        style: root.page.iconStyle
                        size: 13
                        color: PanelTheme.textSecondary
                        Accessible.ignored: true
                    }
                }
                Text {
                    id: nameText
                    objectName: "automaticName"
                    Layout.fillWidth: true
                    text: line.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: PanelTheme.textPrimary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 12
                    Accessible.ignored: true
                    HoverToolTip {
                        target: nameText
                        text: line.name
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.page.setIncluded(line.deviceID, line.input, !line.included)
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 2
        }
        Text {
            objectName: "automaticOffline"
            visible: line.offline
            text: "离线"
            textFormat: Text.PlainText
            color: PanelTheme.warning
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
        }
    }

    component DirectionCard: PanelCard {
        id: card
        required property bool input
        required property bool enabledSwitch
        readonly property string word: input ? "输入" : "输出"

        objectName: input ? "automaticInputCard" : "automaticOutputCard"
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 24

        DeviceDragState {
            id: drag
            ids: card.input ? root.page.inputIDs : root.page.outputIDs
        }

        ColumnLayout {
            id: cardColumn
            x: 12
            y: 12
            width: card.width - 24
            spacing: 8

            SettingsSwitch {
                objectName: card.input ? "switchAutoInput" : "switchAutoOutput"
                title: "自动选择" + card.word + "设备"
                checked: card.enabledSwitch
                onToggled: checked => root.page.setAutomatic(card.input, checked)
            }
            Text {
                text: card.word + "优先级"
                textFormat: Text.PlainText
                color: PanelTheme.textPrimary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 12
                font.weight: PanelTheme.semibold
            }
            Text {
                objectName: "automaticEmpty"
                visible: priority.count === 0
                text: "尚未加入候选设备"
                textFormat: Text.PlainText
                color: PanelTheme.textSecondary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 10
            }
            Column {
                id: priorityColumn
                Layout.fillWidth: true
                Repeater {
                    id: priority
                    model: card.input ? root.page.inputRows : root.page.outputRows
                    DeviceOrderRow {
                        id: orderRow
                        required property string deviceID
                        required property bookmarkValue bookmark
                        required property bool included
                        required property bool offline
                        required property string accessibleName
                        required property int number
                        required name
                        objectName: "automaticRow_" + deviceID
                        width: priorityColumn.width
                        dragState: drag
                        rowHeight: 36
                        leadingWidth: 0
                        onMoved: offset => root.page.move(orderRow.deviceID, card.input, offset)

                        RowLayout {
                            anchors.fill: parent
                            spacing: 6
                            Text {
                                objectName: "automaticNumber"
                                text: orderRow.number.toString()
                                textFormat: Text.PlainText
                                color: PanelTheme.textSecondary
                                font.family: PanelTheme.monoFamily
                                font.pixelSize: 12
                            }
                            DeviceLine {
                                Layout.fillWidth: true
                                input: card.input
                                deviceID: orderRow.deviceID
                                bookmark: orderRow.bookmark
                                name: orderRow.name
                                included: orderRow.included
                                offline: orderRow.offline
                                accessibleName: orderRow.accessibleName
                            }
                        }
                    }
                }
            }
            Rectangle {
                visible: candidateLines.count > 0
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: PanelTheme.separator
            }
            Text {
                visible: candidateLines.count > 0
                text: "可加入的设备"
                textFormat: Text.PlainText
                color: PanelTheme.textSecondary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 11
            }
            Repeater {
                id: candidateLines
                model: card.input ? root.page.inputCandidates : root.page.outputCandidates
                DeviceLine {
                    Layout.fillWidth: true
                    input: card.input
                }
            }
        }
    }

    Text {
        Layout.fillWidth: true
        text: "设备连接状态变化后，按优先级选择首个可用候选。常用设备的显示和排序单独设置；新设备需手动加入。"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: PanelTheme.textSecondary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 10
    }
    DirectionCard {
        input: false
        enabledSwitch: root.page.outputEnabled
    }
    DirectionCard {
        input: true
        enabledSwitch: root.page.inputEnabled
    }
    PanelActionButton {
        objectName: "automaticSwitchNow"
        text: "立即按优先级切换"
        enabled: root.page.applyEnabled
        onClicked: root.page.switchByPriority()
    }
    Text {
        Layout.fillWidth: true
        text: "手动切换保持到下一次设备连接状态变化。自动规则只使用在线设备。"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: PanelTheme.textSecondary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 11
    }
}
