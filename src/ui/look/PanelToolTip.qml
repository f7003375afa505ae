import QtQuick
import QtQuick.Controls
import Brevaly.Look

// A control's help: the tooltip under its parent, shown after the hover delay while `hovered` holds and
// gone at once when it ends. The control owns the hover; nothing but the pointer opens or closes it. Drawn
// in the look's colours, its text always plain (a name inserted into it is never taken for markup).
ToolTip {
    id: tip

    property bool hovered: false

    delay: 0
    closePolicy: Popup.NoAutoClose
    visible: help.shown
    padding: 6

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: PanelTheme.textPrimary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 11
    }

    background: Rectangle {
        radius: 5
        color: PanelTheme.background
        border.width: 0.5
        border.color: PanelTheme.border
    }

    HoverHelp {
        id: help
        text: tip.text
        // A control hidden under the pointer (the back button as its page goes) keeps no help on screen.
        hovered: tip.hovered && tip.parent !== null && tip.parent.visible
    }
}
