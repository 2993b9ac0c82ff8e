import QtQuick
import Dreamloom.Ui

// A rounded action of the result screen's tool bars.
Rectangle {
    id: root

    property alias text: label.text
    property bool primary: false

    signal tapped()

    implicitWidth: label.implicitWidth + 28
    implicitHeight: 40
    radius: height / 2
    color: primary ? Colors.color("Primary") : Colors.color("Block")
    opacity: enabled ? 1 : 0.4

    Text {
        id: label
        anchors.centerIn: parent
        color: Colors.color("White")
        font: Fonts.font("Gelion-Medium", 14)
    }
    ButtonArea {
        name: root.text
        ringRadius: root.radius
        onTapped: {
            Toolkit.flashPress(root, Colors.color("White"), Colors.color("Black"), Colors.color("White"))
            root.tapped()
        }
    }
}
