pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Panel
import Brevaly.Kit

// The default device's hardware controls, one direction: the mute button (when asked for), the fader (and,
// when asked for, its percentage) or the note saying why there is none. The fader is the one row of a list
// keyed by the device's object id and UID, so a new default device gets a new fader and ends a drag.
RowLayout {
    id: root

    required property DeviceSectionBridge section
    property bool darkCard: false
    property bool showPercentage: false
    property bool showMute: true

    spacing: 8

    DeviceMuteButton {
        objectName: "deviceMute"
        section: root.section
        visible: root.showMute && root.section.canMute
        darkCard: root.darkCard
    }

    Repeater {
        model: root.section.fader
        delegate: VolumeFader {
            id: fader
            required property int deviceID
            required property string deviceUID
            objectName: "deviceFader"
            value: root.section.volume
            label: root.section.faderLabel
            darkCard: root.darkCard
            muted: root.section.muted
            enabled: root.section.faderEnabled
            onMoved: level => root.section.setVolume(fader.deviceID, fader.deviceUID, level)
        }
    }

    PanelPercentage {
        objectName: "devicePercentage"
        visible: root.showPercentage && root.section.hasFader
        value: root.section.volume
        Layout.preferredWidth: 38
    }

    Text {
        objectName: "deviceNote"
        visible: !root.section.hasFader
        text: root.section.note
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: root.darkCard ? PanelTheme.outputSecondary : PanelTheme.textSecondary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 11
        Layout.fillWidth: true
        Layout.minimumHeight: 28
    }
}
