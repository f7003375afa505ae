pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Bridge
import Brevaly.Settings
import Brevaly.Devices

// The settings window's root: the sidebar, a divider and the page area. The page area is a new scrolling
// column for every section or open scene, so each starts at its top; above the page sit the header, the
// model's error banner and the device connection notice.
Item {
    id: root
    objectName: "settingsWindowView"

    required property SettingsNavigator navigator
    required property SettingsWindowPage windowPage
    required property GeneralPage general
    required property InterfaceOptionsPage interfaceOptions
    required property AppearanceOptionsPage appearanceOptions
    required property ScenePages scenePages
    required property DeviceManagerPage deviceManager
    required property MultiOutputPage multiOutput
    required property ProtectionPage protection
    required property CallDuckingPage callDucking
    required property AppModelBridge model
    property string version

    implicitWidth: 770
    implicitHeight: 650

    Rectangle {
        anchors.fill: parent
        color: PanelTheme.background
        opacity: 0.72
    }

    SettingsSidebar {
        id: sidebar
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        navigator: root.navigator
        version: root.version
    }

    Rectangle {
        id: divider
        anchors.left: sidebar.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: PanelTheme.separator
    }

    Item {
        id: pageArea
        objectName: "settingsPageArea"
        anchors.left: divider.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        // One scroll view per page generation: another section or scene brings a fresh one at the top.
        Repeater {
            model: [root.navigator.pageGeneration]

            Flickable {
                id: scroller
                required property int modelData
                objectName: "settingsPageScroller"
                width: pageArea.width
                height: pageArea.height
                clip: true
                contentWidth: width
                contentHeight: column.implicitHeight + 44
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: column
                    x: 22
                    y: 22
                    width: scroller.width - 44
                    spacing: 16

                    // Header.
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 30
                        PanelBorderlessButton {
                            objectName: "settingsBackButton"
                            visible: root.navigator.backButton
                            text: "场景"
                            symbol: "chevron.left"
                            pixelSize: 13
                            onClicked: root.navigator.closeScene()
                        }
                        Text {
                            objectName: "settingsHeaderTitle"
                            text: root.navigator.headerTitle
                            textFormat: Text.PlainText
                            color: PanelTheme.textPrimary
                            font.family: PanelTheme.fontFamily
                            font.pixelSize: 20
                            font.weight: PanelTheme.semibold
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Item { Layout.fillWidth: true }
                    }

                    // Error banner.
                    Item {
                        id: banner
                        objectName: "settingsErrorBanner"
                        visible: root.windowPage.hasError
                        Layout.fillWidth: true
                        implicitHeight: bannerRow.implicitHeight + 20

                        Rectangle {
                            anchors.fill: parent
                            radius: 10
                            antialiasing: true
                            color: PanelTheme.warningSurface
                        }
                        RowLayout {
                            id: bannerRow
                            x: 10
                            y: 10
                            width: banner.width - 20
                            spacing: 8
                            PanelSymbol {
                                Layout.topMargin: 7
                                Layout.preferredWidth: 13
                                Layout.preferredHeight: 13
                                name: "exclamationmark.circle"
                                color: PanelTheme.textPrimary
                            }
                            TextEdit {
                                objectName: "settingsErrorText"
                                Layout.fillWidth: true
                                Layout.topMargin: 5
                                text: root.windowPage.errorMessage
                                textFormat: TextEdit.PlainText
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                color: PanelTheme.textPrimary
                                selectionColor: PanelTheme.accent
                                font.family: PanelTheme.fontFamily
                                font.pixelSize: 12
                            }
                            PanelIconButton {
                                objectName: "settingsErrorClose"
                                symbol: "xmark"
                                size: 28
                                accessibleName: "关闭提示"
                                onClicked: root.windowPage.closeError()
                            }
                        }
                    }

                    // Device connection notice.
                    SettingsConnectionNotice {
                        visible: root.windowPage.hasNotice
                        Layout.fillWidth: true
                        page: root.windowPage
                    }

                    // The page of the section (or of the open scene).
                    Repeater {
                        model: root.navigator.section === 0 ? 1 : 0
                        SettingsContent {
                            Layout.fillWidth: true
                            page: root.general
                            navigator: root.navigator
                        }
                    }
                    Repeater {
                        model: root.navigator.section === 1 ? 1 : 0
                        InterfaceOptionsView {
                            Layout.fillWidth: true
                            page: root.interfaceOptions
                            appearance: root.appearanceOptions
                        }
                    }
                    Repeater {
                        model: root.navigator.section === 2 ? 1 : 0
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 16
                            PanelSegmentedControl {
                                objectName: "deviceTabBar"
                                Layout.fillWidth: true
                                options: root.navigator.deviceTabTitles
                                titles: root.navigator.deviceTabTitles
                                selection: root.navigator.deviceTabTitles[root.navigator.deviceTab]
                                label: "设备设置"
                                onSelected: option => root.navigator.selectDeviceTab(root.navigator.deviceTabTitles.indexOf(option))
                            }
                            // The tab's page.
                            Repeater {
                                model: root.navigator.deviceTab === 0 ? 1 : 0
                                DeviceManagerView {
                                    Layout.fillWidth: true
                                    page: root.deviceManager
                                }
                            }
                            Repeater {
                                model: root.navigator.deviceTab === 1 ? 1 : 0
                                AutomaticRulesView {
                                    Layout.fillWidth: true
                                    page: root.scenePages.automatic
                                }
                            }
                            Repeater {
                                model: root.navigator.deviceTab === 2 ? 1 : 0
                                MultiOutputSettingsView {
                                    Layout.fillWidth: true
                                    page: root.multiOutput
                                }
                            }
                            Repeater {
                                model: root.navigator.deviceTab === 3 ? 1 : 0
                                ProtectionSettingsView {
                                    Layout.fillWidth: true
                                    page: root.protection
                                }
                            }
                        }
                    }
                    Repeater {
                        model: root.navigator.section === 3 && !root.navigator.showsScene ? 1 : 0
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 16
                            Text {
                                Layout.fillWidth: true
                                text: "保存当前的设备、音量和音效配置，需要时一键应用。"
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: PanelTheme.textSecondary
                                font.family: PanelTheme.fontFamily
                                font.pixelSize: 12
                            }
                            ScenesView {
                                Layout.fillWidth: true
                                page: root.scenePages.list
                                navigator: root.navigator
                            }
                        }
                    }
                    Repeater {
                        model: root.navigator.section === 3 && root.navigator.showsScene ? 1 : 0
                        SceneDetailView {
                            Layout.fillWidth: true
                            page: root.scenePages.detail
                            shortcuts: root.scenePages.shortcuts
                        }
                    }
                    Repeater {
                        model: root.navigator.section === 4 ? 1 : 0
                        ShortcutsSettingsView {
                            Layout.fillWidth: true
                            page: root.scenePages.shortcuts
                        }
                    }
                    Repeater {
                        model: root.navigator.section === 5 ? 1 : 0
                        CallDuckingSettingsView {
                            Layout.fillWidth: true
                            page: root.callDucking
                        }
                    }
                }
            }
        }
    }
}
