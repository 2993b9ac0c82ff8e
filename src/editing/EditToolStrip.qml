pragma ComponentBehavior: Bound
import QtQuick
import Dreamloom.Ui
import Dreamloom.Editing

// The edit tools: move, brush, fix face. A tap posts "stackview.hightlight.editTool" with the
// tool's position; fix face leaves the highlight where it was.
Row {
    id: root

    readonly property alias index: selection.index
    readonly property var labels: [qsTr("Move"), qsTr("Brush"), qsTr("Fix face")]

    spacing: 8
    Component.onCompleted: selection.load()

    EditToolStack {
        id: selection
        restorationIdentifier: "editTool"
    }

    Repeater {
        model: root.labels
        delegate: Rectangle {
            id: item
            required property int index
            required property string modelData
            readonly property bool selected: selection.index === index

            objectName: "tool_" + index
            width: 96
            height: 40
            radius: height / 2
            color: selected ? Colors.color("White") : Colors.color("Block")
            Behavior on color { ColorAnimation { duration: 250 } }

            Text {
                anchors.centerIn: parent
                text: item.modelData
                color: item.selected ? Colors.color("Black") : Colors.color("White")
                font: Fonts.font("Gelion-Medium", 14)
            }
            ButtonArea {
                role: Accessible.RadioButton
                name: item.modelData
                checked: item.selected
                ringRadius: item.radius
                onTapped: selection.tapTool(item.index)
            }
        }
    }
}
