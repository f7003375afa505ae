import Brevaly.Look
import Brevaly.Panel

// An application's mute toggle: the danger colours while muted.
PanelIconButton {
    id: root

    required property AppBridge app

    objectName: "appMuteButton"
    size: 28
    warning: true
    active: root.app?.muted ?? false
    symbol: root.app?.muteSymbol ?? ""
    help: root.app?.muteHelp ?? ""
    accessibleName: root.app?.muteAccessibleName ?? ""
    accessibleValue: root.app?.muteAccessibleValue ?? ""
    onClicked: root.app.toggleMute()
}
