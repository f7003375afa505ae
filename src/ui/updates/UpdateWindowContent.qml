pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Updates

// The update window's content: the header with the product and the version capsule, the card with the
// screen's title, its scrolling selectable message and the progress area, and the buttons (the first id of
// 2 or more as a link, then id 1, then id 0 rightmost; Return presses id 0 and Escape id 1). Only lays
// out `updates`.
FocusScope {
    id: root

    required property UpdateScreenState updates
    // Hosted without the delegate's glass: the theme's background under every edge.
    property bool plainBackground: false

    focus: true
    implicitWidth: 460
    implicitHeight: 288

    Keys.onPressed: event => {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && root.updates.hasDefaultAction) {
            event.accepted = true;
            root.updates.perform(0);
        } else if (event.key === Qt.Key_Escape && root.updates.hasCancelAction) {
            event.accepted = true;
            root.updates.perform(1);
        }
    }

    Rectangle {
        objectName: "updatePlainBackground"
        anchors.fill: parent
        visible: root.plainBackground
        color: PanelTheme.background
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 24
        anchors.topMargin: 40
        spacing: 16

        RowLayout {
            objectName: "updateHeader"
            Layout.fillWidth: true
            spacing: 10

            Rectangle {
                Layout.preferredWidth: 38
                Layout.preferredHeight: 38
                radius: 11
                antialiasing: true
                color: PanelTheme.accentSurface

                PanelSymbol {
                    anchors.centerIn: parent
                    width: 19
                    height: 19
                    name: "waveform"
                    bold: true
                    color: PanelTheme.accent
                }
            }

            ColumnLayout {
                spacing: 3
                Text {
                    text: "Brevaly"
                    textFormat: Text.PlainText
                    color: PanelTheme.textPrimary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 16
                    font.weight: PanelTheme.semibold
                }
                Text {
                    text: "软件更新"
                    textFormat: Text.PlainText
                    color: PanelTheme.textSecondary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 11
                }
            }

            Item { Layout.fillWidth: true }

            Rectangle {
                objectName: "versionCapsule"
                visible: root.updates.versionCapsule.length > 0
                Layout.preferredWidth: capsuleText.implicitWidth + 20
                Layout.preferredHeight: capsuleText.implicitHeight + 12
                radius: height / 2
                antialiasing: true
                color: PanelTheme.accentSurface

                Text {
                    id: capsuleText
                    anchors.centerIn: parent
                    text: root.updates.versionCapsule
                    textFormat: Text.PlainText
                    color: PanelTheme.textPrimary
                    font.family: PanelTheme.monoFamily
                    font.pixelSize: 11
                    font.weight: PanelTheme.medium
                }
            }
        }

        Item {
            objectName: "updateCard"
            Layout.fillWidth: true
            Layout.fillHeight: true

            PanelCard {
                anchors.fill: parent
                radius: 14
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 10

                Row {
                    objectName: "updateTitle"
                    spacing: 6
                    Accessible.role: Accessible.Heading
                    Accessible.name: root.updates.title

                    PanelSymbol {
                        objectName: "updateTitleSymbol"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 15
                        height: 15
                        name: root.updates.titleSymbol
                        color: PanelTheme.accent
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.updates.title
                        textFormat: Text.PlainText
                        color: PanelTheme.accent
                        font.family: PanelTheme.fontFamily
                        font.pixelSize: 15
                        font.weight: PanelTheme.semibold
                        Accessible.ignored: true
                    }
                }

                Flickable {
                    id: messageScroll
                    objectName: "updateMessageScroll"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    contentWidth: width
                    contentHeight: messageText.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {
                        policy: messageScroll.contentHeight > messageScroll.height ? ScrollBar.AlwaysOn
                                                                                    : ScrollBar.AlwaysOff
                    }

                    TextEdit {
                        id: messageText
                        objectName: "updateMessage"
                        width: messageScroll.width
                        text: root.updates.message
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        color: PanelTheme.textSecondary
                        selectionColor: PanelTheme.accentSurface
                        selectedTextColor: PanelTheme.textPrimary
                        font.family: PanelTheme.fontFamily
                        font.pixelSize: 12
                    }
                }

                ColumnLayout {
                    objectName: "updateProgressBar"
                    visible: root.updates.showsProgress && root.updates.determinate
                    Layout.fillWidth: true
                    spacing: 6

                    Item {
                        id: bar
                        Layout.fillWidth: true
                        Layout.preferredHeight: 5
                        Accessible.role: Accessible.ProgressBar
                        Accessible.name: "下载进度"
                        Accessible.description: root.updates.percentText

                        Rectangle {
                            anchors.fill: parent
                            radius: 2.5
                            antialiasing: true
                            color: PanelTheme.subdued
                        }
                        Rectangle {
                            objectName: "updateProgressFill"
                            width: bar.width * root.updates.progress
                            height: parent.height
                            radius: 2.5
                            antialiasing: true
                            color: PanelTheme.accent
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            text: root.updates.progressDetail
                            textFormat: Text.PlainText
                            color: PanelTheme.textSecondary
                            font.family: PanelTheme.fontFamily
                            font.pixelSize: 10
                        }
                        Item { Layout.fillWidth: true }
                        Text {
                            objectName: "updatePercent"
                            text: root.updates.percentText
                            textFormat: Text.PlainText
                            color: PanelTheme.textSecondary
                            font.family: PanelTheme.monoFamily
                            font.pixelSize: 10
                        }
                    }
                }

                RowLayout {
                    objectName: "updateSpinnerRow"
                    visible: root.updates.showsProgress && !root.updates.determinate
                    spacing: 8

                    // The spinner: eight dots fading round, turning while shown.
                    Item {
                        id: spinner
                        objectName: "updateSpinner"
                        Layout.preferredWidth: 14
                        Layout.preferredHeight: 14

                        Repeater {
                            model: 8
                            Rectangle {
                                required property int index
                                x: spinner.width / 2 - 1.25 + 5 * Math.sin(index * Math.PI / 4)
                                y: spinner.height / 2 - 1.25 - 5 * Math.cos(index * Math.PI / 4)
                                width: 2.5
                                height: 2.5
                                radius: 1.25
                                antialiasing: true
                                color: PanelTheme.textSecondary
                                opacity: 0.2 + 0.8 * index / 7
                            }
                        }

                        RotationAnimator on rotation {
                            from: 0
                            to: 360
                            duration: 1000
                            loops: Animation.Infinite
                            running: spinner.visible
                        }
                    }
                    Text {
                        objectName: "updateSpinnerText"
                        text: root.updates.spinnerText
                        textFormat: Text.PlainText
                        color: PanelTheme.textSecondary
                        font.family: PanelTheme.fontFamily
                        font.pixelSize: 10
                    }
                }
            }
        }

        RowLayout {
            objectName: "updateButtons"
            Layout.fillWidth: true
            spacing: 10

            PanelLinkButton {
                objectName: "updateLink"
                visible: root.updates.linkAction >= 0
                text: root.updates.linkTitle
                color: PanelTheme.textSecondary
                pixelSize: 11
                onClicked: root.updates.perform(root.updates.linkAction)
            }
            Item { Layout.fillWidth: true }
            PanelActionButton {
                objectName: "updateCancelButton"
                visible: root.updates.hasCancelAction
                text: root.updates.cancelTitle
                onClicked: root.updates.perform(1)
            }
            PanelActionButton {
                objectName: "updateDefaultButton"
                visible: root.updates.hasDefaultAction
                text: root.updates.defaultTitle
                prominent: root.updates.defaultProminent
                onClicked: root.updates.perform(0)
            }
        }
    }
}
