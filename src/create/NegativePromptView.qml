import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

// The negative prompt's text view: shows its controller's text and hands every change to it.
PlaceholderTextView {
    id: root

    required property AdvancedNegativePromptSearch controller

    objectName: "negativeInput"
    placeHolder: qsTr("Tap to edit")
    font: Fonts.font("Gelion-Regular", 15)

    QtObject {
        id: d
        property bool editing: false // handing typed text to the controller
    }
    Connections {
        target: root.controller
        function onTextChanged() { root.replaceText(root.controller.text, d.editing) }
        function onFocusRequested() { root.forceActiveFocus() }
    }
    Component.onCompleted: text = controller.text
    onTextChanged: {
        if (text === controller.text)
            return
        d.editing = true
        controller.edit(text)
        d.editing = false
    }
    onActiveFocusChanged: if (!activeFocus) controller.endEditing()
}
