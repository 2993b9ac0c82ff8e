import QtQuick
import Dreamloom.Ui

// A setting's drop-down box: the header shows its name and current value; a tap opens the box
// under it (over a dimmer that leaves the header uncovered), a tap on the dimmer closes it.
// The box's content is this item's children; screen is the item the dimmer covers.
Item {
    id: root

    property string name
    property string valueText
    // The header's value is a picture instead of text when set.
    property Component valueDelegate: null
    property real boxWidth: 340
    required property Item screen
    readonly property bool open: d.open
    default property alias content: box.data

    signal appeared()
    signal disappeared()

    function appear() {
        if (d.open)
            return
        d.open = true
        root.appeared()
    }
    function disappear() {
        if (!d.open)
            return
        d.open = false
        root.disappeared()
    }

    implicitWidth: 72
    implicitHeight: 72

    QtObject {
        id: d
        property bool open: false
        // The header's frame in the screen's coordinates.
        property rect frame: Qt.rect(0, 0, 0, 0)
        function place() {
            const p = header.mapToItem(root.screen, 0, 0)
            frame = Qt.rect(p.x, p.y, header.width, header.height)
        }
    }
    onOpenChanged: if (open) d.place()

    Rectangle {
        id: header
        objectName: root.objectName + "Header"
        anchors.fill: parent
        radius: 14
        color: Colors.color("Block")
        border.width: 1
        border.color: d.open ? Colors.color("Primary") : "transparent"
        Behavior on border.color { ColorAnimation { duration: 250 } }

        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 10
            width: 30
            height: 30
            sourceComponent: root.valueDelegate ? root.valueDelegate : valueLabel
        }
        Component {
            id: valueLabel
            Text {
                text: root.valueText
                color: Colors.color("White")
                font: Fonts.font("Gelion-SemiBold", 15)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 9
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 9
            text: root.name
            color: Colors.color("Gray50")
            font: Fonts.font("Gelion-Medium", 11)
        }
        ButtonArea {
            name: root.valueText.length > 0 ? root.name + ", " + root.valueText : root.name
            ringRadius: header.radius
            onTapped: root.appear()
        }
    }

    // The dimmer over the whole screen, with the header cut out, and the box under the header.
    Item {
        id: overlay
        parent: root.screen
        anchors.fill: parent
        z: 100
        visible: opacity > 0
        opacity: d.open ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 250 } }

        Rectangle { x: 0; y: 0; width: parent.width; height: d.frame.y; color: "#66000000" }
        Rectangle {
            x: 0; y: d.frame.y + d.frame.height
            width: parent.width; height: parent.height - y
            color: "#66000000"
        }
        Rectangle { x: 0; y: d.frame.y; width: d.frame.x; height: d.frame.height; color: "#66000000" }
        Rectangle {
            x: d.frame.x + d.frame.width; y: d.frame.y
            width: parent.width - x; height: d.frame.height
            color: "#66000000"
        }
        ButtonArea {
            name: qsTr("Close %1").arg(root.name)
            activeFocusOnTab: false
            onTapped: root.disappear()
        }

        Column {
            id: container
            objectName: root.objectName + "Box"
            width: Math.min(root.boxWidth, overlay.width - 16)
            x: Math.max(8, Math.min(overlay.width - width - 8, d.frame.x + d.frame.width / 2 - width / 2))
            y: d.frame.y + d.frame.height + 4
            transformOrigin: Item.Top
            scale: d.open ? 1 : 0.8
            transform: Translate { y: d.open ? 0 : -0.2 * box.height
                Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } } }
            Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }

            // The arrow towards the header.
            Canvas {
                width: 37
                height: 10
                x: Math.max(12, Math.min(container.width - width - 12,
                                         d.frame.x + d.frame.width / 2 - container.x - width / 2))
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.fillStyle = Colors.color("Dropdown")
                    ctx.beginPath()
                    ctx.moveTo(0, height)
                    ctx.lineTo(width / 2, 0)
                    ctx.lineTo(width, height)
                    ctx.closePath()
                    ctx.fill()
                }
            }
            Rectangle {
                width: parent.width
                height: box.implicitHeight
                radius: 12
                color: Colors.color("Dropdown")
                // Touches inside the box stay in it.
                MouseArea { anchors.fill: parent }
                Column {
                    id: box
                    width: parent.width
                }
            }
        }
    }
}
