pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Settings

// The upper block of the appearance section: the display mode, the colour theme swatches (each in its own
// theme), the device icon style and the main panel's glass with its preview and density.
ColumnLayout {
    id: root
    objectName: "appearanceOptions"

    required property AppearanceOptionsPage page

    spacing: 14

    RowLayout {
        Layout.fillWidth: true
        Row {
            spacing: 6
            PanelSymbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 13
                height: 13
                name: "circle.lefthalf.filled"
                color: PanelTheme.textPrimary
            }
            Text {
                text: "显示模式"
                textFormat: Text.PlainText
                color: PanelTheme.textPrimary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 13
                font.weight: PanelTheme.medium
            }
        }
        Item { Layout.fillWidth: true }
        PanelSegmentedControl {
            objectName: "modeControl"
            Layout.preferredWidth: 260
            options: root.page.modeTitles
            titles: root.page.modeTitles
            selection: root.page.modeTitles[root.page.modeIndex]
            label: "显示模式"
            onSelected: option => root.page.chooseMode(root.page.modeTitles.indexOf(option))
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: root.page.themeNames

            Item {
                id: swatch
                required property string modelData
                required property int index
                readonly property bool selected: root.page.themeIndex === swatch.index

                objectName: "themeSwatch_" + swatch.index
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 5 + 57 + 8 + name.implicitHeight + 5

                Accessible.role: Accessible.Button
                Accessible.name: root.page.themeAccessibleNames[swatch.index]
                Accessible.checkable: true
                Accessible.checked: swatch.selected
                Accessible.selected: swatch.selected
                Accessible.description: root.page.selectionValue(swatch.selected)
                Accessible.onPressAction: root.page.chooseTheme(swatch.index)

                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    antialiasing: true
                    color: swatch.selected ? PanelTheme.accentSurface : PanelTheme.card
                    opacity: swatch.selected ? 1 : 0.38
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    antialiasing: true
                    color: "transparent"
                    border.width: swatch.selected ? 1.5 : 0.5
                    border.color: swatch.selected ? PanelTheme.accent : PanelTheme.border
                    opacity: swatch.selected ? 1 : 0.6
                }

                PanelGradientFill {
                    id: tile
                    objectName: "swatchTile"
                    x: 5
                    y: 5
                    width: swatch.width - 10
                    height: 57
                    radius: 9
                    startColor: root.page.swatchStartColors[swatch.index]
                    endColor: root.page.swatchEndColors[swatch.index]

                    PanelSymbol {
                        x: 10
                        y: 10
                        width: 14
                        height: 14
                        name: "waveform"
                        bold: true
                        color: root.page.swatchTextColors[swatch.index]
                    }
                    PanelSymbol {
                        objectName: "swatchCheck"
                        x: tile.width - 10 - 12
                        y: 11
                        width: 12
                        height: 12
                        name: "checkmark.circle.fill"
                        color: root.page.swatchTextColors[swatch.index]
                        opacity: swatch.selected ? 1 : 0
                    }
                    Rectangle {
                        x: 10
                        y: tile.height - 10 - 3
                        width: tile.width - 20
                        height: 3
                        radius: 1.5
                        color: root.page.swatchStripeColors[swatch.index]
                    }
                }

                Text {
                    id: name
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: tile.y + tile.height + 8
                    width: swatch.width - 10
                    horizontalAlignment: Text.AlignHCenter
                    text: swatch.modelData
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: swatch.selected ? PanelTheme.accent : PanelTheme.textPrimary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: swatch.selected ? PanelTheme.semibold : PanelTheme.regular
                    Accessible.ignored: true
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: root.page.chooseTheme(swatch.index)
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        Text {
            text: "设备图标"
            textFormat: Text.PlainText
            color: PanelTheme.textPrimary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 13
            font.weight: PanelTheme.medium
        }
        Repeater {
            model: root.page.iconStyleNames

            Item {
                id: style
                required property string modelData
                required property int index
                readonly property bool selected: root.page.iconStyleIndex === style.index
                readonly property color ink: style.selected ? PanelTheme.accent : PanelTheme.textPrimary

                objectName: "iconStyle_" + style.index
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 44

                Accessible.role: Accessible.Button
                Accessible.name: root.page.iconStyleAccessibleNames[style.index]
                Accessible.checkable: true
                Accessible.checked: style.selected
                Accessible.selected: style.selected
                Accessible.description: root.page.selectionValue(style.selected)
                Accessible.onPressAction: root.page.chooseIconStyle(style.index)

                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    antialiasing: true
                    color: style.selected ? PanelTheme.accentSurface : PanelTheme.card
                    opacity: style.selected ? 1 : 0.38
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    antialiasing: true
                    color: "transparent"
                    border.width: style.selected ? 1.5 : 0.5
                    border.color: style.selected ? PanelTheme.accent : PanelTheme.border
                    opacity: style.selected ? 1 : 0.6
                }

                RowLayout {
                    x: 12
                    width: style.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Text {
                        text: style.modelData
                        textFormat: Text.PlainText
                        color: style.ink
                        font.family: PanelTheme.fontFamily
                        font.pixelSize: 12
                        font.weight: style.selected ? PanelTheme.semibold : PanelTheme.medium
                    }
                    Item { Layout.fillWidth: true }
                    Row {
                        spacing: 10
                        Accessible.ignored: true
                        Repeater {
                            model: style.index === 0 ? ["smartWired", "earbuds", "wirelessMic"] : []
                            DeviceArtworkView {
                                required property string modelData
                                artwork: modelData
                                side: 22
                                width: 22
                                height: 22
                                color: style.ink
                            }
                        }
                        Repeater {
                            model: style.index === 1 ? ["cable.connector", "headphones", "mic"] : []
                            PanelSymbol {
                                required property string modelData
                                name: modelData
                                width: 22
                                height: 22
                                color: style.ink
                            }
                        }
                    }
                    Item { Layout.fillWidth: true }
                    PanelSymbol {
                        objectName: "iconStyleMark"
                        Layout.preferredWidth: 14
                        Layout.preferredHeight: 14
                        name: style.selected ? "checkmark.circle.fill" : "circle"
                        color: style.selected ? PanelTheme.accent : PanelTheme.textSecondary
                        opacity: style.selected ? 1 : 0.5
                    }
                }

                PanelToolTip {
                    text: root.page.iconStyleHelps[style.index]
                    hovered: styleHover.hovered
                }
                PointerHover {
                    id: styleHover
                    target: style
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.page.chooseIconStyle(style.index)
                }
            }
        }
    }

    // The main panel's glass.
    Item {
        id: glassCard
        objectName: "glassCard"
        Layout.fillWidth: true
        implicitHeight: glassColumn.implicitHeight + 28

        Rectangle {
            anchors.fill: parent
            radius: 14
            antialiasing: true
            color: PanelTheme.card
            opacity: 0.68
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            antialiasing: true
            color: "transparent"
            border.width: 0.5
            border.color: PanelTheme.border
            opacity: 0.8
        }

        ColumnLayout {
            id: glassColumn
            x: 14
            y: 14
            width: glassCard.width - 28
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                Text {
                    text: "主面板玻璃效果"
                    textFormat: Text.PlainText
                    color: PanelTheme.textPrimary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 13
                    font.weight: PanelTheme.semibold
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Item { Layout.fillWidth: true }
                PanelActionButton {
                    objectName: "restoreDensity"
                    text: "恢复默认"
                    onClicked: root.page.restoreDensity()
                }
            }

            GlassPreview {
                objectName: "glassPreview"
                Layout.fillWidth: true
                Layout.preferredHeight: 102
                density: root.page.density
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Text {
                    text: "通透"
                    textFormat: Text.PlainText
                    color: PanelTheme.textSecondary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 12
                }
                VolumeFader {
                    objectName: "densitySlider"
                    Layout.fillWidth: true
                    value: root.page.density
                    label: "主面板玻璃浓度"
                    hinted: false
                    onMoved: value => root.page.setDensity(value)
                }
                Text {
                    text: "浓厚"
                    textFormat: Text.PlainText
                    color: PanelTheme.textSecondary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 12
                }
            }
        }
    }
}
