import QtQuick
import Brevaly.Look

// Every piece of the look side by side, for the screenshots and the look benchmark: cards, icon buttons in
// their states on light and dark cards, action buttons, the glass at three densities over stripes, every
// symbol and the interface family at its four weights.
Item {
    id: root

    implicitWidth: 400
    implicitHeight: column.implicitHeight + 24

    Rectangle {
        anchors.fill: parent
        color: PanelTheme.background
    }

    Column {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 10

        PanelCard {
            width: parent.width
            height: 52
            radius: 14

            Row {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                PanelIconButton { symbol: "speaker.wave.2.fill" }
                PanelIconButton { symbol: "speaker.slash.fill"; active: true }
                PanelIconButton { symbol: "speaker.slash.fill"; active: true; warning: true }
                PanelIconButton { symbol: "gearshape"; enabled: false }
                PanelIconButton { symbol: "xmark"; size: 34 }
            }
        }

        Item {
            width: parent.width
            height: 52

            PanelGradientFill {
                objectName: "outputCard"
                anchors.fill: parent
                radius: 14
                opacity: PanelTheme.outputOpacity
                startColor: PanelTheme.mixerGradientStart
                endColor: PanelTheme.mixerGradientEnd
                borderColor: PanelTheme.outputBorder
                borderWidth: 0.5
            }

            Row {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                PanelIconButton { symbol: "headphones"; darkCard: true }
                PanelIconButton { symbol: "speaker.slash.fill"; darkCard: true; active: true }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "当前输出 · 耳机"
                    textFormat: Text.PlainText
                    color: PanelTheme.outputText
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 13
                    font.weight: PanelTheme.semibold
                }
            }
        }

        Flow {
            width: parent.width
            spacing: 8

            PanelActionButton { text: "开启" }
            PanelActionButton { text: "恢复声音"; prominent: true }
            PanelActionButton { text: "删除"; destructive: true; prominent: true }
            PanelActionButton { text: "重试"; symbol: "arrow.down.circle"; enabled: false }
        }

        // The glass at three densities over stripes, so what shows through it (nothing) can be judged.
        Item {
            objectName: "glassRow"
            width: parent.width
            height: 76

            Row {
                objectName: "glassBackdrop"
                anchors.fill: parent

                Repeater {
                    model: Math.ceil(parent.width / 8)

                    Rectangle {
                        required property int index
                        width: 8
                        height: 76
                        color: index % 3 === 0 ? "black" : index % 3 === 1 ? "white" : PanelTheme.accent
                    }
                }
            }

            Row {
                x: 3
                y: 8
                spacing: 8

                Repeater {
                    model: [0, 0.35, 1]

                    PanelGlassMaterial {
                        required property real modelData
                        width: 118
                        height: 60
                        density: modelData
                        theme: PanelTheme.theme
                    }
                }
            }
        }

        Flow {
            width: parent.width
            spacing: 6

            Repeater {
                model: PanelSymbols.names

                PanelSymbol {
                    required property string modelData
                    width: 18
                    height: 18
                    name: modelData
                    color: PanelTheme.textPrimary
                }
            }
        }

        // The interface family at the four weights the views use, then its equal-width digits.
        Row {
            objectName: "weights"
            spacing: 10

            Repeater {
                model: [
                    { title: "常规 Regular", weight: PanelTheme.regular },
                    { title: "中等 Medium", weight: PanelTheme.medium },
                    { title: "半粗 Semibold", weight: PanelTheme.semibold },
                    { title: "粗体 Bold", weight: PanelTheme.bold }
                ]

                Text {
                    required property var modelData
                    text: modelData.title
                    textFormat: Text.PlainText
                    color: PanelTheme.textPrimary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: modelData.weight
                }
            }
        }
        Text {
            text: "Noto Sans Mono CJK SC · 12 点 · 0123456789%"
            textFormat: Text.PlainText
            color: PanelTheme.textSecondary
            font.family: PanelTheme.monoFamily
            font.pixelSize: 12
        }
    }
}
