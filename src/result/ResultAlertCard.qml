pragma ComponentBehavior: Bound
import QtQuick
import Dreamloom.Ui
import Dreamloom.Result

// One alert over the whole screen: the app's card (with its optional close control), a
// standard alert, or an action sheet at the bottom: a modal layer while it is up. Touches
// outside the card go to the alert, never through to the screen.
Layer {
    id: root

    required property ResultAlert alert
    readonly property bool sheet: alert.style === ResultAlert.ActionSheet
    // False for the card's first frame, so that it plays its entrance.
    property bool entered: false
    readonly property bool up: entered && alert.shown

    anchors.fill: parent
    modal: true
    shown: alert.shown
    body: card
    Component.onCompleted: entered = true
    onTappedOutside: alert.touchOutside()
    onDismissRequested: alert.closable ? alert.close() : alert.touchOutside()

    Rectangle {
        id: backdrop
        anchors.fill: parent
        color: Colors.color("Black")
        opacity: root.up ? 0.55 : 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
    }

    Rectangle {
        id: card
        objectName: "alertCard"
        width: Math.min(root.width - 48, 340)
        height: content.implicitHeight + 40
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.sheet ? root.height - height - 24 : (root.height - height) / 2
        radius: 18
        color: Colors.color("Block")
        // Shows from (and hides to) 0.8 of its size, moved up by half the height it loses.
        scale: root.up ? 1 : 0.8
        opacity: root.up ? 1 : 0
        transform: Translate { y: root.up ? 0 : -card.height * 0.1 }
        Behavior on scale { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 300 } }

        Column {
            id: content
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
            spacing: 12

            Text {
                width: parent.width
                text: root.alert.title
                visible: text.length > 0
                color: root.alert.titleColor
                font: Fonts.font("Gelion-SemiBold", 18)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: root.alert.message
                visible: text.length > 0
                color: root.alert.messageColor
                font: Fonts.font("Gelion-Regular", 15)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            TextEdit {
                objectName: "alertDetail"
                width: parent.width
                text: root.alert.detail
                visible: text.length > 0
                readOnly: true
                selectByMouse: true
                color: Colors.color("Gray50")
                font: Fonts.font("Gelion-Regular", 13)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAnywhere
            }
            Grid {
                id: choices
                width: parent.width
                columns: root.sheet ? 1 : Math.max(1, choiceRepeater.count)
                Repeater {
                    id: choiceRepeater
                    model: root.alert
                    delegate: Item {
                        id: choice
                        required property int index
                        required property string text
                        required property color choiceColor
                        required property bool isCancel
                        objectName: "choice_" + text
                        width: choices.width / choices.columns
                        height: 44
                        Text {
                            anchors.centerIn: parent
                            text: choice.text
                            color: choice.isCancel ? Colors.color("Gray50") : choice.choiceColor
                            font: Fonts.font(choice.isCancel ? "Gelion-Regular" : "Gelion-SemiBold", 16)
                        }
                        // Separator between neighbouring choices: 1 wide, 30 high, white at 20 %.
                        Rectangle {
                            visible: !root.sheet && choice.index < choiceRepeater.count - 1
                            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                            width: 1; height: 30
                            color: Qt.rgba(1, 1, 1, 0.2)
                        }
                        ButtonArea {
                            name: choice.text
                            onTapped: root.alert.choose(choice.index)
                        }
                    }
                }
            }
        }

        Text {
            objectName: "closeControl"
            visible: root.alert.closable
            anchors { top: parent.top; right: parent.right; margins: 12 }
            text: "✕"
            color: Colors.color("Gray50")
            font: Fonts.font("Gelion-Medium", 18)
            ButtonArea {
                anchors.margins: -8
                enabled: root.alert.closable
                name: qsTr("Close")
                onTapped: root.alert.close()
            }
        }
    }
}
