import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Panel

// The route pill of an application's row: where it plays and, with one ear, which one; a click opens the
// route menu (ears, outputs, the application's settings). The menu belongs to the pill: it goes with it.
Item {
    id: root

    required property AppBridge app
    // What a symbol shows before the item arrives: nothing.
    readonly property string noSymbol: ""
    property bool compact: false
    readonly property alias menu: routeMenu
    readonly property bool hovered: pointer.hovered
    readonly property color foreground: (root.app?.pillHighlighted ?? false) ? PanelTheme.accent : PanelTheme.mixerSecondary

    objectName: "appRouteMenu"
    implicitWidth: Math.max(28, content.implicitWidth + (root.compact ? 0 : 16))
    implicitHeight: Math.max(28, content.implicitHeight)

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: root.app?.pillAccessibleName ?? ""
    Accessible.description: root.app?.pillAccessibleValue ?? ""
    Accessible.onPressAction: routeMenu.popup(root)

    PointerHover {
        id: pointer
        target: root
    }

    Rectangle {
        objectName: "routePillBackground"
        anchors.fill: parent
        radius: 8
        antialiasing: true
        color: (root.app?.pillHighlighted ?? false) ? PanelTheme.accentSurface : PanelTheme.subdued
        opacity: (root.app?.pillHighlighted ?? false) ? 1 : 0.52
    }

    RowLayout {
        id: content
        anchors.centerIn: parent
        spacing: 4

        Text {
            objectName: "routePillCompactText"
            visible: root.compact && (root.app?.pillCompactText ?? "").length > 0
            text: root.app?.pillCompactText ?? ""
            textFormat: Text.PlainText
            color: root.foreground
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
        }

        PanelSymbol {
            objectName: "routePillCompactSymbol"
            visible: root.compact && (root.app?.pillCompactSymbol ?? root.noSymbol).length > 0
            Layout.preferredWidth: 12
            Layout.preferredHeight: 12
            name: root.app?.pillCompactSymbol ?? root.noSymbol
            color: root.foreground
        }

        Text {
            objectName: "routePillEar"
            visible: !root.compact && (root.app?.oneEar ?? false)
            text: root.app?.earText ?? ""
            textFormat: Text.PlainText
            color: root.foreground
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
        }

        Text {
            objectName: "routePillDot"
            visible: !root.compact && (root.app?.oneEar ?? false)
            text: "·"
            textFormat: Text.PlainText
            color: root.foreground
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
            Accessible.ignored: true
        }

        Text {
            id: routeText
            objectName: "routePillRoute"
            visible: !root.compact
            Layout.preferredWidth: Math.min(implicitWidth, 72)
            Layout.maximumWidth: 72
            text: root.app?.routeText ?? ""
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            maximumLineCount: 1
            color: root.foreground
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
        }

        PanelSymbol {
            objectName: "routePillChevron"
            visible: !root.compact
            Layout.preferredWidth: 9
            Layout.preferredHeight: 9
            name: "chevron.down"
            bold: true
            color: root.foreground
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: routeMenu.popup(root)
    }

    PanelToolTip {
        objectName: "routePillHelp"
        text: root.app?.pillHelp ?? ""
        hovered: root.hovered && !routeMenu.open
    }

    PanelMenu {
        id: routeMenu
        objectName: "routeMenuPopup"
        items: root.app?.routeMenuItems ?? []
        onTriggered: value => root.app.chooseRouteItem(value)
    }
}
