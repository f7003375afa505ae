import QtQuick
import Brevaly.Kit

// The shortcut recorder of the settings pages: the recording button under its accessible name. It shows
// `shortcut` and reports a new combination, or none for clearing, through recorded(shortcut); the owner
// makes the one model call and passes the stored value back.
RecorderButton {
    Accessible.role: Accessible.Button
    Accessible.name: "录制快捷键"
}
