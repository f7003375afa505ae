import QtQuick
import Brevaly.Look
import Brevaly.Panel

// What happens to an application while its own output is offline; empty (and hidden) otherwise.
Text {
    id: root

    required property AppBridge app

    objectName: "appOfflineNotice"
    visible: text.length > 0
    text: root.app?.offlineCaption ?? ""
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: PanelTheme.warning
    font.family: PanelTheme.fontFamily
    font.pixelSize: 11
    font.weight: PanelTheme.regular
}
