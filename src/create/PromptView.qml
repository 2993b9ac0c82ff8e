import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

// The prompt text view: shows its model's prompt and hands every change to its controller.
PlaceholderTextView {
    id: root

    readonly property alias controller: search

    objectName: "promptInput"
    placeHolder: qsTr("Describe the picture you want to see…")

    HomePromptSearch {
        id: search
        onTextChanged: if (root.text !== text) root.text = text
        onFocusRequested: root.forceActiveFocus()
    }

    onTextChanged: if (text !== search.text) search.edit(text)
    Component.onCompleted: search.load(Toolkit.screenController(root), root)
}
