pragma ComponentBehavior: Bound

import QtQuick
import Brevaly.Look

// The help text of a plain item (a name that may be cut short): its tooltip exists only while the pointer
// is on the item, so a long list does not carry one popup per line.
Item {
    id: root

    required property Item target
    property string text

    x: 0
    y: 0
    width: target.width
    height: target.height

    PointerHover {
        id: hover
        target: root.target
    }

    Repeater {
        model: hover.hovered ? 1 : 0
        Item {
            width: root.width
            height: root.height
            PanelToolTip {
                text: root.text
                hovered: hover.hovered
            }
        }
    }
}
