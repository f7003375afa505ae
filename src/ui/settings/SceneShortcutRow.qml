import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Settings

// One scene's global shortcut: its name, a recorder and the clear button; both go through the shortcuts
// page object to the model.
RowLayout {
    id: root

    required property ShortcutsPage page
    required property string sceneID
    required property string name
    required property shortcutValue shortcutValue

    Layout.fillWidth: true

    Text {
        Layout.fillWidth: true
        text: root.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: PanelTheme.textPrimary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 12
    }
    ShortcutRecorder {
        objectName: "sceneRecorder_" + root.sceneID
        Layout.preferredWidth: 115
        Layout.preferredHeight: 28
        shortcut: root.shortcutValue
        onRecorded: shortcut => root.page.recordSceneShortcut(root.sceneID, shortcut)
    }
    PanelIconButton {
        objectName: "sceneShortcutClear_" + root.sceneID
        symbol: "xmark.circle.fill"
        help: "清除场景快捷键"
        onClicked: root.page.clearSceneShortcut(root.sceneID)
    }
}
