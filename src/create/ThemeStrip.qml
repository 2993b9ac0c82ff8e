import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

// The theme picker: two rows of square theme cells in catalogue order, scrolling sideways,
// centred when they all fit. A pick makes the theme the current one. The first frame makes only
// the cells it shows; the others follow while the app is idle.
GridView {
    id: root

    // Inset of the first and last cell from the edges when the cells do not all fit.
    property real sideInset: 16
    // The cells' pictures load, and the cells out of sight are made, once this is set: after the
    // window's first frame, which the loading screen covers, so that neither holds that frame back.
    property bool picturesShown: false
    readonly property alias controller: picker
    readonly property real side: Math.max(0, (height - spacing) / 2)
    readonly property real spacing: 16
    readonly property real stripWidth: Math.ceil(count / 2) * (side + spacing) - spacing

    // The cell showing row; null when it has not been made.
    function cell(row) {
        const slot = itemAtIndex(row)
        return slot ? slot.cell : null
    }

    objectName: "themePicker"
    clip: true
    flow: GridView.FlowTopToBottom
    // Two rows: each slot holds a cell and half the gap between the rows.
    cellWidth: side + spacing
    cellHeight: height / 2
    // Equal insets centre the cells when they fit.
    leftMargin: Math.max(sideInset, (width - stripWidth) / 2)
    rightMargin: leftMargin - spacing
    // The view starts at the first cell, inset, and stays there while the insets change.
    function showFirst() { contentX = originX - leftMargin }
    onLeftMarginChanged: if (!moving) showFirst()
    Component.onCompleted: showFirst()
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: stripWidth + 2 * sideInset > width
    cacheBuffer: picturesShown ? Math.max(0, stripWidth) : 0
    model: picker

    HomeThemePicker { id: picker }

    // The shade under every cell's name.
    readonly property Gradient labelShade: Gradient {
        GradientStop { position: 0; color: "transparent" }
        GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.75) }
    }

    delegate: Item {
        id: slot

        required property int index
        required property string name
        required property string picture
        readonly property alias cell: cell

        width: root.cellWidth
        height: root.cellHeight

        Rectangle {
            id: cell

            readonly property string picture: slot.picture
            readonly property alias image: image

            objectName: "theme_" + slot.index
            // The lower row's cells sit at the bottom of their slots.
            y: slot.index % 2 === 1 ? root.cellHeight - root.side : 0
            width: root.side
            height: root.side
            radius: 14
            color: Colors.color("Block")
            clip: true

            Image {
                id: image
                anchors.fill: parent
                source: root.picturesShown ? slot.picture : ""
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
                gradient: root.labelShade
                Text {
                    id: label
                    anchors.centerIn: parent
                    width: parent.width - 8
                    horizontalAlignment: Text.AlignHCenter
                    text: slot.name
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
                name: qsTr("%1 theme").arg(slot.name)
                onTapped: picker.pick(slot.index)
            }
        }
    }
}
