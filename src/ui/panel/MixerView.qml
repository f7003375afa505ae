pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Panel

// The mixer page: the output device section, the input one while inputs are shown, and the applications:
// the "应用音量" title with "结束独听" while an application plays solo, the listed applications' rows with
// a full-width divider between two, or the hint line, which offers "开启" while per-application processing
// is off. Everything inside reads the mixer look. Each row is a scroll target by its application's id
// (`row(appID)`).
ColumnLayout {
    id: root

    required property PanelBridge panel
    readonly property MixerBridge mixer: root.panel.mixer
    property string iconStyle: "brevaly"
    property bool showAppIcons: true
    signal effects(string bookmarkID)
    signal openApp(string appID)
    signal manageDevices()

    // The listed row of an application; null when it is not listed.
    function row(appID: string): Item {
        for (let i = 0; i < appRows.count; ++i) {
            const entry = appRows.itemAt(i);
            if (entry !== null && entry.objectName === "appRow-" + appID)
                return entry;
        }
        return null;
    }

    // A row's identity or its route menu's "应用设置…" asks for the application's page.
    Component.onCompleted: root.panel.open.connect(root.openApp)

    component AppRowEntry: Column {
        id: entry

        required property AppBridge app
        required property int index

        objectName: "appRow-" + (entry.app?.appID ?? "")
        Layout.fillWidth: true

        AppVolumeRow {
            width: entry.width
            app: entry.app
            compact: root.mixer.compact
            showAppIcons: root.showAppIcons
        }

        Rectangle {
            objectName: "appRowDivider"
            width: entry.width
            height: 1
            visible: entry.index < appRows.count - 1
            color: PanelTheme.separator
            // Never an opaque node: the software renderer then leaves the clear corners of the
            // translucent panel black.
            opacity: 0.999
        }
    }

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

            Repeater {
                id: appRows
                model: root.panel.apps
                delegate: AppRowEntry {}
            }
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
