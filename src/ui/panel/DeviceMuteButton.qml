import QtQuick
import Brevaly.Look
import Brevaly.Panel

// The default device's mute button, 28 square: active and in the warning colours while muted, disabled
// while disconnect protection holds the output. Absent (invisible, no room) when the device cannot mute.
PanelIconButton {
    id: root

    required property DeviceSectionBridge section

    visible: root.section.canMute
    size: 28
    warning: true
    active: root.section.muted
    enabled: root.section.muteEnabled
    symbol: root.section.muteSymbol
    help: root.section.muteHelp
    accessibleName: root.section.muteAccessibleName
    accessibleValue: root.section.muteAccessibleValue
    onClicked: root.section.toggleMute()
}
