import Brevaly.Look
import Brevaly.Panel

// An application's solo toggle: makes it the one that plays, or ends its solo.
PanelIconButton {
    id: root

    required property AppBridge app

    objectName: "appSoloButton"
    size: 28
    active: root.app?.soloActive ?? false
    symbol: root.app?.soloSymbol ?? ""
    help: root.app?.soloHelp ?? ""
    accessibleName: root.app?.soloAccessibleName ?? ""
    accessibleValue: root.app?.soloAccessibleValue ?? ""
    onClicked: root.app.toggleSolo()
}
