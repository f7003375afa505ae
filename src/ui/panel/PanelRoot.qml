import QtQuick

// The panel's root until its views exist: an empty card of the panel's size, in the system's window colour,
// so that opening and closing the panel can be seen.
Rectangle {
    id: root
    objectName: "panelRoot"
    color: palette.window
    opacity: 0.94
    radius: 12

    SystemPalette {
        id: palette
        colorGroup: SystemPalette.Active
    }
}
