import QtQuick
import Brevaly.Look
import Brevaly.Kit

// A level as a whole percent: 12 points semibold with equal-width digits, 38 wide, aligned to the trailing
// edge; the mixer's secondary colour inside the mixer, the ordinary one elsewhere. A value that is not
// finite shows as 0%.
Text {
    id: root

    property real value

    width: 38
    horizontalAlignment: Text.AlignRight
    verticalAlignment: Text.AlignVCenter
    text: KitText.percent(root.value)
    textFormat: Text.PlainText
    color: MixerPanel.isMixerPanel ? PanelTheme.mixerSecondary : PanelTheme.textSecondary
    font.family: PanelTheme.monoFamily
    font.pixelSize: 12
    font.weight: PanelTheme.semibold
}
