import QtQuick
import Dreamloom.Ui
import Dreamloom.Create
import Dreamloom.Result

// The content of the input image box: its title, the picture over a blurred copy of it (or
// the place to tap or drop one), "Clear Image", and the strength slider.
Column {
    id: root

    required property AdvancedImage controller

    topPadding: 16
    bottomPadding: 24
    spacing: 4

    Text {
        width: root.width
        text: qsTr("Import Image")
        color: Colors.color("White")
        font: Fonts.font("Gelion-SemiBold", 18)
        horizontalAlignment: Text.AlignHCenter
    }
    Text {
        width: root.width - 32
        x: 16
        text: qsTr("Upload an image to give the AI some visual inspiration")
        color: Colors.color("Gray50")
        font: Fonts.font("Gelion-Regular", 12)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    Item { width: 1; height: 14 }
    Item {
        id: picker
        width: root.width * 0.75
        x: (root.width - width) / 2
        height: root.controller.hasInput ? pictureRow.height : placeholder.height

        // No input: a square to tap, or to drop a picture file on.
        Rectangle {
            id: placeholder
            objectName: "imagePlaceholder"
            width: 116
            height: 116
            anchors.horizontalCenter: parent.horizontalCenter
            radius: 10
            color: Colors.color("Block")
            border.width: drop.containsDrag ? 2 : 0
            border.color: Colors.color("Primary")
            opacity: root.controller.hasInput ? 0 : 1
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 250 } }
            Column {
                anchors.centerIn: parent
                width: parent.width - 16
                spacing: 8
                Glyph {
                    objectName: "noImage"
                    width: 38
                    height: 38
                    anchors.horizontalCenter: parent.horizontalCenter
                    kind: "noImage"
                    color: Colors.color("Gray30")
                }
                Text {
                    width: parent.width
                    text: root.controller.reading ? qsTr("Reading…") : qsTr("Tap here to upload an image")
                    color: Colors.color("Gray30")
                    font: Fonts.font("Gelion-Regular", 11)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }
            ButtonArea {
                name: qsTr("Upload an image")
                onTapped: root.controller.pick()
            }
        }

        // An input: the picture, 160 wide, and "Clear Image", over a blurred copy of it.
        PictureViewBlur {
            id: backdrop
            objectName: "inputBackdrop"
            anchors.fill: pictureRow
            crop: true
            opacity: pictureRow.opacity * 0.6
            visible: opacity > 0
            function show() {
                image = root.controller.image
                blur = 20
            }
            Component.onCompleted: show()
            Connections {
                target: root.controller
                function onImageInputChanged() { backdrop.show() }
            }
        }
        Row {
            id: pictureRow
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            opacity: root.controller.hasInput ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 250 } }
            PictureView {
                objectName: "inputPicture"
                width: 160
                readonly property size pictureSize: root.controller.imageSize
                height: pictureSize.width > 0 ? width * pictureSize.height / pictureSize.width : 116
                image: root.controller.image
                ButtonArea {
                    name: qsTr("Choose another image")
                    onTapped: root.controller.pick()
                }
            }
            Rectangle {
                objectName: "clearImageButton"
                anchors.verticalCenter: parent.verticalCenter
                width: clearLabel.implicitWidth + 20
                height: 24
                radius: 12
                color: Colors.color("Block")
                Text {
                    id: clearLabel
                    anchors.centerIn: parent
                    text: qsTr("Clear Image")
                    color: Colors.color("Sub_Red")
                    font: Fonts.font("Gelion-Medium", 11)
                }
                ButtonArea {
                    name: qsTr("Clear Image")
                    onTapped: root.controller.clear()
                }
            }
        }
        DropArea {
            id: drop
            anchors.fill: parent
            onDropped: (event) => { if (event.hasUrls) root.controller.pickFile(event.urls[0]) }
        }
    }
    Item { width: 1; height: 32 }
    // The strength row.
    Row {
        width: root.width * 0.75
        x: (root.width - width) / 2
        height: 22
        spacing: 10
        opacity: root.controller.hasInput ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 250 } }
        Text {
            id: strengthCaption
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Strength")
            color: Colors.color("Gray70")
            font: Fonts.font("Gelion-Medium", 12)
        }
        SliderGradientView {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - strengthCaption.width - strengthValue.width - 20
            height: 22
            name: qsTr("Image strength")
            slider: root.controller.slider
        }
        Text {
            id: strengthValue
            objectName: "strengthValue"
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            text: root.controller.strengthText
            color: Colors.color("White")
            font: Fonts.font("Gelion-SemiBold", 12)
            horizontalAlignment: Text.AlignRight
        }
    }
}
