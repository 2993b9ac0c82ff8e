import QtQuick
import Dreamloom.Ui

// What makes an item a button: it fills its parent, answers a tap, Space and Enter, takes the
// focus on Tab (showing a ring), and carries the accessible role and name by which screen
// readers and automation find and press it.
Item {
    id: root

    // What the control does, as a screen reader says it ("Guides", "Close").
    property string name
    property string description
    property int role: Accessible.Button
    // For switches: whether it is on.
    property bool checked: false
    property real ringRadius: 8
    readonly property alias pressed: tap.pressed

    signal tapped()

    anchors.fill: parent
    activeFocusOnTab: enabled
    Accessible.role: root.role
    Accessible.name: root.name
    Accessible.description: root.description
    Accessible.focusable: true
    Accessible.checkable: root.role === Accessible.CheckBox
    Accessible.checked: root.checked
    Accessible.onPressAction: root.tapped()
    Accessible.onToggleAction: root.tapped()
    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            root.tapped()
    }

    TapHandler {
        id: tap
        onTapped: root.tapped()
    }
    Rectangle {
        anchors { fill: parent; margins: -3 }
        visible: root.activeFocus
        radius: root.ringRadius
        color: "transparent"
        border.width: 2
        border.color: Colors.color("Primary")
    }
}
