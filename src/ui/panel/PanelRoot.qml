import QtQuick

// The panel's root until its views exist: an empty, transparent area of the panel's size.
Item {
    id: root
    objectName: "panelRoot"
}
