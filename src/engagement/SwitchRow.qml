import QtQuick
import Dreamloom.Ui

// A setting that is on or off: its title, what it means, and the switch.
Rectangle {
    id: root

    property string title
    property string detail
    property bool checked
    property alias toggleName: knob.objectName

    signal toggled()

    height: Math.max(64, texts.implicitHeight + 20)
    radius: 14
    color: Colors.color("Dropdown")

    Column {
        id: texts
        anchors { left: parent.left; leftMargin: 16; right: knob.left; rightMargin: 12
                  verticalCenter: parent.verticalCenter }
        spacing: 2
        Text {
            width: parent.width
            text: root.title
            color: Colors.color("White")
            font: Fonts.font("Gelion-Medium", 16)
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            text: root.detail
            color: Colors.color("Gray50")
            font: Fonts.font("Gelion-Regular", 13)
            wrapMode: Text.Wrap
        }
    }
    Rectangle {
        id: knob
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        width: 50; height: 30; radius: 15
        color: root.checked ? Colors.color("Primary") : Colors.color("Gray30")
        Behavior on color { ColorAnimation { duration: 200 } }
        Rectangle {
            width: 26; height: 26; radius: 13
            y: 2
            x: root.checked ? parent.width - width - 2 : 2
            color: Colors.color("White")
            Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }
    }
    ButtonArea {
        role: Accessible.CheckBox
        name: root.title
        description: root.detail
        checked: root.checked
        ringRadius: root.radius
        onTapped: root.toggled()
    }
}
