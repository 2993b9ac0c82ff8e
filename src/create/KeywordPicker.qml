import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

// The keyword picker: the catalogue's keywords in rows (three on a phone, more where the width
// allows); a tap appends the keyword to the prompt, or to the negative prompt. A layer over
// what it covers.
Layer {
    id: root

    // Extend the negative prompt instead of the prompt.
    property alias negativePrompt: picker.negativePrompt
    // A screen controller with a model of its own to edit; none: the shared current model.
    property alias screen: picker.screen
    property alias columns: picker.columns
    readonly property alias controller: picker

    objectName: "keywordPicker"
    columns: Math.max(3, Math.floor((width + 8) / 148))

    HomeKeywords { id: picker }

    ListView {
        anchors.fill: parent
        clip: true
        spacing: 12
        boundsBehavior: Flickable.StopAtBounds
        model: picker

        delegate: Row {
            id: row

            required property var keywords

            width: ListView.view.width
            height: 34
            spacing: 8

            Repeater {
                model: picker.columns
                delegate: Rectangle {
                    id: cell

                    required property int index
                    readonly property string keyword: index < row.keywords.length ? row.keywords[index] : ""

                    objectName: "keyword_" + keyword
                    visible: keyword.length > 0
                    width: (row.width - row.spacing * (picker.columns - 1)) / picker.columns
                    height: row.height
                    radius: 10
                    color: Colors.color("Dropdown")

                    Text {
                        anchors.centerIn: parent
                        width: parent.width - 16
                        horizontalAlignment: Text.AlignHCenter
                        text: cell.keyword
                        elide: Text.ElideRight
                        color: Colors.color("Gray70")
                        font: Fonts.font("Gelion-Medium", 13)
                    }
                    ButtonArea {
                        name: cell.keyword
                        ringRadius: cell.radius
                        onTapped: {
                            Toolkit.flashPress(cell, Colors.color("Block"))
                            picker.pick(cell.keyword)
                        }
                    }
                }
            }
        }
    }
}
