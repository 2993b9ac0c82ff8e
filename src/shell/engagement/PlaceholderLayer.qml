import QtQuick
import Dreamloom.Ui

// A layer whose screen is still to come: its name over a dimmed window; a tap closes it.
Rectangle {
    id: root

    property string title
    signal closed()

    color: Qt.rgba(0, 0, 0, 0.7)

    Text {
        anchors.centerIn: parent
        text: root.title
        color: Colors.color("White")
        font: Fonts.font("Gelion-SemiBold", 20)
    }
    TapHandler { onTapped: root.closed() }
}
