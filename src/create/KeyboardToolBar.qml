import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

// The tool bar that rides above the keyboard. Without a theme: random, paste, clear, styles,
// artists and keyboard; with a theme the styles and artists give way (the theme's template
// shapes the picture). Done ends editing. The actions scroll sideways where the width is short.
// A layer over whatever it rides on.
Layer {
    id: root

    function keyboardOpened() { tool.keyboardOpened() }

    objectName: "toolBar"
    implicitHeight: 48

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Colors.color("Block")
    }

    HomeKeyboardTool { id: tool }

    Flickable {
        id: actions
        anchors.left: parent.left
        anchors.right: done.left
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        height: parent.height
        clip: true
        contentWidth: row.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width

        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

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
            GroupButton {
                keyboardTool: tool
                objectName: "stylesButton"
                visible: !tool.hasTheme
                text: qsTr("Styles")
                button: HomeKeyboardTool.Styles
            }
            GroupButton {
                keyboardTool: tool
                objectName: "artistsButton"
                visible: !tool.hasTheme
                text: qsTr("Artists")
                button: HomeKeyboardTool.Artists
            }
            GroupButton {
                keyboardTool: tool
                objectName: "keyboardButton"
                text: qsTr("Keyboard")
                button: HomeKeyboardTool.Keyboard
            }
        }
    }
    ToolButton {
        id: done
        objectName: "discardButton"
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Done")
        onPressed: tool.press(HomeKeyboardTool.Discard)
    }
}
