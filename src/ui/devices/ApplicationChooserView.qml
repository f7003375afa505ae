pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Devices

// The application chooser's content: the bundles as a list (a click selects, a double click adds), then
// "取消" and "添加应用", which is disabled until a bundle is selected. Up and Down move the selection,
// Return adds, Esc cancels.
Item {
    id: root
    objectName: "applicationChooserView"

    required property ApplicationChooser chooser

    focus: true
    Keys.onUpPressed: root.chooser.selected = Math.max(0, root.chooser.selected - 1)
    Keys.onDownPressed: root.chooser.selected = Math.min(root.chooser.names.length - 1, root.chooser.selected + 1)
    Keys.onReturnPressed: root.chooser.confirm()
    Keys.onEnterPressed: root.chooser.confirm()
    Keys.onEscapePressed: root.chooser.cancel()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        Text {
            text: "应用程序"
            textFormat: Text.PlainText
            color: PanelTheme.textPrimary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 13
            font.weight: PanelTheme.semibold
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            PanelCard {
                anchors.fill: parent
                radius: 10
            }
            ListView {
                id: list
                objectName: "applicationList"
                anchors.fill: parent
                anchors.margins: 4
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: root.chooser.names
                currentIndex: root.chooser.selected
                ScrollBar.vertical: ScrollBar {}

                delegate: Item {
                    id: entry
                    objectName: "applicationEntry_" + index
                    required property int index
                    required property string modelData
                    readonly property bool selected: index === root.chooser.selected
                    width: list.width
                    height: 30

                    Accessible.role: Accessible.ListItem
                    Accessible.name: entry.modelData
                    Accessible.selectable: true
                    Accessible.selected: entry.selected

                    Rectangle {
                        anchors.fill: parent
                        radius: 6
                        visible: entry.selected
                        color: PanelTheme.accentSurface
                    }
                    RowLayout {
                        x: 8
                        width: entry.width - 16
                        height: entry.height
                        spacing: 8
                        PanelImage {
                            Layout.preferredWidth: 20
                            Layout.preferredHeight: 20
                            path: root.chooser.iconPaths[entry.index]
                            symbol: root.chooser.iconSymbols[entry.index]
                            symbolSize: 18
                        }
                        Text {
                            Layout.fillWidth: true
                            text: entry.modelData
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: entry.selected ? PanelTheme.accent : PanelTheme.textPrimary
                            font.family: PanelTheme.fontFamily
                            font.pixelSize: 13
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.chooser.selected = entry.index
                        onDoubleClicked: {
                            root.chooser.selected = entry.index;
                            root.chooser.confirm();
                        }
                    }
                }
            }
            Text {
                anchors.centerIn: parent
                visible: root.chooser.names.length === 0
                text: "没有可选择的应用"
                textFormat: Text.PlainText
                color: PanelTheme.textSecondary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 12
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            PanelActionButton {
                objectName: "chooserCancel"
                text: "取消"
                onClicked: root.chooser.cancel()
            }
            PanelActionButton {
                objectName: "chooserConfirm"
                text: root.chooser.prompt
                prominent: true
                enabled: root.chooser.selected >= 0
                onClicked: root.chooser.confirm()
            }
        }
    }
}
