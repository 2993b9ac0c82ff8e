import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

// The card of the chosen theme: its picture, "<name> Theme" and the deselect button.
Rectangle {
    id: root

    readonly property alias image: picture
    readonly property alias controller: selected
    // The deselect button was pressed; the theme is about to go.
    signal deselecting()

    objectName: "selectedTheme"
    implicitHeight: 96
    radius: 16
    color: Colors.color("Block")

    HomeSelectedTheme { id: selected }

    Image {
        id: picture
        x: 12
        y: 12
        width: height
        height: parent.height - 24
        source: selected.picture
        sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
    }
    Column {
        anchors.left: picture.right
        anchors.leftMargin: 14
        anchors.right: deselectButton.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            objectName: "themeName"
            width: parent.width
            text: selected.themeName
            elide: Text.ElideRight
            color: Colors.color("White")
            font: Fonts.font("Gelion-SemiBold", 17)
        }
        Text {
            width: parent.width
            text: qsTr("Your prompt is painted in this theme.")
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Colors.color("Gray50")
            font: Fonts.font("Gelion-Regular", 13)
        }
    }
    Rectangle {
        id: deselectButton
        objectName: "deselectTheme"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 18
        color: Colors.color("Dropdown")
        containmentMask: HitArea { item: deselectButton; rule: HitArea.BiggerPoint }

        Glyph {
            anchors.centerIn: parent
            width: 18
            height: 18
            kind: "close"
            color: Colors.color("Gray70")
        }
        ButtonArea {
            name: qsTr("Remove the theme")
            ringRadius: deselectButton.radius
            onTapped: {
                Toolkit.flashPress(deselectButton, Colors.color("Gray50"))
                root.deselecting()
                selected.deselect()
            }
        }
    }
}
