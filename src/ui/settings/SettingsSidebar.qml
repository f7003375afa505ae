pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Settings

// The settings window's sidebar: the title, one button per section (a divider before "设备"), and the
// footer with the program's name and version. A button sets its section and closes an open scene; the
// devices page keeps its tab. The hovered button is tinted; leaving a button clears only its own hover.
Item {
    id: root
    objectName: "settingsSidebar"

    required property SettingsNavigator navigator
    property string version
    // The section under the pointer, -1 for none.
    property int hoveredSection: -1

    width: 176

    Rectangle {
        anchors.fill: parent
        color: PanelTheme.accentSurface
        opacity: 0.32
    }

    ColumnLayout {
        x: 12
        y: 22
        width: root.width - 24
        height: root.height - 44
        spacing: 4

        Text {
            Layout.preferredHeight: 30
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.bottomMargin: 12
            verticalAlignment: Text.AlignVCenter
            text: "设置"
            textFormat: Text.PlainText
            color: PanelTheme.textPrimary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 18
            font.weight: PanelTheme.semibold
        }

        Repeater {
            model: root.navigator.sectionTitles

            ColumnLayout {
                id: entry
                required property string modelData
                required property int index
                readonly property bool selected: root.navigator.section === entry.index
                readonly property string artwork: root.navigator.sectionArtwork[entry.index]

                Layout.fillWidth: true
                spacing: 4

                Rectangle {
                    visible: root.navigator.dividerBefore(entry.index)
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                    Layout.bottomMargin: 2
                    Layout.leftMargin: 10
                    Layout.rightMargin: 10
                    Layout.preferredHeight: 1
                    color: PanelTheme.separator
                }

                Item {
                    id: button
                    objectName: "sidebarButton_" + entry.index
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(36, label.implicitHeight)

                    Accessible.role: Accessible.Button
                    Accessible.name: entry.modelData
                    Accessible.checkable: true
                    Accessible.checked: entry.selected
                    Accessible.selected: entry.selected
                    Accessible.onPressAction: root.navigator.selectSection(entry.index)

                    Rectangle {
                        objectName: "sidebarButtonFill"
                        anchors.fill: parent
                        radius: 9
                        antialiasing: true
                        color: PanelTheme.accent
                        opacity: entry.selected ? 1 : root.hoveredSection === entry.index ? 0.09 : 0
                    }

                    RowLayout {
                        id: label
                        x: 10
                        width: button.width - 20
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10

                        Item {
                            Layout.preferredWidth: 20
                            Layout.preferredHeight: 18
                            SidebarArtworkIcon {
                                objectName: "sidebarArtwork"
                                visible: entry.artwork.length > 0
                                anchors.centerIn: parent
                                width: 18
                                height: 18
                                name: entry.artwork
                                color: entry.selected ? PanelTheme.background : PanelTheme.accent
                            }
                            PanelSymbol {
                                objectName: "sidebarSymbol"
                                visible: entry.artwork.length === 0
                                anchors.centerIn: parent
                                width: 18
                                height: 18
                                name: root.navigator.sectionSymbols[entry.index]
                                color: entry.selected ? PanelTheme.background : PanelTheme.accent
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            text: entry.modelData
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: entry.selected ? PanelTheme.background : PanelTheme.textPrimary
                            font.family: PanelTheme.fontFamily
                            font.pixelSize: 13
                            font.weight: entry.selected ? PanelTheme.semibold : PanelTheme.regular
                            Accessible.ignored: true
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        onEntered: root.hoveredSection = entry.index
                        onExited: if (root.hoveredSection === entry.index) root.hoveredSection = -1
                        onClicked: root.navigator.selectSection(entry.index)
                    }
                }
            }
        }

        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 8
        }

        RowLayout {
            objectName: "sidebarFooter"
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            spacing: 7
            PanelSymbol {
                Layout.preferredWidth: 13
                Layout.preferredHeight: 13
                name: "waveform"
                color: PanelTheme.textSecondary
                Accessible.ignored: true
            }
            Text {
                text: "Brevaly"
                textFormat: Text.PlainText
                color: PanelTheme.textSecondary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 12
                font.weight: PanelTheme.medium
            }
            Text {
                objectName: "sidebarVersion"
                visible: root.version.length > 0
                text: root.version
                textFormat: Text.PlainText
                color: PanelTheme.textSecondary
                font.family: PanelTheme.monoFamily
                font.pixelSize: 12
            }
        }
    }
}
