import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

// The tool bar that rides above the keyboard: random, paste, clear, discard and keyboard.
Flow {
    id: root

    function keyboardOpened() { tool.keyboardOpened() }

    objectName: "toolBar"
    spacing: 6

    HomeKeyboardTool { id: tool }

    ToolButton {
        objectName: "randomButton"
        text: qsTr("Random")
        labelColor: Colors.color("Primary")
        flashColor: Colors.color("Primary")
        flashLabel: Colors.color("White")
        flashRestore: Colors.color("Primary")
        onPressed: tool.press(HomeKeyboardTool.Random)
    }
    ToolButton {
        objectName: "pasteButton"
        text: qsTr("Paste")
        onPressed: tool.press(HomeKeyboardTool.Paste)
    }
    ToolButton {
        objectName: "clearButton"
        text: qsTr("Clear")
        onPressed: tool.press(HomeKeyboardTool.Clear)
    }
    ToolButton {
        objectName: "discardButton"
        text: qsTr("Done")
        onPressed: tool.press(HomeKeyboardTool.Discard)
    }
    ToolButton {
        objectName: "keyboardButton"
        text: qsTr("Keyboard")
        flashes: false
        color: tool.activeButton === HomeKeyboardTool.Keyboard ? Colors.color("White")
                                                               : Colors.color("Dropdown")
        labelColor: tool.activeButton === HomeKeyboardTool.Keyboard ? Colors.color("Black")
                                                                    : Colors.color("Gray70")
        onPressed: tool.press(HomeKeyboardTool.Keyboard)
    }
}
