pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Settings

// One scene's page: rename, its shortcut, its summary, its saved multi-output devices, apply or stop, copy,
// update from the current configuration and delete (both asked first). A scene that is gone shows
// "场景已不可用" alone; the page stays until the user goes back.
ColumnLayout {
    id: root
    objectName: "sceneDetailPage"

    required property SceneDetailPage page
    required property ShortcutsPage shortcuts

    spacing: 12

    Text {
        objectName: "sceneGone"
        visible: !root.page.found
        text: "场景已不可用"
        textFormat: Text.PlainText
        color: PanelTheme.textSecondary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 10
    }

    ColumnLayout {
        visible: root.page.found
        Layout.fillWidth: true
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            PanelTextField {
                objectName: "sceneRenameField"
                Layout.fillWidth: true
                placeholder: "场景名称"
                text: root.page.fieldText
                onEdited: text => root.page.fieldText = text
                onAccepted: root.page.rename()
            }
            PanelActionButton {
                objectName: "sceneRenameButton"
                text: "重命名"
                enabled: root.page.renameEnabled
                onClicked: root.page.rename()
            }
        }

        Text {
            objectName: "sceneDetailState"
            visible: root.page.stateLine.length > 0
            text: root.page.stateLine
            textFormat: Text.PlainText
            color: PanelTheme.accent
            font.family: PanelTheme.fontFamily
            font.pixelSize: 10
        }

        PanelCard {
            id: shortcutCard
            Layout.fillWidth: true
            implicitHeight: shortcutRow.implicitHeight + 24
            SceneShortcutRow {
                id: shortcutRow
                x: 12
                y: 12
                width: shortcutCard.width - 24
                page: root.shortcuts
                sceneID: root.page.sceneID
                name: root.page.storedName
                shortcutValue: root.page.shortcut
            }
        }

        PanelCard {
            id: summaryCard
            Layout.fillWidth: true
            implicitHeight: summary.implicitHeight + 24
            SceneSummary {
                id: summary
                objectName: "sceneDetailSummary"
                x: 12
                y: 12
                width: summaryCard.width - 24
                outputDevice: root.page.summary[1] ?? ""
                outputValue: root.page.summary[2] ?? ""
                inputDevice: root.page.summary[4] ?? ""
                inputValue: root.page.summary[5] ?? ""
                settingsText: root.page.summary[6] ?? ""
                multiOutputText: root.page.summary[7] ?? ""
            }
        }

        PanelCard {
            id: multiOutputCard
            objectName: "sceneMultiOutputCard"
            visible: multiOutputLines.count > 0
            Layout.fillWidth: true
            implicitHeight: multiOutputColumn.implicitHeight + 24
            ColumnLayout {
                id: multiOutputColumn
                x: 12
                y: 12
                width: multiOutputCard.width - 24
                spacing: 6
                Text {
                    text: "保存的多输出设备"
                    textFormat: Text.PlainText
                    color: PanelTheme.textPrimary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: PanelTheme.semibold
                }
                Repeater {
                    id: multiOutputLines
                    model: root.page.multiOutput
                    RowLayout {
                        id: line
                        required property string deviceID
                        required property string name
                        required property string help
                        required property bool offline
                        required property real level
                        objectName: "sceneMultiOutput_" + deviceID
                        Layout.fillWidth: true
                        Text {
                            id: lineName
                            objectName: "sceneMultiOutputName"
                            Layout.fillWidth: true
                            text: line.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: PanelTheme.textPrimary
                            font.family: PanelTheme.fontFamily
                            font.pixelSize: 10
                            HoverToolTip {
                                target: lineName
                                text: line.help
                            }
                        }
                        Text {
                            objectName: "sceneMultiOutputOffline"
                            visible: line.offline
                            text: "离线"
                            textFormat: Text.PlainText
                            color: PanelTheme.warning
                            font.family: PanelTheme.fontFamily
                            font.pixelSize: 10
                        }
                        PanelPercentage {
                            objectName: "sceneMultiOutputLevel"
                            value: line.level
                        }
                    }
                }
            }
        }

        Text {
            Layout.fillWidth: true
            text: "应用会恢复保存的输入和输出、硬件音量与静音、应用音量与路由、各设备均衡器与增强、多输出及应用音量开关。"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: PanelTheme.textSecondary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 10
        }
        Text {
            objectName: "sceneDetailStopNote"
            visible: root.page.applying
            Layout.fillWidth: true
            text: "停止后续切换会保留已完成的设备切换。"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: PanelTheme.textSecondary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 10
        }

        SceneApplyControl {
            objectName: "sceneDetailApply"
            applying: root.page.applying
            title: root.page.applyTitle
            applyEnabled: root.page.applyEnabled
            onApply: root.page.apply()
            onStop: root.page.stopApplying()
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: PanelTheme.separator
        }

        PanelActionButton {
            objectName: "sceneCopyButton"
            text: "复制场景"
            onClicked: root.page.duplicate()
        }
        Text {
            objectName: "sceneCopiedNote"
            visible: root.page.copiedNote.length > 0
            Layout.fillWidth: true
            text: root.page.copiedNote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: PanelTheme.textSecondary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 10
        }
        PanelActionButton {
            objectName: "sceneUpdateButton"
            text: "用当前配置更新"
            enabled: root.page.updateEnabled
            onClicked: updateAlert.open()
        }
        PanelActionButton {
            objectName: "sceneDeleteButton"
            text: "删除场景"
            destructive: true
            onClicked: deleteAlert.open()
        }
    }

    SceneAlert {
        id: updateAlert
        objectName: "sceneUpdateAlert"
        heading: "用当前配置更新场景？"
        message: root.page.updateAlertMessage
        confirmTitle: "更新"
        onConfirmed: root.page.updateFromCurrent()
    }
    SceneAlert {
        id: deleteAlert
        objectName: "sceneDeleteAlert"
        heading: "删除场景？"
        message: root.page.deleteAlertMessage
        confirmTitle: "删除"
        destructive: true
        onConfirmed: root.page.remove()
    }
}
