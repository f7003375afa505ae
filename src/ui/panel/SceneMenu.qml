import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Panel

// The header's scene menu: a compact pop-up button naming the scene in effect, the one being applied or
// "快速场景"; its menu applies a saved scene, stops one being applied and opens the scenes page (manage()).
// 28 high, at most 110 wide. The menu belongs to the button: it goes with it.
Item {
    id: root

    required property SceneMenuBridge scenes
    readonly property alias menu: sceneMenu
    readonly property bool hovered: pointer.hovered

    signal manage()

    objectName: "sceneMenu"
    implicitWidth: Math.min(110, label.implicitWidth + 16)
    implicitHeight: 28

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: root.scenes?.accessibleName ?? ""
    Accessible.onPressAction: sceneMenu.popup(root)

    PointerHover {
        id: pointer
        target: root
    }

    Rectangle {
        anchors.fill: parent
        radius: 7
        antialiasing: true
        color: PanelTheme.subdued
    }

    RowLayout {
        id: label
        x: 8
        width: root.width - 16
        height: root.height
        spacing: 5

        PanelSymbol {
            Layout.preferredWidth: 11
            Layout.preferredHeight: 11
            name: "square.stack"
            color: PanelTheme.textPrimary
        }
        Text {
            objectName: "sceneMenuTitle"
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            text: root.scenes?.title ?? ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: PanelTheme.textPrimary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
            font.weight: PanelTheme.medium
        }
        PanelSymbol {
            Layout.preferredWidth: 8
            Layout.preferredHeight: 8
            name: "chevron.down"
            color: PanelTheme.textPrimary
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: sceneMenu.popup(root)
    }

    PanelToolTip {
        objectName: "sceneMenuHelp"
        text: root.scenes?.help ?? ""
        hovered: root.hovered && !sceneMenu.open
    }

    PanelMenu {
        id: sceneMenu
        objectName: "sceneMenuPopup"
        items: root.scenes?.items ?? []
        onTriggered: value => { if (root.scenes.choose(value)) root.manage() }
    }
}
