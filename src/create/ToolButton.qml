import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

// One button of the keyboard tool bar: a rounded label that flashes when pressed.
Rectangle {
    id: root

    property alias text: label.text
    property color labelColor: Colors.color("Gray70")
    // Press feedback colours: background, then label and label restore.
    property color flashColor: Colors.color("White")
    property color flashLabel: Colors.color("Black")
    property color flashRestore: labelColor
    property bool flashes: true

    signal pressed()

    implicitWidth: label.implicitWidth + 22
    implicitHeight: 36
    radius: height / 2
    color: Colors.color("Dropdown")
    containmentMask: HitArea { item: root; rule: HitArea.BiggerPoint }

    Text {
        id: label
        anchors.centerIn: parent
        color: root.labelColor
        font: Fonts.font("Gelion-Medium", 13)
    }
    ButtonArea {
        name: root.text
        ringRadius: root.radius
        onTapped: {
            if (root.flashes)
                Toolkit.flashPress(root, root.flashColor, root.flashLabel, root.flashRestore)
            root.pressed()
        }
    }
}
