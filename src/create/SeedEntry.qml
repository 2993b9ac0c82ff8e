import QtQuick
import QtQuick.Controls.Basic
import Dreamloom.Ui
import Dreamloom.Create

// The seed row: its label, the text field and the new-seed button.
Item {
    id: root

    required property AdvancedSeed label
    required property AdvancedSeedText field
    required property AdvancedNewSeed newSeed
    readonly property bool fieldFocus: input.activeFocus

    Text {
        id: caption
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Seed")
        color: Colors.color("Gray50")
        font: Fonts.font("Gelion-Medium", 13)
    }
    TextField {
        id: input
        objectName: "seedInput"
        anchors.left: caption.right
        anchors.leftMargin: 12
        anchors.right: button.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        background: null
        color: root.field.editAble ? Colors.color("Primary") : Colors.color("Gray30")
        Behavior on color { ColorAnimation { duration: 250 } }
        cursorVisible: root.field.editAble && activeFocus
        font: Fonts.font("Gelion-SemiBold", 17)
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        Accessible.name: qsTr("Seed")
        selectByMouse: true
        Component.onCompleted: text = root.field.text
        onTextEdited: root.field.edit(text)
        Connections {
            target: root.field
            function onTextChanged() { if (input.text !== root.field.text) input.text = root.field.text }
            function onFocusRequested() { input.forceActiveFocus() }
        }
    }
    Rectangle {
        id: button
        objectName: "newSeedButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: buttonLabel.implicitWidth + 24
        height: 36
        radius: 18
        color: Colors.color("Dropdown")
        Text {
            id: buttonLabel
            anchors.centerIn: parent
            text: qsTr("New seed")
            color: Colors.color("Primary")
            font: Fonts.font("Gelion-Medium", 13)
        }
        ButtonArea {
            name: qsTr("New seed")
            ringRadius: button.radius
            onTapped: {
                Toolkit.flashPress(button, Colors.color("Primary"), Colors.color("White"),
                                   Colors.color("Primary"))
                root.newSeed.tap()
            }
        }
    }
}
