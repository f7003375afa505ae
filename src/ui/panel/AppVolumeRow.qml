import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Panel

// One application in the mixer: its identity (opens its settings), the badge, the route pill, solo and
// mute, the fader, and a status line when there is something to report; a failure's reason opens in a
// popover. Standard: a header line over the slider line; compact: one line and no badge. The row draws no
// background or divider; what it shows comes from the application's bridge item.
Item {
    id: root

    required property AppBridge app
    // What a symbol shows before the item arrives: nothing.
    readonly property string noSymbol: ""
    property bool compact: false
    property bool showAppIcons: true
    readonly property bool hoveringName: identityHover.hovered
    readonly property alias routeMenu: pill.menu
    readonly property alias errorPopover: reasonPopover
    // Whether the badge stands beside the identity (else under it).
    readonly property bool badgeBeside: identity.implicitWidth + 6 + badge.implicitWidth <= nameRoom
    readonly property real nameRoom: Math.max(0, root.width - actions.implicitWidth - 12)
    readonly property real inset: root.compact ? 6 : 8
    // The reason goes with the failure, on a later turn than the change that ended it.
    readonly property bool failed: (root.app?.failed ?? false)

    onFailedChanged: if (!root.failed) Qt.callLater(reasonPopover.close)

    objectName: "appVolumeRow"
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 2 * inset

    Column {
        id: column
        y: root.inset
        width: root.width
        spacing: 2

        // Standard header: the name group, a spacer, the actions. Compact: identity, fader, actions.
        Item {
            id: header
            objectName: "appRowHeader"
            width: column.width
            implicitHeight: root.compact ? Math.max(identity.implicitHeight, volume.implicitHeight,
                                                     actions.implicitHeight)
                                         : Math.max(nameGroup.height, actions.implicitHeight)

            Item {
                id: nameGroup
                objectName: "appNameGroup"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: root.compact ? 104 : root.nameRoom
                height: root.compact || (root.app?.badge ?? "").length === 0 || root.badgeBeside
                        ? identity.implicitHeight : identity.implicitHeight + 1 + badge.implicitHeight

                // The identity: icon and name, and the chevron while the pointer is on it.
                Item {
                    id: identity
                    objectName: "appIdentity"
                    x: 0
                    y: 0
                    implicitWidth: identityContent.implicitWidth
                    implicitHeight: Math.max(28, identityContent.implicitHeight)
                    width: Math.min(implicitWidth, root.compact ? 104
                                                   : root.badgeBeside && (root.app?.badge ?? "").length > 0
                                                   ? root.nameRoom - 6 - badge.implicitWidth : root.nameRoom)
                    height: implicitHeight

                    Accessible.role: Accessible.Button
                    Accessible.name: root.app?.identityAccessibleName ?? ""
                    Accessible.onPressAction: root.app.open(root.app.appID)

                    PointerHover {
                        id: identityHover
                        target: identity
                    }

                    RowLayout {
                        id: identityContent
                        anchors.fill: parent
                        spacing: 5

                        RowLayout {
                            spacing: root.compact ? 5 : 8
                            Layout.fillWidth: true

                            // The icon: the application's picture, else its symbol.
                            Item {
                                id: icon
                                objectName: "appIcon"
                                readonly property real side: root.compact ? 20 : 25
                                visible: root.showAppIcons
                                Layout.preferredWidth: side
                                Layout.preferredHeight: side
                                Accessible.ignored: true

                                AppIconPicture {
                                    id: picture
                                    anchors.fill: parent
                                    path: root.app?.iconPath ?? ""
                                }

                                PanelSymbol {
                                    anchors.centerIn: parent
                                    visible: !picture.loaded
                                    width: icon.side - 3
                                    height: icon.side - 3
                                    name: root.app?.iconSymbol ?? root.noSymbol
                                    color: PanelTheme.textSecondary
                                }
                            }

                            Text {
                                objectName: "appName"
                                Layout.fillWidth: true
                                text: root.app?.name ?? ""
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: PanelTheme.textPrimary
                                font.family: PanelTheme.fontFamily
                                font.pixelSize: root.compact ? 12 : 13
                                font.weight: PanelTheme.medium
                            }
                        }

                        PanelSymbol {
                            objectName: "appIdentityChevron"
                            Layout.preferredWidth: 9
                            Layout.preferredHeight: 9
                            name: "chevron.right"
                            bold: true
                            color: PanelTheme.textSecondary
                            opacity: root.hoveringName ? 1 : 0
                            Accessible.ignored: true
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.app.open(root.app.appID)
                    }

                    PanelToolTip {
                        objectName: "appIdentityHelp"
                        text: root.app?.identityHelp ?? ""
                        hovered: identityHover.hovered
                    }
                }

                Text {
                    id: badge
                    objectName: "appBadge"
                    visible: !root.compact && text.length > 0
                    x: root.badgeBeside ? identity.width + 6 : (root.showAppIcons ? 33 : 0)
                    y: root.badgeBeside ? (identity.height - height) / 2 : identity.height + 1
                    text: root.app?.badge ?? ""
                    textFormat: Text.PlainText
                    color: (root.app?.quiet ?? false) ? PanelTheme.danger : PanelTheme.accent
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 11
                    font.weight: PanelTheme.medium
                }
            }

            Row {
                id: actions
                objectName: "appRowActions"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: root.compact ? 1 : 4

                AppRouteMenu {
                    id: pill
                    anchors.verticalCenter: parent.verticalCenter
                    app: root.app
                    compact: root.compact
                }

                AppSoloButton {
                    anchors.verticalCenter: parent.verticalCenter
                    app: root.app
                }

                AppMuteButton {
                    anchors.verticalCenter: parent.verticalCenter
                    app: root.app
                }
            }
        }

        // Where the volume control stands in the standard layout.
        Item {
            id: sliderLine
            objectName: "appSliderLine"
            visible: !root.compact
            x: root.showAppIcons ? 25 : 0
            width: column.width - x
            height: volume.implicitHeight
        }

        // The status line: the notice, and for a failure the way to its reason.
        RowLayout {
            id: statusLine
            objectName: "appStatusLine"
            readonly property color tint: (root.app?.failed ?? false) ? PanelTheme.danger : PanelTheme.warning
            visible: (root.app?.notice ?? "").length > 0
            x: 4
            width: column.width - x
            spacing: 6

            PanelSymbol {
                objectName: "appStatusSymbol"
                Layout.preferredWidth: 12
                Layout.preferredHeight: 12
                name: root.app?.statusSymbol ?? root.noSymbol
                color: statusLine.tint
            }

            Text {
                objectName: "appNotice"
                Layout.fillWidth: true
                text: root.app?.notice ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: statusLine.tint
                font.family: PanelTheme.fontFamily
                font.pixelSize: 11
                font.weight: PanelTheme.medium
            }

            PanelBorderlessButton {
                id: reasonButton
                objectName: "appReasonButton"
                visible: root.app?.failed ?? false
                text: "查看原因"
                color: statusLine.tint
                pixelSize: 11
                weight: PanelTheme.medium
                minimumHeight: 28
                onClicked: reasonPopover.show(reasonButton)
            }
        }
    }

    // One volume control for both layouts: on the slider line, or in the compact line between the
    // identity and the actions.
    AppVolumeControl {
        id: volume
        objectName: "appVolumeControl"
        x: root.compact ? 104 + 4 : sliderLine.x
        y: column.y + (root.compact ? (header.height - height) / 2 : sliderLine.y)
        width: root.compact ? root.width - x - 4 - actions.width : sliderLine.width
        app: root.app
        muted: root.app?.quiet ?? false
    }

    PanelPopover {
        id: reasonPopover
        objectName: "appErrorPopover"
        padding: 16
        preferredWidth: 280

        AppProcessingError {
            app: root.app
        }
    }
}
