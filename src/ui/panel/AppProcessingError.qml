import QtQuick
import Brevaly.Look
import Brevaly.Panel

// Why an application's processing failed: the sentence, the engine's own text (selectable), and the retry
// and permission buttons. Without an engine text only the sentence. The caller gives the width.
Column {
    id: root

    required property AppBridge app
    readonly property bool hasError: (root.app?.errorText ?? "").length > 0

    spacing: 8

    Text {
        objectName: "processingErrorMessage"
        width: root.width
        text: root.app?.errorMessage ?? ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: PanelTheme.textPrimary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 12
        font.weight: PanelTheme.semibold
    }

    TextEdit {
        objectName: "processingErrorText"
        width: root.width
        visible: root.hasError
        text: root.app?.errorText ?? ""
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        readOnly: true
        selectByMouse: true
        color: PanelTheme.textPrimary
        selectionColor: PanelTheme.accentSurface
        selectedTextColor: PanelTheme.textPrimary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 12
        font.weight: PanelTheme.regular
    }

    Row {
        visible: root.hasError
        spacing: 8

        PanelActionButton {
            objectName: "processingRetryButton"
            text: "重试"
            onClicked: root.app.retry()
        }

        PanelActionButton {
            objectName: "processingPermissionButton"
            text: "系统音频权限"
            onClicked: root.app.openAudioPermission()
        }
    }
}
