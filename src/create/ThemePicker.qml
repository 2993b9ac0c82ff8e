import QtQuick
import Dreamloom.Ui
import Dreamloom.Create
import Dreamloom.Result

// The content of the theme box: its title over two rows of themes, "No Theme" first.
Column {
    id: root

    required property AdvancedTheme controller

    Text {
        width: root.width
        height: 36
        text: root.controller.title
        color: Colors.color("Gray50")
        font: Fonts.font("Gelion-Medium", 12)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignBottom
    }
    GridView {
        id: grid
        readonly property real side: (height - 36) / 2
        width: root.width
        height: 232
        flow: GridView.FlowTopToBottom
        leftMargin: 16
        rightMargin: 16
        topMargin: 8
        bottomMargin: 16
        cellWidth: side + 12
        cellHeight: side + 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.controller.items
        delegate: Item {
            id: cell
            required property int index
            required property string name
            required property var image
            required property bool empty
            objectName: "theme_" + index
            width: grid.side
            height: grid.side
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: Colors.color("Gray5")
                clip: true
                PictureView {
                    anchors.fill: parent
                    crop: true
                    image: cell.image
                    visible: !cell.empty
                }
                Column {
                    anchors.centerIn: parent
                    visible: cell.empty
                    spacing: 6
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "\u2715"
                        color: Colors.color("Gray70")
                        font: Fonts.font("Gelion-Medium", 18)
                    }
                    Text {
                        text: cell.name
                        color: Colors.color("Gray70")
                        font: Fonts.font("Gelion-Medium", 11)
                    }
                }
                // The name on a small tag in the bottom-left corner.
                Rectangle {
                    visible: !cell.empty
                    x: 6
                    y: parent.height - height - 6
                    width: Math.min(tag.implicitWidth + 10, parent.width - 12)
                    height: tag.implicitHeight + 4
                    radius: 4
                    color: "#99000000"
                    Text {
                        id: tag
                        anchors.centerIn: parent
                        width: parent.width - 10
                        text: cell.name
                        color: Colors.color("White")
                        font: Fonts.font("Gelion-Medium", 11)
                        elide: Text.ElideRight
                    }
                }
            }
            ButtonArea {
                name: cell.empty ? qsTr("No Theme") : cell.name
                ringRadius: 10
                onTapped: root.controller.select(cell.index)
            }
        }
    }
}
