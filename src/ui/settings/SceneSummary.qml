pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look

// What a scene holds, in four lines of secondary text: its output and its input (the device, then its
// value with equal-width digits, never cut), the counts of its application settings, equalisers and boosts,
// and its multi-output and application-volume switches. The texts come made from the page object.
ColumnLayout {
    id: root

    property string outputDevice
    property string outputValue
    property string inputDevice
    property string inputValue
    property string settingsText
    property string multiOutputText

    spacing: 5

    component ScopeLine: RowLayout {
        id: line
        required property string label
        required property string device
        required property string value
        Layout.fillWidth: true
        spacing: 6
        Text {
            text: line.label
            textFormat: Text.PlainText
            color: PanelTheme.textSecondary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
        }
        Text {
            id: deviceName
            objectName: "sceneSummaryDevice"
            Layout.fillWidth: true
            text: line.device
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: PanelTheme.textSecondary
            font.family: PanelTheme.fontFamily
            font.pixelSize: 11
            HoverToolTip {
                target: deviceName
                text: line.device
            }
        }
        Text {
            objectName: "sceneSummaryValue"
            Layout.minimumWidth: implicitWidth
            text: line.value
            textFormat: Text.PlainText
            color: PanelTheme.textSecondary
            font.family: PanelTheme.monoFamily
            font.pixelSize: 11
        }
    }

    ScopeLine {
        objectName: "sceneSummaryOutput"
        label: "输出"
        device: root.outputDevice
        value: root.outputValue
    }
    ScopeLine {
        objectName: "sceneSummaryInput"
        label: "输入"
        device: root.inputDevice
        value: root.inputValue
    }
    Text {
        objectName: "sceneSummarySettings"
        Layout.fillWidth: true
        text: root.settingsText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: PanelTheme.textSecondary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 11
    }
    Text {
        objectName: "sceneSummaryMultiOutput"
        Layout.fillWidth: true
        text: root.multiOutputText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: PanelTheme.textSecondary
        font.family: PanelTheme.fontFamily
        font.pixelSize: 11
    }
}
