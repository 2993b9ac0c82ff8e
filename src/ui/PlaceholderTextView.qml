import QtQuick
import Dreamloom.Ui

// A multi-line text view with a placeholder that shows exactly while the text is empty. Plain
// Qt Quick, so that the home screen's first frame needs no controls library.
TextEdit {
    id: root

    property string placeHolder
    property color placeHolderColor: Qt.rgba(1, 1, 1, 0.5)
    // What a screen reader calls the field.
    property string name: placeHolder

    // Shows text that came from elsewhere (a keyword, a style, random, paste, clear): the caret
    // goes to its end, where typing continues. After a refused edit (text is what was there
    // before the last keys) it goes back to where those keys went in.
    function replaceText(text, refused) {
        if (root.text === text)
            return
        const caret = refused ? root.cursorPosition - (root.length - text.length) : text.length
        root.text = text
        root.cursorPosition = Math.max(0, Math.min(caret, root.length))
    }

    color: Colors.color("White")
    font: Fonts.font("Gelion-Regular", 17)
    wrapMode: TextEdit.Wrap
    topPadding: 6
    bottomPadding: 6
    leftPadding: 10
    rightPadding: 6
    selectionColor: Colors.color("Primary")
    selectedTextColor: Colors.color("White")
    selectByMouse: true
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.name: root.name
    // Tab moves to the next control: a prompt holds no tabs.
    Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

    // Where the typed text starts.
    Text {
        objectName: "placeholder"
        x: root.leftPadding
        y: root.topPadding
        width: root.width - x - root.rightPadding
        text: root.placeHolder
        color: root.placeHolderColor
        font: root.font
        wrapMode: Text.Wrap
        visible: root.text.length === 0
        enabled: false
    }
}
