import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

// The prompt text view: shows its model's prompt and hands every change to its controller.
PlaceholderTextView {
    id: root

    readonly property alias controller: search

    // A transient message to show over the screen.
    signal message(string text)

    objectName: "promptInput"
    placeHolder: qsTr("Describe the picture you want to see…")

    QtObject {
        id: d
        property bool editing: false // handing typed text to the controller
    }
    HomePromptSearch {
        id: search
        onTextChanged: root.replaceText(text, d.editing)
        onFocusRequested: root.forceActiveFocus()
        onMessage: (text) => root.message(text)
        onPasteAsText: root.paste()
    }
    // A pasted recipe asks first whether to apply it.
    Keys.onPressed: (event) => { if (event.matches(StandardKey.Paste) && search.pasteKey()) event.accepted = true }

    onTextChanged: {
        if (text === search.text)
            return
        d.editing = true
        search.edit(text)
        d.editing = false
    }
    Component.onCompleted: search.load(Toolkit.screenController(root), root)
}
