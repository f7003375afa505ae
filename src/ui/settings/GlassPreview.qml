pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look

// The glass preview of the appearance page: a fixed colourful backdrop (soft-edged shapes stand in for the
// blur nothing here can draw) under a miniature panel on the glass at the current density and theme, in a
// rounded rectangle of radius 12. One accessible element.
Item {
    id: root

    property real density: 0.35

    Accessible.role: Accessible.Graphic
    Accessible.name: "主面板玻璃效果预览"

    Canvas {
        id: backdrop
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            const w = width, h = height, r = 12;
            ctx.reset();
            ctx.beginPath();
            ctx.roundedRect(0, 0, w, h, r, r);
            ctx.clip();
            const base = ctx.createLinearGradient(0, 0, w, h);
            base.addColorStop(0, Qt.rgba(0.26, 0.6, 0.83, 1)); // literal colour: the preview's backdrop
            base.addColorStop(0.5, Qt.rgba(0.38, 0.73, 0.62, 1)); // literal colour: the preview's backdrop
            base.addColorStop(1, Qt.rgba(0.83, 0.68, 0.48, 1)); // literal colour: the preview's backdrop
            ctx.fillStyle = base;
            ctx.fillRect(0, 0, w, h);
            // A white circle 150 wide, offset (-120, -55) from the centre, its edge softened by 16.
            const cx = w / 2 - 120, cy = h / 2 - 55;
            const glow = ctx.createRadialGradient(cx, cy, 0, cx, cy, 75 + 16);
            glow.addColorStop(0, Qt.rgba(1, 1, 1, 0.35)); // literal colour: the preview's backdrop
            glow.addColorStop(75 / 91, Qt.rgba(1, 1, 1, 0.3)); // literal colour: the preview's backdrop
            glow.addColorStop(1, Qt.rgba(1, 1, 1, 0)); // literal colour: the preview's backdrop
            ctx.fillStyle = glow;
            ctx.fillRect(0, 0, w, h);
            // A blue ellipse 280 × 110, turned by -20°, offset (115, 55), its edge softened by 7.
            ctx.save();
            ctx.translate(w / 2 + 115, h / 2 + 55);
            ctx.rotate(-20 * Math.PI / 180);
            ctx.scale(1, 110 / 280);
            const shade = ctx.createRadialGradient(0, 0, 0, 0, 0, 140 + 7);
            shade.addColorStop(0, Qt.rgba(0.22, 0.34, 0.64, 0.5)); // literal colour: the preview's backdrop
            shade.addColorStop(140 / 147, Qt.rgba(0.22, 0.34, 0.64, 0.45)); // literal colour: the preview's backdrop
            shade.addColorStop(1, Qt.rgba(0.22, 0.34, 0.64, 0)); // literal colour: the preview's backdrop
            ctx.fillStyle = shade;
            ctx.beginPath();
            ctx.arc(0, 0, 147, 0, 2 * Math.PI);
            ctx.fill();
            ctx.restore();
        }
    }

    Item {
        id: miniature
        objectName: "glassMiniature"
        anchors.centerIn: parent
        width: 245
        height: miniColumn.implicitHeight + 32

        Rectangle {
            // The shadow: black at 12 %, 4 down.
            x: 0
            y: 4
            width: parent.width
            height: parent.height
            radius: 14
            antialiasing: true
            color: "black"
            opacity: 0.12
        }
        PanelGlassMaterial {
            objectName: "previewGlass"
            anchors.fill: parent
            density: root.density
            theme: PanelTheme.theme
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            antialiasing: true
            color: "transparent"
            border.width: 0.5
            border.color: "white"
            opacity: 0.3
        }

        ColumnLayout {
            id: miniColumn
            x: 16
            y: 16
            width: miniature.width - 32
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                PanelSymbol {
                    Layout.preferredWidth: 14
                    Layout.preferredHeight: 14
                    name: "waveform"
                    color: PanelTheme.accent
                }
                Text {
                    text: "Brevaly"
                    textFormat: Text.PlainText
                    color: PanelTheme.textPrimary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 13
                    font.weight: PanelTheme.semibold
                }
                Item { Layout.fillWidth: true }
                PanelSymbol {
                    Layout.preferredWidth: 14
                    Layout.preferredHeight: 14
                    name: "speaker.wave.2.fill"
                    color: PanelTheme.textSecondary
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 4
                    radius: 2
                    color: PanelTheme.accent
                }
                Rectangle {
                    Layout.preferredWidth: 10
                    Layout.preferredHeight: 10
                    radius: 5
                    color: PanelTheme.textPrimary
                }
                Rectangle {
                    Layout.preferredWidth: 45
                    Layout.preferredHeight: 4
                    radius: 2
                    color: PanelTheme.textSecondary
                    opacity: 0.3
                }
            }
        }
    }
}
