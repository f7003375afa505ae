pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Settings

// The scene list: the save row, then one card per saved scene in stored order (its name opens the detail
// page, its state line, its summary, its apply control, the move arrows and "复制"), and the note while a
// scene is being applied. The name being typed is the page's only state of its own.
ColumnLayout {
    id: root
    objectName: "scenesPage"

    required property SceneListPage page
    required property SettingsNavigator navigator
    property string name

    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        Layout.minimumHeight: 28
        PanelTextField {
            id: nameField
            objectName: "sceneNameField"
            Layout.fillWidth: true
            placeholder: "场景名称，例如：开会"
            text: root.name
            onEdited: text => root.name = text
        }
        PanelActionButton {
            objectName: "sceneSaveButton"
            text: "保存当前"
            enabled: root.page.saveEnabled(root.name)
            onClicked: {
                root.page.save(root.name);
                root.name = "";
            }
        }
    }

    Row {
        objectName: "scenesEmpty"
        visible: root.page.empty
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        spacing: 5
        PanelSymbol {
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            name: "square.stack"
            color: PanelTheme.textSecondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "还没有保存的场景"
            textFormat: Text.PlainText
            color: PanelTheme.textSecondary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 10
        }
    }

    Repeater {
        model: root.page.cards

        PanelCard {
            id: card
            required property string sceneID
            required property string name
            required property string stateLine
            required property string outputDevice
            required property string outputValue
            required property string inputDevice
            required property string inputValue
            required property string settingsText
            required property string multiOutputText
            required property bool applying
            required property string applyTitle
            required property bool applyEnabled
            required property bool canMoveUp
            required property bool canMoveDown
            required property string detailAccessibleName
            required property string moveUpAccessibleName
            required property string moveDownAccessibleName

            objectName: "sceneCard_" + sceneID
            Layout.fillWidth: true
            implicitHeight: cardColumn.implicitHeight + 24

            ColumnLayout {
                id: cardColumn
                x: 12
                y: 12
                width: card.width - 24
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Item {
                        id: nameButton
                        objectName: "sceneOpen_" + card.sceneID
                        Layout.fillWidth: true
                        Layout.maximumWidth: nameRow.implicitWidth
                        implicitWidth: nameRow.implicitWidth
                        implicitHeight: Math.max(28, nameRow.implicitHeight)
                        Accessible.role: Accessible.Button
                        Accessible.name: card.detailAccessibleName
                        Accessible.onPressAction: root.navigator.openScene(card.sceneID)
                        RowLayout {
                            id: nameRow
                            anchors.fill: parent
                            spacing: 6
                            Text {
                                Layout.fillWidth: true
                                text: card.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: PanelTheme.textPrimary
                                font.family: PanelTheme.fontFamily
                                font.pixelSize: 13
                                font.weight: PanelTheme.semibold
                            }
                            PanelSymbol {
                                Layout.preferredWidth: 9
                                Layout.preferredHeight: 9
                                name: "chevron.right"
                                color: PanelTheme.textPrimary
                            }
                        }
                        HoverToolTip {
                            target: nameButton
                            text: card.name
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: root.navigator.openScene(card.sceneID)
                        }
                    }
                    Item { Layout.fillWidth: true }
                    SceneApplyControl {
                        objectName: "sceneApply_" + card.sceneID
                        applying: card.applying
                        title: card.applyTitle
                        applyEnabled: card.applyEnabled
                        onApply: root.page.apply(card.sceneID)
                        onStop: root.page.stopApplying()
                    }
                }

                Text {
                    objectName: "sceneState_" + card.sceneID
                    visible: card.stateLine.length > 0
                    text: card.stateLine
                    textFormat: Text.PlainText
                    color: PanelTheme.accent
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 11
                }

                SceneSummary {
                    objectName: "sceneSummary_" + card.sceneID
                    Layout.fillWidth: true
                    outputDevice: card.outputDevice
                    outputValue: card.outputValue
                    inputDevice: card.inputDevice
                    inputValue: card.inputValue
                    settingsText: card.settingsText
                    multiOutputText: card.multiOutputText
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    PanelIconButton {
                        objectName: "sceneUp_" + card.sceneID
                        symbol: "arrow.up"
                        help: "上移场景"
                        accessibleName: card.moveUpAccessibleName
                        enabled: card.canMoveUp
                        onClicked: root.page.move(card.sceneID, -1)
                    }
                    PanelIconButton {
                        objectName: "sceneDown_" + card.sceneID
                        symbol: "arrow.down"
                        help: "下移场景"
                        accessibleName: card.moveDownAccessibleName
                        enabled: card.canMoveDown
                        onClicked: root.page.move(card.sceneID, 1)
                    }
                    Item { Layout.fillWidth: true }
                    PanelActionButton {
                        objectName: "sceneDuplicate_" + card.sceneID
                        text: "复制"
                        onClicked: {
                            const copy = root.page.duplicate(card.sceneID);
                            if (copy.length > 0)
                                root.navigator.openScene(copy);
                        }
                    }
                }
            }
        }
    }

    Text {
        objectName: "scenesStopNote"
        visible: root.page.showsStopNote
        Layout.fillWidth: true
        text: "停止后续切换会保留已完成的设备切换。"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: PanelTheme.textSecondary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 10
    }
}
