import QtQuick
import Dreamloom.Ui

// A stand-in for the result screen: it tells that the picture is on its way.
Rectangle {
    id: root

    property int mode: Navigator.Generate

    signal closed()

    objectName: "resultPage"
    color: Colors.color("Black")

    Column {
        anchors.centerIn: parent
        spacing: 16

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Your picture is on its way")
            color: Colors.color("White")
            font: Fonts.font("Gelion-SemiBold", 20)
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 120
            height: 44
            radius: 22
            color: Colors.color("Block")
            Text {
                anchors.centerIn: parent
                text: qsTr("Back")
                color: Colors.color("White")
                font: Fonts.font("Gelion-Medium", 16)
            }
            TapHandler { onTapped: root.closed() }
        }
    }
}
