import QtQuick
import Dreamloom.Ui

// A transient message: a white box centred over the container it fills.
Item {
    id: root

    readonly property alias text: message.text
    readonly property bool showing: message.phase !== TransientMessage.Hidden

    function show(text) { message.show(text) }

    anchors.fill: parent
    z: 1000

    TransientMessage { id: message }

    Rectangle {
        id: box

        readonly property bool up: message.phase === TransientMessage.Entering
                                   || message.phase === TransientMessage.Shown

        objectName: "alertBox"
        visible: root.showing
        color: Colors.color("White")
        radius: 14
        clip: true
        anchors.centerIn: parent
        width: Math.min(label.implicitWidth + 48, root.width - 40)
        height: label.implicitHeight + 20
        opacity: up ? 1 : 0
        scale: up ? 1 : 0.8
        transform: Translate { y: box.up ? 0 : box.height / 10 }

        Behavior on opacity { NumberAnimation { duration: message.entranceDuration; easing.type: Easing.OutCubic } }
        Behavior on scale { NumberAnimation { duration: message.entranceDuration; easing.type: Easing.OutCubic } }

        Text {
            id: label
            objectName: "alertText"
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            anchors.topMargin: 10
            anchors.bottomMargin: 10
            text: message.text
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Colors.color("Black")
            font: Fonts.font("Gelion-SemiBold", 14)
        }
    }
}
