import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

// The theme picker: two rows of square theme cells in catalogue order, scrolling sideways,
// centred when they all fit. A pick makes the theme the current one.
Flickable {
    id: root

    // Inset of the first and last cell from the edges when the cells do not all fit.
    property real sideInset: 16
    // The cells' pictures load once this is set: after the window's first frame, which the
    // loading screen covers, so that decoding them does not hold that frame back.
    property bool picturesShown: false
    readonly property alias controller: picker
    readonly property real side: Math.max(0, (height - 16) / 2)

    // The cell showing row; null when there is none.
    function cell(row) { return cells.itemAt(row) }

    objectName: "themePicker"
    clip: true
    contentWidth: grid.width + 2 * leftInset
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: grid.width + 2 * sideInset > width

    // Equal insets centre the cells when they fit.
    readonly property real leftInset: Math.max(sideInset, (width - grid.width) / 2)

    HomeThemePicker { id: picker }

    Grid {
        id: grid
        x: root.leftInset
        rows: 2
        flow: Grid.TopToBottom
        spacing: 16

        Repeater {
            id: cells
            model: picker
            delegate: Rectangle {
                id: cell

                required property int index
                required property string name
                required property string picture
                readonly property alias image: image

                objectName: "theme_" + index
                width: root.side
                height: root.side
                radius: 14
                color: Colors.color("Block")
                clip: true

                Image {
                    id: image
                    anchors.fill: parent
                    source: root.picturesShown ? cell.picture : ""
                    sourceSize.width: Math.ceil(root.side * Screen.devicePixelRatio)
                    sourceSize.height: Math.ceil(root.side * Screen.devicePixelRatio)
                    asynchronous: true
                    fillMode: Image.PreserveAspectCrop
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: label.implicitHeight + 10
                    gradient: Gradient {
                        GradientStop { position: 0; color: "transparent" }
                        GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.75) }
                    }
                    Text {
                        id: label
                        anchors.centerIn: parent
                        width: parent.width - 8
                        horizontalAlignment: Text.AlignHCenter
                        text: cell.name
                        elide: Text.ElideRight
                        color: Colors.color("White")
                        font: Fonts.font("Gelion-Medium", root.side < 80 ? 11 : 13)
                    }
                }
                // Rounded corners over the picture.
                Rectangle {
                    anchors.fill: parent
                    radius: cell.radius
                    color: "transparent"
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.12)
                }
                ButtonArea {
                    name: qsTr("%1 theme").arg(cell.name)
                    onTapped: picker.pick(cell.index)
                }
            }
        }
    }
}
