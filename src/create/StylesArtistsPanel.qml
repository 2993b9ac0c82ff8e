import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

// The styles and artists panel: pictures with names in two rows that scroll sideways; a tap
// appends the name to the prompt. The tool bars' styles and artists buttons choose the list.
// A layer over the page beneath.
Layer {
    id: root

    // A screen controller with a model of its own to edit; none: the shared current model.
    property alias screen: panel.screen
    readonly property alias controller: panel
    readonly property real radius: 20

    objectName: "stylesArtists"

    StylesArtists { id: panel }

    Rectangle {
        anchors.fill: parent
        color: Colors.color("Block")
        radius: root.radius
    }

    Text {
        id: title
        x: 20
        y: 14
        text: panel.artists ? qsTr("Artists") : qsTr("Styles")
        color: Colors.color("White")
        font: Fonts.font("Gelion-SemiBold", 16)
    }

    GridView {
        id: grid

        // Two rows of squares 10 apart; the view reaches 10 below the second row, so that
        // exactly two cells of side + 10 fit in its height.
        readonly property real side: Math.max(0, (height - 20) / 2)

        objectName: "stylesArtistsGrid"
        anchors {
            left: parent.left
            right: parent.right
            top: title.bottom
            bottom: parent.bottom
            topMargin: 12
            bottomMargin: 6
        }
        leftMargin: 20
        rightMargin: 10
        clip: true
        flow: GridView.FlowTopToBottom
        boundsBehavior: Flickable.StopAtBounds
        cellWidth: side + 10
        cellHeight: side + 10
        model: panel

        delegate: Item {
            id: cell

            required property int index
            required property string name
            required property string picture

            objectName: "style_" + name
            width: grid.side
            height: grid.side

            Image {
                anchors.fill: parent
                anchors.margins: 2
                source: cell.picture
                sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
                asynchronous: true
                fillMode: Image.PreserveAspectCrop
            }
            Rectangle {
                anchors.fill: parent
                radius: 4
                color: "transparent"
                border.width: 2
                border.color: Colors.color("Primary")
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 2
                height: label.implicitHeight + 10
                color: Qt.rgba(0, 0, 0, 0.55)
                Text {
                    id: label
                    anchors.centerIn: parent
                    width: parent.width - 8
                    horizontalAlignment: Text.AlignHCenter
                    text: cell.name
                    elide: Text.ElideRight
                    color: Colors.color("White")
                    font: Fonts.font("Gelion-Medium", 12)
                }
            }
            ButtonArea {
                name: cell.name
                onTapped: panel.pick(cell.index)
            }
        }
    }
}
