import QtQuick
import Dreamloom.Ui
import QtQuick.Controls.Basic

// A multi-line text view with a placeholder that shows exactly while the text is empty.
TextArea {
    id: root

    property string placeHolder
    property color placeHolderColor: Qt.rgba(1, 1, 1, 0.5)
    // What a screen reader calls the field.
    property string name: placeHolder

    color: Colors.color("White")
    font: Fonts.font("Gelion-Regular", 17)
    wrapMode: TextEdit.Wrap
    background: null
    selectByMouse: true
    activeFocusOnTab: true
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
