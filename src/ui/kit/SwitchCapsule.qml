import QtQuick
import Brevaly.Look
import Brevaly.Kit

// The drawn switch: a 35 × 21 capsule (accent when on, secondary text at 0.34 when off) with a white
// 17-point knob 2 inside it. The knob moves with a 0.13 s ease-out, not at all with reduce motion, and
// carries a check mark or a minus with differentiate without colour. Its shadow is two soft discs, so it
// shows on the software renderer.
Item {
    id: root

    property bool checked: false

    implicitWidth: 35
    implicitHeight: 21

    Rectangle {
        objectName: "switchTrack"
        anchors.fill: parent
        radius: height / 2
        antialiasing: true
        color: root.checked ? PanelTheme.accent : PanelTheme.textSecondary
        opacity: root.checked ? 1 : 0.34
    }

    Item {
        id: knob
        objectName: "switchKnob"
        width: 17
        height: 17
        y: 2
        x: 2 + motion.position * (root.width - width - 4)

        KnobMotion {
            id: motion
            animated: !PanelTheme.reduceMotion
            on: root.checked
        }

        // Shadow: black at 0.2, 1 point down, softened over about 1.3 points.
        Rectangle {
            x: -1.3
            y: -0.3
            width: knob.width + 2.6
            height: knob.height + 2.6
            radius: width / 2
            antialiasing: true
            color: "black"
            opacity: 0.07
        }
        Rectangle {
            x: -0.5
            y: 0.5
            width: knob.width + 1
            height: knob.height + 1
            radius: width / 2
            antialiasing: true
            color: "black"
            opacity: 0.14
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            antialiasing: true
            color: "white"
        }
        PanelSymbol {
            objectName: "switchGlyph"
            anchors.centerIn: parent
            width: 9
            height: 9
            visible: PanelTheme.differentiateWithoutColor
            name: root.checked ? "checkmark" : "minus"
            color: "black"
        }
    }
}
