import QtQuick
import Brevaly.Kit

// The rename sheet's name field: the kit's text field at 14 points, placeholder and accessible name "设备名称".
// It takes the draft's text once and is the text's source from then on (never written back). It takes
// focus with all its text selected once, on its first show. Return and Esc report `submitted` and
// `cancelled` with the input method's composition, which the draft judges: while one is under way they
// are the input method's.
PanelTextField {
    id: root
    objectName: "deviceAliasField"

    property string initialText

    signal submitted(string preedit)
    signal cancelled(string preedit)

    implicitHeight: 32
    placeholder: "设备名称"
    input.font.pixelSize: 14
    input.y: (root.height - root.input.height) / 2
    Accessible.name: "设备名称"

    // The text input lets Return and Esc through to its field.
    Keys.onReturnPressed: event => {
        event.accepted = true
        root.submitted(root.input.preeditText)
    }
    Keys.onEnterPressed: event => {
        event.accepted = true
        root.submitted(root.input.preeditText)
    }
    Keys.onEscapePressed: event => {
        event.accepted = true
        root.cancelled(root.input.preeditText)
    }

    Component.onCompleted: {
        root.input.text = root.initialText
        root.input.forceActiveFocus()
        root.input.selectAll()
    }
}
