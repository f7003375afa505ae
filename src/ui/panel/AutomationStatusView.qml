import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Panel

// What the automatic behaviours are doing: the call-ducking card while a call is ducked, with "暂停" or
// "恢复", then the transient notice of a bulk action. Hidden while it has neither; its container's spacing
// goes between the two. The caller gives the width.
Column {
    id: root
    objectName: "automationStatus"

    required property AutomationStatusBridge status

    visible: (root.status?.showsCall ?? false) || (root.status?.showsNotice ?? false)

    PanelCard {
        objectName: "callCard"
        visible: root.status?.showsCall ?? false
        width: root.width
        implicitHeight: callRow.implicitHeight + 20
        radius: 14

        RowLayout {
            id: callRow
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 8

            PanelSymbol {
                Layout.preferredWidth: 13
                Layout.preferredHeight: 13
                name: "phone.fill"
                color: PanelTheme.accent
                Accessible.ignored: true
            }
            Text {
                objectName: "callText"
                Layout.fillWidth: true
                text: root.status?.callText ?? ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: PanelTheme.textPrimary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 11
                font.weight: PanelTheme.regular
            }
            PanelActionButton {
                objectName: "callButton"
                text: root.status?.callButtonTitle ?? ""
                onClicked: root.status.toggleCallDuckingPause()
            }
        }
    }

    PanelCard {
        objectName: "transientNotice"
        visible: root.status?.showsNotice ?? false
        width: root.width
        implicitHeight: noticeText.implicitHeight + 16
        radius: 14

        Text {
            id: noticeText
            objectName: "transientNoticeText"
            x: 8
            y: 8
            width: parent.width - 16
            text: root.status?.notice ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: PanelTheme.accent
            font.family: PanelTheme.fontFamily
            font.pixelSize: 10
            font.weight: PanelTheme.regular
        }
    }
}
