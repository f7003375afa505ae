pragma ComponentBehavior: Bound

import QtQuick
import Brevaly.Look

// Segments in equal shares of the width (without a width, as wide as the titles need), 28 high, 3 apart
// inside a 3-point margin on the subdued fill. The selected segment is accent with window-coloured semibold
// text; the hovered one (only while enabled) has accent at 0.09. Controlled: a click on another segment
// emits selected(option) once, the selected one emits nothing. Hover hands off: leaving a segment clears
// the hover only if it is still that segment's. One accessible group named `label`; each segment says
// "label，title", is selected or not, and its description is "已选择" or "未选择".
Item {
    id: root

    property list<string> options
    property list<string> titles
    property string selection
    property string label
    // The segment under the pointer; empty for none.
    property string hoveredOption

    signal selected(string option)

    // Without a width the titles decide it: every segment as wide as the widest title needs (at the selected
    // weight, so no title is cut when it is chosen), in equal shares.
    readonly property real segmentImplicitWidth: {
        let widest = 0;
        for (let i = 0; i < root.options.length; ++i)
            widest = Math.max(widest, metrics.advanceWidth(i < root.titles.length ? root.titles[i] : root.options[i]));
        return Math.ceil(widest) + 16;
    }

    implicitWidth: root.options.length > 0
                   ? root.options.length * root.segmentImplicitWidth + 3 * (root.options.length - 1) + 6 : 6
    implicitHeight: 28 + 6

    Accessible.role: Accessible.Grouping
    Accessible.name: root.label

    FontMetrics {
        id: metrics
        font.family: PanelTheme.fontFamily
        font.pixelSize: 12
        font.weight: PanelTheme.semibold
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        antialiasing: true
        color: PanelTheme.subdued
        opacity: 0.66
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        antialiasing: true
        color: "transparent"
        border.width: 0.5
        border.color: PanelTheme.border
    }

    Row {
        id: segments
        x: 3
        y: 3
        width: root.width - 6
        spacing: 3

        Repeater {
            model: root.options

            delegate: Item {
                id: segment

                required property string modelData
                required property int index
                readonly property string title: segment.index < root.titles.length ? root.titles[segment.index]
                                                                                      : segment.modelData
                readonly property bool isSelected: segment.modelData === root.selection
                readonly property bool hot: root.enabled && root.hoveredOption === segment.modelData

                function choose() {
                    if (!root.enabled || segment.isSelected)
                        return;
                    root.selected(segment.modelData);
                }

                objectName: "segment_" + segment.modelData
                width: root.options.length > 0 ? (segments.width - 3 * (root.options.length - 1)) / root.options.length : 0
                height: 28

                Accessible.role: Accessible.Button
                Accessible.name: root.label + "，" + segment.title
                Accessible.selectable: true
                Accessible.selected: segment.isSelected
                Accessible.description: segment.isSelected ? "已选择" : "未选择"
                Accessible.onPressAction: segment.choose()

                Rectangle {
                    objectName: "segmentFill"
                    anchors.fill: parent
                    radius: 7
                    antialiasing: true
                    color: PanelTheme.accent
                    opacity: segment.isSelected ? 1 : segment.hot ? 0.09 : 0
                }

                Text {
                    id: text
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, segment.width - 8)
                    horizontalAlignment: Text.AlignHCenter
                    text: segment.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: segment.isSelected ? PanelTheme.background : PanelTheme.textPrimary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: segment.isSelected ? PanelTheme.semibold : PanelTheme.medium
                    Accessible.ignored: true
                }

                RoundedShape {
                    id: shape
                    anchors.fill: parent
                    radius: 7
                }

                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    containmentMask: shape
                    onEntered: root.hoveredOption = segment.modelData
                    onExited: {
                        if (root.hoveredOption === segment.modelData)
                            root.hoveredOption = "";
                    }
                    onClicked: segment.choose()
                }
            }
        }
    }
}
