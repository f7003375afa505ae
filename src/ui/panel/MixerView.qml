pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Panel

// The mixer page: the output device section, the input one while inputs are shown, and the applications:
// the "应用音量" title with "结束独听" while an application plays solo, the listed applications' rows, or
// the hint line, which offers "开启" while per-application processing is off. Everything inside reads the
// mixer look.
ColumnLayout {
    id: root

    required property MixerBridge mixer
    required property PanelBridge panel
    property string iconStyle: "brevaly"
    signal effects(string bookmarkID)
    signal openApp(string appID)
    signal manageDevices()

    MixerPanel.isMixerPanel: true
    spacing: root.mixer.compact ? 7 : 12

    MixerDeviceSection {
        objectName: "outputDevices"
        section: root.mixer.output
        compact: root.mixer.compact
        iconStyle: root.iconStyle
        Layout.fillWidth: true
        onManageDevices: root.manageDevices()
        onEffects: bookmarkID => root.effects(bookmarkID)
    }

    MixerDeviceSection {
        objectName: "inputDevices"
        visible: root.mixer.hasInputSection
        section: root.mixer.input
        compact: root.mixer.compact
        iconStyle: root.iconStyle
        Layout.fillWidth: true
        onManageDevices: root.manageDevices()
    }

    ColumnLayout {
        objectName: "applications"
        spacing: 4
        Layout.fillWidth: true

        RowLayout {
            spacing: 7
            Layout.fillWidth: true
            Layout.minimumHeight: root.mixer.compact ? 22 : 28

            Text {
                text: "应用音量"
                textFormat: Text.PlainText
                color: PanelTheme.mixerSecondary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 12
                font.weight: PanelTheme.semibold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Item {
                Layout.fillWidth: true
            }

            DevicePlainButton {
                objectName: "endSolo"
                visible: root.mixer.showsEndSolo
                accessibleName: "结束独听"
                implicitWidth: soloLabel.implicitWidth + 18
                implicitHeight: 28
                onClicked: root.mixer.endSolo()

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    antialiasing: true
                    color: PanelTheme.accentSurface
                }

                Row {
                    id: soloLabel
                    anchors.centerIn: parent
                    spacing: 4

                    PanelSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12
                        height: 12
                        name: "headphones"
                        color: PanelTheme.accent
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "结束独听"
                        textFormat: Text.PlainText
                        color: PanelTheme.accent
                        font.family: PanelTheme.fontFamily
                        font.pixelSize: 11
                        font.weight: PanelTheme.semibold
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "appRows"
            visible: root.mixer.hasApps
            spacing: 0
            Layout.fillWidth: true

            // The listed applications' rows go here.
        }

        RowLayout {
            objectName: "appsHint"
            visible: !root.mixer.hasApps
            spacing: 8
            Layout.fillWidth: true
            Layout.minimumHeight: 36

            PanelSymbol {
                name: root.mixer.hintSymbol
                color: PanelTheme.mixerSecondary
                Layout.preferredWidth: 15
                Layout.preferredHeight: 15
            }

            Text {
                text: root.mixer.hintText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: PanelTheme.mixerSecondary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 12
                Layout.fillWidth: true
            }

            PanelActionButton {
                objectName: "enableProcessing"
                visible: root.mixer.offersEnable
                text: "开启"
                help: root.mixer.enableHelp
                onClicked: root.mixer.enableProcessing()
            }
        }
    }
}
