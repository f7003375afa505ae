pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Devices

// One output device of the protection page, a delegate of its headphones or other outputs: the icon in the
// protection kind's colours, the name and the kind with the status word, the kind-correction menu and the
// protect switch.
Item {
    id: root
    objectName: "protectionRow_" + deviceID

    required property ProtectionPage page
    required property string deviceID
    required property bookmarkValue bookmark
    required property string name
    required property string kind
    required property string statusLine
    required property bool headphones
    required property bool protectedDevice
    required property string menuAccessibleName
    required property string switchTitle

    Layout.fillWidth: true
    implicitHeight: card.implicitHeight

    DevicePageCard {
        id: card
        width: root.width
        radius: 10
        padding: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Item {
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    antialiasing: true
                    color: root.headphones ? PanelTheme.accentSurface : PanelTheme.subdued
                    opacity: root.headphones ? 1 : 0.45
                }
                DeviceConnectionIcon {
                    objectName: "protectionRowIcon"
                    anchors.centerIn: parent
                    bookmark: root.bookmark
                    style: root.page.iconStyle
                    size: 16
                    kindOverride: root.kind
                    color: root.headphones ? PanelTheme.accent : PanelTheme.textSecondary
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    id: nameText
                    objectName: "protectionRowName"
                    Layout.fillWidth: true
                    text: root.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: PanelTheme.textPrimary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: PanelTheme.medium
                    PointerHover {
                        id: nameHover
                        target: nameText
                    }
                    PanelToolTip {
                        hovered: nameHover.hovered
                        text: root.name
                    }
                }
                DevicePageText {
                    objectName: "protectionStatusLine"
                    text: root.statusLine
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    font.pixelSize: 10
                }
            }

            Item {
                id: menuButton
                objectName: "protectionKindMenu"
                Layout.leftMargin: 4
                Layout.preferredWidth: 18
                Layout.preferredHeight: 24

                Accessible.role: Accessible.ButtonMenu
                Accessible.name: root.menuAccessibleName
                Accessible.onPressAction: kindMenu.popup(menuButton)

                PointerHover {
                    id: menuHover
                    target: menuButton
                }
                PanelSymbol {
                    anchors.centerIn: parent
                    width: 14
                    height: 14
                    name: "ellipsis"
                    color: menuHover.hovered ? PanelTheme.textPrimary : PanelTheme.textSecondary
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: kindMenu.popup(menuButton)
                }
                PanelToolTip {
                    hovered: menuHover.hovered
                    text: "更正设备类型"
                }
            }

            PanelSwitch {
                objectName: "protectionRowSwitch"
                accessibilityTitle: root.switchTitle
                checked: root.protectedDevice
                onToggled: checked => root.page.setProtected(root.deviceID, checked)
            }
        }
    }

    PanelMenu {
        id: kindMenu
        objectName: "protectionKindChoices"
        items: [
            { text: "设为耳机", value: "headphones" },
            { text: "设为其他设备", value: "other" },
            { kind: "divider" },
            { text: "恢复自动识别", value: "automatic" }
        ]
        onTriggered: value => {
            if (value === "headphones")
                root.page.markHeadphones(root.deviceID);
            else if (value === "other")
                root.page.markOther(root.deviceID);
            else
                root.page.restoreDetectedKind(root.deviceID);
        }
    }
}
