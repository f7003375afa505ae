import QtQuick
import Brevaly.Look

// The text-field chrome: 10 points in at the sides and 7 at top and bottom, on the subdued fill at 0.45
// with a 0.5 border at 0.6, radius 8. `text` is what the owner shows; every edit emits edited(text) and
// Return emits accepted(text).
Item {
    id: root

    property string text
    property string placeholder
    property alias input: field

    signal edited(string text)
    signal accepted(string text)

    implicitWidth: 160
    implicitHeight: field.implicitHeight + 14

    Accessible.role: Accessible.EditableText
    Accessible.name: root.placeholder

    Rectangle {
        anchors.fill: parent
        radius: 8
        antialiasing: true
        color: PanelTheme.subdued
        opacity: 0.45
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        antialiasing: true
        color: "transparent"
        border.width: 0.5
        border.color: PanelTheme.border
        opacity: 0.6
    }

    TextInput {
        id: field
        objectName: "textFieldInput"
        x: 10
        y: 7
        width: root.width - 20
        text: root.text
        clip: true
        selectByMouse: true
        color: PanelTheme.textPrimary
        selectionColor: PanelTheme.accentSurface
        selectedTextColor: PanelTheme.textPrimary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 13
        onTextEdited: root.edited(field.text)
        onAccepted: root.accepted(field.text)
    }

    Text {
        anchors.fill: field
        visible: field.text.length === 0
        text: root.placeholder
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: PanelTheme.textSecondary
        font: field.font
        Accessible.ignored: true
    }
}
