pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Settings

// The shortcuts page: one row per action (its recorder and clear button), the scenes' shortcuts while
// scenes exist, how to record, and the combinations the system refused, in warning colour. A conflict shows
// in the window's banner and the recorder keeps the stored value.
ColumnLayout {
    id: root
    objectName: "shortcutsPage"

    required property ShortcutsPage page

    spacing: 18

    Item {
        id: actionCard
        Layout.fillWidth: true
        implicitHeight: actionColumn.implicitHeight + 28
        Rectangle {
            anchors.fill: parent
            radius: 14
            antialiasing: true
            color: PanelTheme.card
            opacity: 0.38
        }
        ColumnLayout {
            id: actionColumn
            x: 14
            y: 14
            width: actionCard.width - 28
            spacing: 14
            Repeater {
                model: root.page.actions
                RowLayout {
                    id: row
                    required property string action
                    required property string title
                    required property shortcutValue shortcutValue
                    required property string clearAccessibleName
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        text: row.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: PanelTheme.textPrimary
                        font.family: PanelTheme.fontFamily
                        font.pixelSize: 12
                    }
                    ShortcutRecorder {
                        objectName: "shortcutRecorder_" + row.action
                        Layout.preferredWidth: 102
                        Layout.preferredHeight: 28
                        shortcut: row.shortcutValue
                        onRecorded: shortcut => root.page.recordShortcut(row.action, shortcut)
                    }
                    PanelIconButton {
                        objectName: "shortcutClear_" + row.action
                        symbol: "xmark.circle.fill"
                        help: "清除快捷键"
                        accessibleName: row.clearAccessibleName
                        onClicked: root.page.clearShortcut(row.action)
                    }
                }
            }
        }
    }

    PanelCard {
        id: sceneCard
        objectName: "sceneShortcutCard"
        visible: root.page.showsSceneCard
        Layout.fillWidth: true
        implicitHeight: sceneColumn.implicitHeight + 28
        ColumnLayout {
            id: sceneColumn
            x: 14
            y: 14
            width: sceneCard.width - 28
            spacing: 12
            Text {
                text: "场景快捷键"
                textFormat: Text.PlainText
                color: PanelTheme.textPrimary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 13
                font.weight: PanelTheme.semibold
            }
            Repeater {
                model: root.page.scenes
                SceneShortcutRow {
                    page: root.page
                }
            }
        }
    }

    Text {
        objectName: "shortcutsHelp"
        Layout.fillWidth: true
        text: "点击快捷键框后按组合键；需要包含 ⌘、⌥ 或 ⌃。Esc 取消，Delete 清除。"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: font.pixelSize + 8
        color: PanelTheme.textSecondary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 11
    }

    Repeater {
        model: root.page.errors
        Text {
            required property string modelData
            objectName: "shortcutError"
            Layout.fillWidth: true
            text: modelData
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: PanelTheme.warning
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
        }
    }
}
