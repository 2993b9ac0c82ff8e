import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

// The advanced screen's tool bar above the keyboard, in the layout of the text being edited:
// the prompt's, the negative prompt's, or the seed's (which only ends the editing).
Flow {
    id: root

    required property Advanced controller
    readonly property int keyType: controller.keyType

    objectName: "advancedToolBar"
    spacing: 6

    ToolButton {
        objectName: "randomButton"
        visible: root.keyType !== Advanced.Seed
        text: qsTr("Random")
        labelColor: Colors.color("Primary")
        flashColor: Colors.color("Primary")
        flashLabel: Colors.color("White")
        flashRestore: Colors.color("Primary")
        onPressed: root.controller.toolPress(".random")
    }
    ToolButton {
        objectName: "pasteButton"
        visible: root.keyType !== Advanced.Seed
        text: qsTr("Paste")
        onPressed: root.controller.toolPress(".paste")
    }
    ToolButton {
        objectName: "clearButton"
        visible: root.keyType !== Advanced.Seed
        text: qsTr("Clear")
        onPressed: root.controller.toolPress(".clear")
    }
    ToolButton {
        objectName: "discardButton"
        text: qsTr("Done")
        onPressed: root.controller.toolPress(".discard")
    }
}
