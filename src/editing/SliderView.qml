import QtQuick
import Dreamloom.Ui
import Dreamloom.Editing

// The pop-up slider: a rounded box next to a source button with a track and a handle; a drag
// reports the fraction. Upright (rotated -90 degrees) above the source when not horizontal.
// A touch outside closes it; one on the source is taken, so the source does not fire again.
Item {
    id: root

    readonly property bool open: box.visible && box.shown
    property Item sourceView: null
    property bool isHoz: true
    property bool blurred: true
    property real gap: 10
    property alias length: drag.length

    signal began()
    signal changed(real fraction)
    signal ended(real fraction)

    function show(source, horizontal, withBlur, gapValue, lengthValue, initial) {
        sourceView = source
        isHoz = horizontal
        blurred = withBlur
        gap = gapValue
        drag.length = lengthValue
        drag.percent = initial
        const p = source.mapToItem(root, 0, 0)
        box.x = p.x + source.width / 2 - (lengthValue + 50) / 2
        box.y = p.y - (lengthValue + 100) / 2 - gapValue
        box.shown = true
        box.visible = true
    }
    function dismiss() {
        if (!box.shown)
            return
        box.shown = false
        hideTimer.restart()
    }

    anchors.fill: parent
    z: 900

    SliderDrag { id: drag }
    Timer { id: hideTimer; interval: 250; onTriggered: box.visible = false }

    // Touches outside the box close it; they go on to what lies under it, except on the source.
    MouseArea {
        anchors.fill: parent
        enabled: box.visible
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Close the slider")
        Accessible.onPressAction: root.dismiss()
        onPressed: mouse => {
            const source = root.sourceView
            const onSource = source && source.contains(source.mapFromItem(this, mouse.x, mouse.y))
            root.dismiss()
            mouse.accepted = onSource
        }
    }

    Rectangle {
        id: box
        property bool shown: false

        objectName: "sliderBox"
        visible: false
        width: drag.length + 50
        height: 50
        radius: 14
        color: root.blurred ? Qt.rgba(0.16, 0.16, 0.18, 0.92) : Colors.color("Block")
        rotation: root.isHoz ? 0 : -90
        scale: shown ? 1 : 0.8
        opacity: shown ? 1 : 0
        Behavior on scale { SpringAnimation { spring: 4; damping: 0.5; duration: 250 } }
        Behavior on opacity { NumberAnimation { duration: 250 } }

        Rectangle {
            id: track
            x: 25; y: 23
            width: drag.length
            height: 4
            radius: 2
            color: Colors.color("Gray50")
            Rectangle {
                width: drag.offset
                height: parent.height
                radius: 2
                color: Colors.color("White")
            }
        }
        Item {
            id: handle
            objectName: "sliderHandle"
            x: 5 + drag.offset
            y: 5
            width: 40
            height: 40
            Rectangle { anchors.centerIn: parent; width: 24; height: 24; radius: 12; color: Colors.color("White") }
            Rectangle { anchors.centerIn: parent; width: 6; height: 6; radius: 3; color: Colors.color("Gray50") }
        }
        MouseArea {
            property real pressX: 0
            anchors.fill: parent
            Accessible.role: Accessible.Slider
            Accessible.name: qsTr("Size")
            onPressed: mouse => {
                pressX = mouse.x
                drag.begin()
                root.began()
            }
            onPositionChanged: mouse => root.changed(drag.move(mouse.x - pressX))
            onReleased: root.ended(drag.percent)
            onCanceled: root.ended(drag.percent)
        }
    }
}
