import QtQuick
import QtQuick.Layouts
import Brevaly.Kit
import Brevaly.Panel

// An application's fader and percentage. The fader writes the level (which clears a mute); the caller
// chooses the muted look. The percentage is left to the fader for assistive technologies.
RowLayout {
    id: root

    required property AppBridge app
    property bool muted: false

    spacing: 3

    VolumeFader {
        objectName: "appVolumeFader"
        value: root.app?.volume ?? 0
        label: root.app?.volumeLabel ?? ""
        muted: root.muted
        onMoved: value => root.app.setVolume(value)
    }

    PanelPercentage {
        objectName: "appVolumePercentage"
        Layout.preferredWidth: 38
        value: root.app?.volume ?? 0
        Accessible.ignored: true
    }
}
