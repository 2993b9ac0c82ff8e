import QtQuick
import Dreamloom.Ui

// The home screen's discover page: sample pictures with the prompts and settings that made them.
Item {
    id: root

    objectName: "discoverPage"

    Text {
        objectName: "discoverEmpty"
        width: Math.min(root.width - 48, 420)
        anchors.centerIn: parent
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("No samples to discover yet.")
        color: Colors.color("Gray70")
        font: Fonts.font("Gelion-Regular", 15)
    }
}
