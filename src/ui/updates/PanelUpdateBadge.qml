import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Updates

// The panel's one-line banner while a found update is known: a click checks, which brings up the update
// window. Absent (no space) without a version.
Item {
    id: root

    required property UpdateScreenState updates

    readonly property bool hovered: pointer.hovered

    visible: root.updates.badgeVisible
    implicitWidth: label.implicitWidth + 16
    implicitHeight: visible ? Math.max(30, label.implicitHeight) : 0
    Layout.fillWidth: true

    Accessible.role: Accessible.Button
    Accessible.name: root.updates.badgeText
    Accessible.description: root.updates.badgeHint
    Accessible.onPressAction: root.updates.checkForUpdates()

    PointerHover {
        id: pointer
        target: root
    }

    Rectangle {
        objectName: "updateBadgeCapsule"
        anchors.fill: parent
        radius: height / 2
        antialiasing: true
        color: PanelTheme.accentSurface
    }
    // The capsule's hairline: the accent at a quarter.
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        antialiasing: true
        color: "transparent"
        border.width: 0.5
        border.color: PanelTheme.accent
        opacity: 0.25
    }

    Row {
        id: label
        anchors.centerIn: parent
        spacing: 4

        PanelSymbol {
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            name: "arrow.down.circle.fill"
            color: PanelTheme.accent
        }
        Text {
            objectName: "updateBadgeText"
            anchors.verticalCenter: parent.verticalCenter
            // The symbol and the insets take the rest: a long version is cut, never wrapped.
            width: Math.min(implicitWidth, root.width - 32)
            text: root.updates.badgeText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: PanelTheme.accent
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
            font.weight: PanelTheme.semibold
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.updates.checkForUpdates()
    }

    PanelToolTip {
        objectName: "updateBadgeHelp"
        text: root.updates.badgeHelp
        hovered: root.hovered
    }
}
