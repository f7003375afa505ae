pragma ComponentBehavior: Bound

import QtQuick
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

    implicitWidth: progress.count > 0 ? progress.itemAt(0).implicitWidth : applyButton.implicitWidth
    implicitHeight: 28

    // Made only while this scene applies: a list of scenes carries no idle indicators.
    Repeater {
        id: progress
        model: root.applying ? 1 : 0
        RowLayout {
            objectName: "sceneApplyProgress"
            anchors.right: root.right
            anchors.verticalCenter: root.verticalCenter
            spacing: 5
            // The small indeterminate indicator: three quarters of a ring, turning.
            Canvas {
                id: indicator
                objectName: "sceneApplyIndicator"
                readonly property color ink: PanelTheme.textSecondary
                Layout.preferredWidth: 14
                Layout.preferredHeight: 14
                Accessible.role: Accessible.Animation
                Accessible.name: "场景切换中"
                onInkChanged: requestPaint()
                onPaint: {
                    const g = getContext("2d");
                    g.reset();
                    g.lineWidth = 2;
                    g.lineCap = "round";
                    g.strokeStyle = indicator.ink;
                    g.beginPath();
                    g.arc(indicator.width / 2, indicator.height / 2, indicator.width / 2 - 1.5, 0, 1.5 * Math.PI);
                    g.stroke();
                }
                RotationAnimator on rotation {
                    running: root.applying
                    from: 0
                    to: 360
                    duration: 900
                    loops: Animation.Infinite
                }
            }
            PanelActionButton {
                objectName: "sceneStopButton"
                text: "停止后续切换"
                help: "保留已完成的设备切换"
                onClicked: root.stop()
            }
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
