import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Panel
import Brevaly.Kit

// One other shown device of a direction, a delegate of the section's rows: the device button that makes it
// the default (disabled while connecting and offline), "当前" on the current device, the status text, and
// while a selection is pending a spinner and the cancel button. Mixer colours and the 11-point font inside
// the mixer.
Item {
    id: root

    required property DeviceSectionBridge section
    required property string bookmarkID
    required property bookmarkValue bookmark
    required property string name
    required property string status
    required property string help
    required property bool selectable
    required property bool current
    required property bool iconAccent
    required property bool busy
    required property string cancelAccessibleName
    property string iconStyle: "brevaly"
    // A divider across the gap below the row, `dividerInset` in from each side of the row and `dividerGap`
    // below it (the mixer draws one after every row but the last).
    property bool showsDivider: false
    property real dividerInset: 0
    property real dividerGap: 0

    readonly property bool inMixer: MixerPanel.isMixerPanel
    readonly property color secondaryColor: inMixer ? PanelTheme.mixerSecondary : PanelTheme.textSecondary
    readonly property color primaryColor: inMixer ? PanelTheme.mixerSecondary : PanelTheme.textPrimary
    readonly property color labelColor: current ? PanelTheme.accent : primaryColor

    implicitWidth: rowLayout.implicitWidth + 20
    implicitHeight: rowLayout.implicitHeight

    Rectangle {
        objectName: "rowDivider"
        visible: root.showsDivider
        x: root.dividerInset
        y: root.height + root.dividerGap - height / 2
        width: root.width - 2 * root.dividerInset
        height: 1
        color: PanelTheme.separator
    }

    RowLayout {
        id: rowLayout
        x: 10
        width: parent.width - 20
        height: parent.height
        spacing: 6

        DevicePlainButton {
            objectName: "rowButton"
            enabled: root.selectable
            help: root.help
            accessibleName: root.name
            accessibleHint: root.help
            implicitWidth: label.implicitWidth
            implicitHeight: Math.max(32, label.implicitHeight)
            Layout.fillWidth: true
            Layout.minimumHeight: 32
            onClicked: root.section.select(root.bookmarkID)

            RowLayout {
                id: label
                anchors.fill: parent
                spacing: 8

                Item {
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: icon.implicitHeight

                    DeviceConnectionIcon {
                        id: icon
                        anchors.centerIn: parent
                        bookmark: root.bookmark
                        style: root.iconStyle
                        input: root.section.input
                        size: 13
                        color: root.iconAccent ? PanelTheme.accent : root.secondaryColor
                    }
                }

                Text {
                    objectName: "rowName"
                    text: root.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: root.labelColor
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: root.inMixer ? 11 : 12
                    font.weight: root.inMixer ? PanelTheme.regular : PanelTheme.medium
                    Layout.fillWidth: true
                }

                Row {
                    objectName: "rowCurrent"
                    visible: root.current
                    spacing: 3

                    PanelSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        name: "checkmark"
                        color: root.labelColor
                    }

                    Text {
                        text: "当前"
                        textFormat: Text.PlainText
                        color: root.labelColor
                        font.family: PanelTheme.fontFamily
                        font.pixelSize: root.inMixer ? 11 : 12
                        font.weight: root.inMixer ? PanelTheme.regular : PanelTheme.medium
                    }
                }

                Text {
                    objectName: "rowStatus"
                    visible: root.status.length > 0
                    text: root.status
                    textFormat: Text.PlainText
                    color: root.labelColor
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: root.inMixer ? 11 : 12
                    font.weight: root.inMixer ? PanelTheme.regular : PanelTheme.medium
                    Layout.minimumWidth: implicitWidth
                }

                BusyIndicator {
                    objectName: "rowSpinner"
                    visible: root.busy
                    running: root.busy
                    implicitWidth: 16
                    implicitHeight: 16
                    Layout.preferredWidth: 16
                    Layout.preferredHeight: 16
                }
            }
        }

        PanelIconButton {
            objectName: "rowCancel"
            visible: root.busy
            symbol: "xmark"
            size: 28
            accessibleName: root.cancelAccessibleName
            onClicked: root.section.cancel(root.bookmarkID)
        }
    }
}
