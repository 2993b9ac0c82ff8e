import QtQuick
import Dreamloom.Ui
import Dreamloom.Gallery

// The home screen's your-arts page: the user's saved projects, newest first.
Item {
    id: root

    readonly property HomeYourArtsCollection collection: yourArts

    // The user asked to create a first picture (the home screen switches to its create page).
    signal createRequested()

    objectName: "yourArtsPage"

    HomeYourArtsCollection {
        id: yourArts
        topInset: 12
        contentPadding: Qt.point(15, 20)
        cellsPadding: Qt.point(10, 10)
        Component.onCompleted: appear()
    }

    ImageCollectionView {
        anchors.fill: parent
        collection: yourArts
        visible: yourArts.numberOfItems > 0
    }

    Column {
        objectName: "yourArtsEmpty"
        visible: yourArts.numberOfItems === 0
        width: Math.min(root.width - 48, 420)
        anchors.centerIn: parent
        spacing: 12

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("No arts yet")
            color: Colors.color("White")
            font: Fonts.font("Gelion-SemiBold", 20)
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Pictures you save appear here. Write a prompt and create your first one.")
            color: Colors.color("Gray70")
            font: Fonts.font("Gelion-Regular", 15)
        }
        Rectangle {
            objectName: "yourArtsCreate"
            width: 160
            height: 44
            radius: 22
            anchors.horizontalCenter: parent.horizontalCenter
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Colors.color("Gradient_1") }
                GradientStop { position: 1; color: Colors.color("Gradient_2") }
            }
            Text {
                anchors.centerIn: parent
                text: qsTr("Create")
                color: Colors.color("White")
                font: Fonts.font("Gelion-SemiBold", 16)
            }
            ButtonArea {
                name: qsTr("Create")
                ringRadius: parent.radius
                onTapped: root.createRequested()
            }
        }
    }
}
