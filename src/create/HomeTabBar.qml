import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

// The create / discover / your-arts tabs at the bottom of the home screen.
Rectangle {
    id: root

    property color iconClickColor: Colors.color("White")
    property color iconUnClickColor: Colors.color("Gray50")
    readonly property alias index: segment.index

    objectName: "tabSegment"
    implicitHeight: 60
    color: Colors.color("Gray5")
    Component.onCompleted: segment.load()

    HomeTabSegment { id: segment }

    Rectangle {
        width: parent.width
        height: 1
        color: Colors.color("Dropdown")
    }

    Row {
        anchors.fill: parent
        Repeater {
            model: [
                { glyph: "create", label: qsTr("Create"), name: "createTab" },
                { glyph: "discover", label: qsTr("Discover"), name: "discoverTab" },
                { glyph: "arts", label: qsTr("Your Arts"), name: "yourArtsTab" }
            ]
            delegate: Item {
                id: tab

                required property int index
                required property var modelData
                readonly property color tint: segment.index === index ? root.iconClickColor
                                                                      : root.iconUnClickColor

                objectName: modelData.name
                width: root.width / 3
                height: root.height

                Column {
                    anchors.centerIn: parent
                    spacing: 3
                    Glyph {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 24
                        height: 24
                        kind: tab.modelData.glyph
                        color: tab.tint
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: tab.modelData.label
                        color: tab.tint
                        font: Fonts.font("Gelion-Medium", 12)
                        Behavior on color { ColorAnimation { duration: 250 } }
                    }
                }
                ButtonArea {
                    role: Accessible.PageTab
                    name: tab.modelData.label
                    checked: segment.index === tab.index
                    onTapped: segment.tap(tab.index)
                }
            }
        }
    }
}
