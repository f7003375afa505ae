import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Devices

// The modal rename sheet, 424 wide over the settings window: the title, "原名  " and the original name,
// the name field with its message and counter (in the danger colour while the name is not valid), and
// "恢复原名", "取消" (Esc) and "保存" (Return, disabled while not valid). It only drives its draft; the
// owner saves and closes it.
Item {
    id: root
    objectName: "deviceRenameSheet"

    required property DeviceRenameEditor editor

    Popup {
        id: sheet
        objectName: "deviceRenamePopup"
        parent: Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 3)
        width: 424
        modal: true
        focus: true
        closePolicy: Popup.NoAutoClose
        padding: 22
        visible: true

        background: Rectangle {
            radius: 12
            color: PanelTheme.background
            border.width: 0.5
            border.color: PanelTheme.border
        }

        ColumnLayout {
            width: sheet.availableWidth
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6

                Text {
                    objectName: "renameTitle"
                    text: "重命名设备"
                    textFormat: Text.PlainText
                    color: PanelTheme.textPrimary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 18
                    font.weight: PanelTheme.semibold
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    id: original
                    objectName: "renameOriginalName"
                    Layout.fillWidth: true
                    text: "原名  " + root.editor.originalName
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: PanelTheme.textSecondary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 12

                    PointerHover {
                        id: originalHover
                        target: original
                    }
                    PanelToolTip {
                        text: root.editor.originalName
                        hovered: originalHover.hovered
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 7

                DeviceAliasField {
                    id: field
                    Layout.fillWidth: true
                    initialText: root.editor.text
                    onEdited: text => root.editor.text = text
                    onSubmitted: preedit => root.editor.submit(preedit)
                    onCancelled: preedit => root.editor.cancel(preedit)
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    Text {
                        objectName: "renameMessage"
                        Layout.fillWidth: true
                        text: root.editor.message
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: root.editor.valid ? PanelTheme.textSecondary : PanelTheme.danger
                        font.family: PanelTheme.fontFamily
                        font.pixelSize: 11
                    }
                    Text {
                        objectName: "renameCounter"
                        text: root.editor.counter
                        textFormat: Text.PlainText
                        color: root.editor.valid ? PanelTheme.textSecondary : PanelTheme.danger
                        font.family: PanelTheme.monoFamily
                        font.pixelSize: 11
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                PanelBorderlessButton {
                    objectName: "restoreNameButton"
                    text: "恢复原名"
                    onClicked: root.editor.restoreOriginal()
                }
                Item {
                    Layout.fillWidth: true
                }
                PanelActionButton {
                    objectName: "cancelRenameButton"
                    text: "取消"
                    onClicked: root.editor.cancel("")
                }
                PanelActionButton {
                    objectName: "saveRenameButton"
                    text: "保存"
                    prominent: true
                    enabled: root.editor.valid
                    onClicked: root.editor.submit("")
                }
            }
        }
    }
}
