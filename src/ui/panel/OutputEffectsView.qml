import QtQuick
import QtQuick.Layouts
import Brevaly.Bridge
import Brevaly.Look
import Brevaly.Equaliser
import Brevaly.Panel

// An output device's effects page: while the device is offline the line that says its settings are kept,
// then the device's compact equaliser editor, which reads and writes through the model itself. Made anew
// each time the page opens, so the editor's own state starts fresh. The caller gives the width.
ColumnLayout {
    id: root
    objectName: "outputEffects"

    required property AppModelBridge model
    required property OutputEffectsBridge effects

    spacing: 12

    RowLayout {
        objectName: "effectsOffline"
        visible: root.effects?.offline ?? false
        spacing: 4

        PanelSymbol {
            Layout.preferredWidth: 11
            Layout.preferredHeight: 11
            name: "wifi.slash"
            color: PanelTheme.warning
            Accessible.ignored: true
        }
        Text {
            text: root.effects?.offlineText ?? ""
            textFormat: Text.PlainText
            color: PanelTheme.warning
            font.family: PanelTheme.fontFamily
            font.pixelSize: 10
        }
    }

    EqualizerView {
        objectName: "effectsEqualizer"
        Layout.fillWidth: true
        model: root.model
        deviceID: root.effects?.deviceID ?? ""
        detailed: false
    }
}
