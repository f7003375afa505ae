import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevaly.Look

// One scene's apply control: while this scene is being applied, a small indeterminate indicator and
// "停止后续切换"; otherwise its apply button, titled by the page object, off while any scene applies.
Item {
    id: root

    property bool applying: false
    property string title
    property bool applyEnabled: true

    signal apply()
    signal stop()

    implicitWidth: applying ? progress.implicitWidth : applyButton.implicitWidth
    implicitHeight: 28

    RowLayout {
        id: progress
        objectName: "sceneApplyProgress"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: root.applying
        spacing: 5
        BusyIndicator {
            objectName: "sceneApplyIndicator"
            running: root.applying
            implicitWidth: 16
            implicitHeight: 16
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            Accessible.name: "场景切换中"
        }
        PanelActionButton {
            objectName: "sceneStopButton"
            text: "停止后续切换"
            help: "保留已完成的设备切换"
            onClicked: root.stop()
        }
    }

    PanelActionButton {
        id: applyButton
        objectName: "sceneApplyButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: !root.applying
        text: root.title
        enabled: root.applyEnabled
        onClicked: root.apply()
    }
}
