import Brevaly.Look
import Brevaly.Panel

// An application's solo toggle: makes it the one that plays, or ends its solo.
PanelIconButton {
    id: root

    required property AppBridge app
    // What a symbol shows before the item arrives: nothing.
    readonly property string noSymbol: ""

    objectName: "appSoloButton"
    size: 28
    active: root.app?.soloActive ?? false
    symbol: root.app?.soloSymbol ?? root.noSymbol
    help: root.app?.soloHelp ?? ""
    accessibleName: root.app?.soloAccessibleName ?? ""
    accessibleValue: root.app?.soloAccessibleValue ?? ""
    onClicked: root.app.toggleSolo()
}
