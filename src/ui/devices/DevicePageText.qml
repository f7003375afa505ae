import QtQuick
import QtQuick.Layouts
import Brevaly.Look

// A secondary text of the device pages: plain, wrapping over the width it is given, 11 points unless told.
Text {
    Layout.fillWidth: true
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: PanelTheme.textSecondary
    font.family: PanelTheme.fontFamily
    font.pixelSize: 11
}
