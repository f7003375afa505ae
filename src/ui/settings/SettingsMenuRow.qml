pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit

// One menu picker row of the appearance page: the title, a flexible space and the menu's face (the current
// choice with "chevron.up.chevron.down", 180 × 28). The menu lists the entries in order, the exact match
// checked; choosing one (the current one too) reports its index.
RowLayout {
    id: root

    property string title
    property string currentTitle
    property list<string> titles
    property int checkedIndex: -1

    signal chosen(int index)

    Layout.fillWidth: true
    Layout.minimumHeight: 36

    Text {
        text: root.title
        textFormat: Text.PlainText
        color: PanelTheme.textPrimary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 13
        Accessible.ignored: true
    }
    Item { Layout.fillWidth: true }

    Item {
        id: face
        objectName: "menuFace"
        Layout.preferredWidth: 180
        Layout.preferredHeight: 28

        Accessible.role: Accessible.ButtonMenu
        Accessible.name: root.title
        Accessible.description: root.currentTitle
        Accessible.onPressAction: menu.popup(face)

        Rectangle {
            anchors.fill: parent
            radius: 8
            antialiasing: true
            color: PanelTheme.subdued
            opacity: 0.45
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            antialiasing: true
            color: "transparent"
            border.width: 0.5
            border.color: PanelTheme.border
            opacity: 0.5
        }
        RowLayout {
            x: 10
            width: face.width - 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Text {
                objectName: "menuFaceTitle"
                Layout.fillWidth: true
                text: root.currentTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: PanelTheme.textPrimary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 13
            }
            PanelSymbol {
                Layout.preferredWidth: 10
                Layout.preferredHeight: 10
                name: "chevron.up.chevron.down"
                bold: true
                color: PanelTheme.textSecondary
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: menu.popup(face)
        }
    }

    PanelMenu {
        id: menu
        objectName: "menu"
        items: {
            const entries = [];
            for (let i = 0; i < root.titles.length; ++i)
                entries.push({ text: root.titles[i], value: i, checked: i === root.checkedIndex });
            return entries;
        }
        onTriggered: value => root.chosen(value)
    }
}
