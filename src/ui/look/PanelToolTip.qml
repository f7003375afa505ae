import QtQuick
import QtQuick.Controls
import Brevaly.Look

// A control's help: the tooltip under its parent, shown after the hover delay while `hovered` holds and
// gone at once when it ends. The control owns the hover; nothing but the pointer opens or closes it.
ToolTip {
    id: tip

    property bool hovered: false

    delay: 0
    closePolicy: Popup.NoAutoClose
    visible: help.shown

    HoverHelp {
        id: help
        text: tip.text
        hovered: tip.hovered
    }
}
