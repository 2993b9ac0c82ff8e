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

    Connections {
        target: root.controller
        function onTextChanged() { if (root.text !== root.controller.text) root.text = root.controller.text }
        function onFocusRequested() { root.forceActiveFocus() }
    }
    Component.onCompleted: text = controller.text
    onTextChanged: if (text !== controller.text) controller.edit(text)
    onActiveFocusChanged: if (!activeFocus) controller.endEditing()
}
