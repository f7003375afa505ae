pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Panel
import Brevaly.Kit

// The card of the current default device of one direction. The output: a large card on the theme's
// gradient with the device button and the level, the controls with boost and effects, and while disconnect
// protection holds the output the row that restores the sound. The input: a small card on the accent
// surface with the mute button (or the device's icon), the device button and the controls.
Item {
    id: root

    required property DeviceSectionBridge section
    property bool compact: false
    property string iconStyle: "brevaly"

    signal manageDevices()
    signal effects(string bookmarkID)

    // The card of the section's direction, the one item of its repeater.
    readonly property Item card: root.section.input ? (inputCards.count > 0 ? inputCards.itemAt(0) : null)
                                                    : (outputCards.count > 0 ? outputCards.itemAt(0) : null)

    implicitWidth: card ? card.implicitWidth : 0
    implicitHeight: card ? card.implicitHeight : 0

    Repeater {
        id: outputCards
        model: root.section.input ? 0 : 1

        delegate: Item {
            id: outputCard
            objectName: "outputCard"
            width: root.width
            height: root.height
            readonly property real verticalInset: root.compact ? 8 : 13
            implicitWidth: outputColumn.implicitWidth + 28
            implicitHeight: outputColumn.implicitHeight + 2 * verticalInset

            PanelGradientFill {
                anchors.fill: parent
                startColor: PanelTheme.mixerGradientStart
                endColor: PanelTheme.mixerGradientEnd
                radius: 17
                opacity: PanelTheme.outputOpacity
            }

            PanelGradientFill {
                objectName: "outputCardBorder"
                anchors.fill: parent
                startColor: "transparent"
                endColor: "transparent"
                radius: 17
                borderColor: PanelTheme.outputBorder
                borderWidth: 0.5
            }

            ColumnLayout {
                id: outputColumn
                objectName: "outputColumn"
                x: 14
                y: outputCard.verticalInset
                width: outputCard.width - 28
                spacing: root.compact ? 5 : 10

                RowLayout {
                    spacing: 10
                    Layout.fillWidth: true

                    DevicePlainButton {
                        id: outputDevice
                        objectName: "deviceButton"
                        help: root.section.deviceHelp
                        accessibleName: root.section.deviceAccessibleName
                        accessibleHint: root.section.deviceAccessibleHint
                        implicitWidth: outputLabel.implicitWidth
                        implicitHeight: outputLabel.implicitHeight
                        // Its own width, less when the row is short (the name elides).
                        Layout.fillWidth: true
                        Layout.maximumWidth: implicitWidth
                        Layout.minimumWidth: outputTile.width
                        onClicked: root.manageDevices()

                        RowLayout {
                            id: outputLabel
                            anchors.fill: parent
                            spacing: 10

                            Item {
                                id: outputTile
                                objectName: "outputTile"
                                readonly property real side: root.compact ? 28 : 36
                                implicitWidth: side
                                implicitHeight: side
                                Layout.preferredWidth: side
                                Layout.preferredHeight: side

                                Rectangle {
                                    anchors.fill: parent
                                    radius: 11
                                    antialiasing: true
                                    color: PanelTheme.outputText
                                    opacity: 0.12
                                }

                                DeviceConnectionIcon {
                                    anchors.centerIn: parent
                                    bookmark: root.section.bookmark
                                    style: root.iconStyle
                                    input: false
                                    size: root.compact ? 16 : 19
                                    color: PanelTheme.outputText
                                }
                            }

                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true

                                Text {
                                    objectName: "deviceCaption"
                                    visible: root.section.caption.length > 0
                                    text: root.section.caption
                                    textFormat: Text.PlainText
                                    color: PanelTheme.outputSecondary
                                    font.family: PanelTheme.fontFamily
                                    font.pixelSize: 11
                                }

                                RowLayout {
                                    spacing: 5
                                    Layout.fillWidth: true

                                    Text {
                                        objectName: "deviceName"
                                        text: root.section.name
                                        textFormat: Text.PlainText
                                        elide: Text.ElideMiddle
                                        maximumLineCount: 1
                                        color: PanelTheme.outputText
                                        font.family: PanelTheme.fontFamily
                                        font.pixelSize: root.compact ? 13 : 15
                                        font.weight: PanelTheme.semibold
                                        Layout.fillWidth: true
                                        Layout.maximumWidth: implicitWidth
                                    }

                                    PanelSymbol {
                                        name: "chevron.right"
                                        bold: true
                                        color: PanelTheme.outputSecondary
                                        Layout.preferredWidth: 9
                                        Layout.preferredHeight: 9
                                    }
                                }
                            }
                        }
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    Row {
                        objectName: "deviceLevel"
                        visible: root.section.hasLevel
                        spacing: 2
                        Accessible.ignored: true
                        Layout.minimumWidth: implicitWidth

                        Text {
                            id: levelDigits
                            objectName: "levelDigits"
                            text: root.section.level
                            textFormat: Text.PlainText
                            color: PanelTheme.outputText
                            font.family: PanelTheme.monoFamily
                            font.pixelSize: root.compact ? 21 : 31
                            font.weight: PanelTheme.medium
                        }

                        Text {
                            text: "%"
                            textFormat: Text.PlainText
                            color: PanelTheme.outputSecondary
                            font.family: PanelTheme.monoFamily
                            font.pixelSize: 13
                            font.weight: PanelTheme.semibold
                            anchors.baseline: levelDigits.baseline
                        }
                    }
                }

                RowLayout {
                    spacing: 6
                    Layout.fillWidth: true

                    CurrentDeviceControls {
                        section: root.section
                        darkCard: true
                        showPercentage: false
                        showMute: true
                        Layout.fillWidth: true
                    }

                    PanelIconButton {
                        objectName: "boostButton"
                        symbol: "chevron.up.2"
                        size: 28
                        darkCard: true
                        active: root.section.boosted
                        help: root.section.boostHelp
                        accessibleName: root.section.boostAccessibleName
                        accessibleValue: root.section.boostAccessibleValue
                        onClicked: root.section.toggleBoost()
                    }

                    PanelIconButton {
                        objectName: "effectsButton"
                        symbol: "slider.horizontal.3"
                        size: 28
                        darkCard: true
                        help: root.section.effectsHelp
                        accessibleName: root.section.effectsAccessibleName
                        onClicked: root.effects(root.section.bookmark.id)
                    }
                }

                RowLayout {
                    objectName: "protectionRow"
                    visible: root.section.showsProtectionRow
                    spacing: 8
                    Layout.fillWidth: true

                    PanelSymbol {
                        name: "speaker.slash.fill"
                        color: PanelTheme.outputText
                        Layout.preferredWidth: 12
                        Layout.preferredHeight: 12
                    }

                    Text {
                        text: "已阻止自动外放"
                        textFormat: Text.PlainText
                        color: PanelTheme.outputText
                        font.family: PanelTheme.fontFamily
                        font.pixelSize: 12
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                    }

                    DevicePlainButton {
                        objectName: "resumeButton"
                        accessibleName: "恢复声音"
                        implicitWidth: resumeTitle.implicitWidth
                        implicitHeight: Math.max(28, resumeTitle.implicitHeight)
                        onClicked: root.section.resumeProtectedAudio()

                        Text {
                            id: resumeTitle
                            anchors.centerIn: parent
                            text: "恢复声音"
                            textFormat: Text.PlainText
                            font.underline: true
                            color: PanelTheme.outputText
                            font.family: PanelTheme.fontFamily
                            font.pixelSize: 12
                        }
                    }
                }
            }
        }
    }

    Repeater {
        id: inputCards
        model: root.section.input ? 1 : 0

        delegate: Item {
            id: inputCard
            objectName: "inputCard"
            width: root.width
            height: root.height
            readonly property real verticalInset: root.compact ? 5 : 9
            implicitWidth: inputRow.implicitWidth + 24
            implicitHeight: inputRow.implicitHeight + 2 * verticalInset

            Rectangle {
                anchors.fill: parent
                radius: 17
                antialiasing: true
                color: PanelTheme.accentSurface
                opacity: 0.64
            }

            RowLayout {
                id: inputRow
                x: 10
                y: inputCard.verticalInset
                width: inputCard.width - 24
                spacing: 6

                DeviceMuteButton {
                    objectName: "deviceMute"
                    section: root.section
                }

                Item {
                    visible: !root.section.canMute
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 28

                    DeviceConnectionIcon {
                        anchors.centerIn: parent
                        bookmark: root.section.bookmark
                        style: root.iconStyle
                        input: true
                        size: 13
                        color: PanelTheme.textPrimary
                    }
                }

                DevicePlainButton {
                    objectName: "deviceButton"
                    help: root.section.deviceHelp
                    accessibleName: root.section.deviceAccessibleName
                    accessibleHint: root.section.deviceAccessibleHint
                    implicitWidth: Math.max(100, inputLabel.implicitWidth)
                    implicitHeight: Math.max(28, inputLabel.implicitHeight)
                    // Its own width first, the controls the rest.
                    Layout.minimumWidth: 100
                    Layout.maximumWidth: implicitWidth
                    Layout.fillWidth: true
                    onClicked: root.manageDevices()

                    ColumnLayout {
                        id: inputLabel
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        spacing: 1

                        Text {
                            objectName: "deviceCaption"
                            visible: root.section.caption.length > 0
                            text: root.section.caption
                            textFormat: Text.PlainText
                            color: root.section.captionDanger ? PanelTheme.danger : PanelTheme.mixerSecondary
                            font.family: PanelTheme.fontFamily
                            font.pixelSize: 10
                        }

                        Text {
                            objectName: "deviceName"
                            text: root.section.name
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                            color: PanelTheme.textPrimary
                            font.family: PanelTheme.fontFamily
                            font.pixelSize: 12
                            font.weight: PanelTheme.semibold
                            Layout.fillWidth: true
                        }
                    }
                }

                CurrentDeviceControls {
                    section: root.section
                    darkCard: false
                    showPercentage: true
                    showMute: false
                    Layout.minimumWidth: root.section.hasFader ? 160 : 100
                    Layout.preferredWidth: root.section.hasFader ? 160 : 100
                    Layout.fillWidth: true
                }
            }
        }
    }
}
