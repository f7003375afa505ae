import QtQuick
import Brevaly.Kit

// The shortcut recorder of the settings pages: the recording button under its accessible name.
RecorderButton {
    Accessible.role: Accessible.Button
    Accessible.name: "录制快捷键"
}
