import Brevaly.Look
import Brevaly.Panel

// An application's mute toggle: the danger colours while muted.
PanelIconButton {
    id: root

    required property AppBridge app
    // What a symbol shows before the item arrives: nothing.
    readonly property string noSymbol: ""

    objectName: "appMuteButton"
    size: 28
    warning: true
    active: root.app?.muted ?? false
    symbol: root.app?.muteSymbol ?? root.noSymbol
    help: root.app?.muteHelp ?? ""
    accessibleName: root.app?.muteAccessibleName ?? ""
    accessibleValue: root.app?.muteAccessibleValue ?? ""
    onClicked: root.app.toggleMute()
}
