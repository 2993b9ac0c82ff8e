import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

// The content of the ratio box: its title over a row of the nine ratios.
Column {
    id: root

    required property AdvancedRatio controller

    Text {
        width: root.width
        height: 36
        text: root.controller.title
        color: Colors.color("Gray50")
        font: Fonts.font("Gelion-Medium", 12)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignBottom
    }
    Flickable {
        width: root.width
        height: 80
        contentWidth: row.width + 32
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: row
            x: 16
            y: 12
            spacing: 20
            Repeater {
                model: root.controller.labels
                delegate: Item {
                    id: item
                    required property int index
                    required property string modelData
                    readonly property bool selected: root.controller.selectedIndex === index
                    readonly property color tint: selected ? Colors.color("Primary") : Colors.color("White")
                    objectName: "ratio_" + modelData
                    width: Math.max(32, ratioLabel.implicitWidth)
                    height: 56
                    Column {
                        anchors.fill: parent
                        spacing: 8
                        // The icon: a frame of the ratio's shape.
                        Item {
                            width: 32
                            height: 32
                            anchors.horizontalCenter: parent.horizontalCenter
                            Rectangle {
                                readonly property var parts: item.modelData === "Square" ? [1, 1]
                                                                                      : item.modelData.split(":")
                                readonly property real ratio: Number(parts[0]) / Number(parts[1])
                                anchors.centerIn: parent
                                width: ratio >= 1 ? 30 : 30 * ratio
                                height: ratio >= 1 ? 30 / ratio : 30
                                radius: 4
                                color: "transparent"
                                border.width: 2
                                border.color: item.tint
                                Behavior on border.color { ColorAnimation { duration: 250 } }
                            }
                        }
                        Text {
                            id: ratioLabel
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: item.modelData
                            color: item.selected ? Colors.color("Primary") : Colors.color("Gray50")
                            font: Fonts.font("Gelion-SemiBold", 11)
                            Behavior on color { ColorAnimation { duration: 250 } }
                        }
                    }
                    ButtonArea {
                        name: item.modelData
                        onTapped: root.controller.select(item.index)
                    }
                }
            }
        }
    }
}
