pragma ComponentBehavior: Bound

import QtQuick
import Brevaly.Look
import Brevaly.Equaliser

// The frequency-response graph: a header, the plot with its scale on the left and the frequency row under
// it. It lays out what the editor's bridge computed; 165 points high.
Column {
    id: root

    required property EqualizerEditorBridge editor

    spacing: 10
    height: 165

    Accessible.role: Accessible.Graphic
    Accessible.name: "均衡器频率响应曲线，包含前级和自动增益补偿"

    Item {
        id: header
        width: root.width
        height: headerTitle.implicitHeight

        Text {
            id: headerTitle
            text: "频率响应"
            textFormat: Text.PlainText
            color: PanelTheme.textSecondary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 10
            Accessible.ignored: true
        }
        Text {
            anchors.right: parent.right
            text: "包含增益补偿 · dB"
            textFormat: Text.PlainText
            color: PanelTheme.textSecondary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 10
            Accessible.ignored: true
        }
    }

    Row {
        id: plotRow
        width: root.width
        height: root.height - header.height - frequencies.height - 2 * root.spacing
        spacing: 8

        Item {
            id: scale
            width: 24
            height: plotRow.height

            Repeater {
                model: [-12, 0, 12]
                delegate: Text {
                    id: scaleLabel
                    required property int modelData
                    x: 12 - scaleLabel.width / 2
                    y: (24 - scaleLabel.modelData) / 48 * scale.height - scaleLabel.height / 2
                    text: scaleLabel.modelData >= 1 ? "+" + scaleLabel.modelData : String(scaleLabel.modelData)
                    textFormat: Text.PlainText
                    color: PanelTheme.textSecondary
                    font.family: PanelTheme.monoFamily
                    font.pixelSize: 9
                    Accessible.ignored: true
                }
            }
        }

        EqualizerResponsePlot {
            objectName: "responsePlot"
            width: plotRow.width - scale.width - plotRow.spacing
            height: plotRow.height
            values: root.editor.response
            active: root.editor.enabled
        }
    }

    Item {
        id: frequencies
        width: root.width
        height: low.implicitHeight

        Text {
            id: low
            x: 32
            text: "20 Hz"
            textFormat: Text.PlainText
            color: PanelTheme.textSecondary
            font.family: PanelTheme.monoFamily
            font.pixelSize: 9
            Accessible.ignored: true
        }
        Text {
            anchors.right: parent.right
            text: "20 kHz"
            textFormat: Text.PlainText
            color: PanelTheme.textSecondary
            font.family: PanelTheme.monoFamily
            font.pixelSize: 9
            Accessible.ignored: true
        }
    }
}
