import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Dreamloom.Ui
import Dreamloom.Gallery

// The details of a project over the your-arts page, and the question before a project of the
// bin is deleted for good.
Item {
    id: root

    required property ProjectDetails details

    component Caption: Text {
        color: Colors.color("Gray50")
        font: Fonts.font("Gelion-Medium", 12)
    }
    component Body: TextEdit {
        width: parent.width
        readOnly: true
        selectByMouse: true
        wrapMode: Text.Wrap
        color: Colors.color("White")
        font: Fonts.font("Gelion-Regular", 15)
    }

    Popup {
        id: sheet

        objectName: "projectDetails"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(440, (parent ? parent.width : 440) - 32)
        height: Math.min(content.implicitHeight + 40, (parent ? parent.height : 600) - 64)
        modal: true
        focus: true // takes the keyboard while open; Tab goes round its own controls
        padding: 20
        onClosed: root.details.close()
        background: Rectangle {
            radius: 16
            color: Colors.color("Block")
            // "Copied to clipboard!", over the details.
            AlertView { id: toast }
        }

        contentItem: Flickable {
            contentHeight: content.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: content
                width: parent.width
                spacing: 10

                Item {
                    width: parent.width
                    height: 32
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Details")
                        color: Colors.color("White")
                        font: Fonts.font("Gelion-SemiBold", 18)
                    }
                    Button {
                        readonly property color glyphColor: root.details.favourite ? "#FFC83D"
                                                                                   : Colors.color("White")

                        objectName: "detailsStar"
                        anchors.right: parent.right
                        flat: true
                        text: root.details.favourite ? "★" : "☆"
                        // A flat button draws its text in windowText, unpressed.
                        palette.windowText: glyphColor
                        palette.buttonText: glyphColor
                        font: Fonts.font("Gelion-SemiBold", 18)
                        Accessible.name: qsTr("Favourite")
                        Accessible.checkable: true
                        Accessible.checked: root.details.favourite
                        onClicked: root.details.toggleFavourite()
                    }
                }
                Caption { text: qsTr("Prompt") }
                Body { objectName: "detailsPrompt"; text: root.details.prompt }
                Caption { text: qsTr("Negative prompt"); visible: root.details.negativePrompt !== "" }
                Body { text: root.details.negativePrompt; visible: root.details.negativePrompt !== "" }
                Grid {
                    columns: 2
                    columnSpacing: 16
                    rowSpacing: 4
                    Repeater {
                        model: root.details.facts
                        Text {
                            required property string modelData
                            required property int index
                            text: modelData
                            color: index % 2 ? Colors.color("White") : Colors.color("Gray50")
                            font: Fonts.font("Gelion-Regular", 14)
                        }
                    }
                }
                Caption { text: qsTr("Generations") }
                Repeater {
                    model: root.details.generations
                    Text {
                        required property string modelData
                        width: content.width
                        wrapMode: Text.Wrap
                        text: modelData
                        color: Colors.color("Gray70")
                        font: Fonts.font("Gelion-Regular", 13)
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Button {
                        objectName: "copyPrompt"
                        text: qsTr("Copy prompt")
                        onClicked: root.details.copyPrompt()
                    }
                    Button {
                        objectName: "useSettings"
                        visible: !root.details.inBin
                        text: qsTr("Use these settings")
                        onClicked: root.details.useSettings()
                    }
                    Button {
                        objectName: "restoreButton"
                        visible: root.details.inBin
                        text: qsTr("Restore")
                        onClicked: root.details.restore()
                    }
                    Button {
                        objectName: "purgeButton"
                        visible: root.details.inBin
                        text: qsTr("Delete for good")
                        palette.buttonText: Colors.color("Sub_Red")
                        onClicked: root.details.askPurge()
                    }
                    Button {
                        objectName: "detailsClose"
                        text: qsTr("Close")
                        onClicked: root.details.close()
                    }
                }
            }
        }
    }

    // "Delete for good ?"
    Popup {
        id: question
        objectName: "purgeQuestion"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(300, (parent ? parent.width : 300) - 40)
        modal: true
        focus: true // takes the keyboard while open; Tab goes round its own controls
        onClosed: root.details.cancelPurge()
        background: Rectangle { radius: 14; color: Colors.color("Block") }

        contentItem: Column {
            spacing: 12
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Delete for good ?")
                color: Colors.color("White")
                font: Fonts.font("Gelion-SemiBold", 17)
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("The art and its pictures are deleted and cannot be brought back.")
                color: Colors.color("Gray70")
                font: Fonts.font("Gelion-Regular", 14)
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                Button {
                    objectName: "purgeCancel"
                    text: qsTr("Cancel")
                    onClicked: root.details.cancelPurge()
                }
                Button {
                    objectName: "purgeConfirm"
                    text: qsTr("Delete")
                    palette.buttonText: Colors.color("Sub_Red")
                    onClicked: root.details.purge()
                }
            }
        }
    }

    // The popups follow the controller; closing one (Escape, a tap outside) tells it.
    Connections {
        target: root.details
        function onToastRequested(text) { toast.show(text) }
        function onChanged() {
            if (root.details.shown !== sheet.visible)
                root.details.shown ? sheet.open() : sheet.close()
            if (root.details.purgeQuestion !== question.visible)
                root.details.purgeQuestion ? question.open() : question.close()
        }
    }
}
