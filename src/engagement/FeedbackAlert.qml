import QtQuick
import QtQuick.Controls.Basic
import Dreamloom.Ui
import Dreamloom.Engagement

// "Write a Feedback": a text field and "Send"; then what became of the text, and "Done".
// A modal layer.
Layer {
    id: root

    signal closed()

    objectName: "feedbackAlert"
    modal: true
    body: card
    onDismissRequested: root.closed()

    FeedbackForm { id: form }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.55)
    }
    Rectangle {
        id: card
        width: Math.min(root.width - 48, 340)
        height: column.implicitHeight + 40
        anchors.centerIn: parent
        radius: 18
        color: Colors.color("Block")

        Column {
            id: column
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
            spacing: 14

            Text {
                objectName: "feedbackTitle"
                width: parent.width
                text: form.title
                color: Colors.color("White")
                font: Fonts.font("Gelion-SemiBold", 18)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "feedbackMessage"
                width: parent.width
                visible: form.sent
                text: form.message
                color: Colors.color("Gray70")
                font: Fonts.font("Gelion-Regular", 15)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            TextField {
                id: field
                objectName: "feedbackField"
                width: parent.width
                visible: !form.sent
                font: Fonts.font("Gelion-Regular", 15)
                focus: true
                Accessible.name: qsTr("Your feedback")
            }
            Text {
                objectName: form.sent ? "feedbackDone" : "feedbackSend"
                anchors.horizontalCenter: parent.horizontalCenter
                text: form.sent ? qsTr("Done") : qsTr("Send")
                color: Colors.color("Primary")
                font: Fonts.font("Gelion-SemiBold", 17)
                ButtonArea {
                    anchors.margins: -8
                    name: parent.text
                    onTapped: form.sent ? root.closed() : form.send(field.text)
                }
            }
        }
    }
}
