import QtQuick
import Dreamloom.Ui

// A row of items of which one is highlighted; a tap selects an item and posts
// "stackview.hightlight." + restorationIdentifier with its position.
Row {
    id: root

    property alias restorationIdentifier: selection.restorationIdentifier
    property alias scaleX100: selection.scaleX100
    readonly property alias index: selection.index
    property color buttonClickColor: Colors.color("White")
    property color buttonUnClickColor: Colors.color("Black")
    property color iconClickColor: Colors.color("White")
    property color iconUnClickColor: Colors.color("White")
    // Texts of the items, one each.
    property var labels: []
    property real itemWidth: 80
    property real itemHeight: 40

    spacing: 8
    Component.onCompleted: selection.load()

    HighlightStack { id: selection }

    Repeater {
        model: root.labels
        delegate: Rectangle {
            id: item
            required property int index
            required property string modelData
            readonly property bool selected: selection.index === index

            width: root.itemWidth
            height: root.itemHeight
            radius: height / 2
            color: selected ? root.buttonClickColor : root.buttonUnClickColor
            scale: selection.itemScale(index)
            Behavior on color { ColorAnimation { duration: 500; easing.type: Easing.OutCubic } }
            Behavior on scale { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }

            Text {
                anchors.centerIn: parent
                text: item.modelData
                color: item.selected ? root.iconClickColor : root.iconUnClickColor
                font: Fonts.font("Gelion-Medium", 14)
                Behavior on color { ColorAnimation { duration: 250 } }
            }
            ButtonArea {
                role: Accessible.RadioButton
                name: item.modelData
                checked: item.selected
                ringRadius: item.radius
                onTapped: selection.tap(item.index)
            }
        }
    }
}
