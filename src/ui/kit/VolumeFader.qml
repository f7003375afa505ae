import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevaly.Kit

// Every volume level's fader: 28 high, 150 wide when free, at least 48, filling a row that lets it. It is
// controlled: `value` is the model's level, a user change emits moved(value) and the owner's model
// operation brings the value back. `darkCard` draws it on the dark output card; `muted` greys the fill and
// says so in the spoken value.
Item {
    id: root

    property real value
    property string label
    property bool darkCard: false
    property bool muted: false
    // A slider that is not a volume (the glass density) has no volume hint.
    property bool hinted: true
    readonly property real level: fader.level
    readonly property string valueText: fader.valueText

    signal moved(real value)

    implicitWidth: 150
    implicitHeight: 28
    Layout.minimumWidth: 48
    Layout.fillWidth: true
    Layout.minimumHeight: 28
    Layout.maximumHeight: 28

    NativeVolumeFader {
        id: fader
        objectName: "nativeVolumeFader"
        anchors.fill: parent
        value: root.value
        darkCard: root.darkCard
        muted: root.muted
        label: root.label
        Accessible.role: Accessible.Slider
        Accessible.name: root.label
        onCommitted: level => root.moved(level)

        ToolTip.text: fader.toolTip
        ToolTip.visible: root.hinted && fader.hovering && !fader.dragging
        ToolTip.delay: 1000
    }
}
