import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

// A button of the keyboard / styles / artists group on the keyboard's tool bar: the active one
// stands out.
ToolButton {
    required property HomeKeyboardTool keyboardTool
    required property int button
    readonly property bool active: keyboardTool.activeButton === button

    flashes: false
    color: active ? Colors.color("White") : Colors.color("Black")
    labelColor: active ? Colors.color("Black") : Colors.color("Gray70")
    Behavior on color { ColorAnimation { duration: 250 } }
    onPressed: keyboardTool.press(button)
}
