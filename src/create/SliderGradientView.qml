import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

// The in-line gradient slider: a bar, its filled part up to the knob, and the knob with its
// dot. A touch within 10 points of the knob drags it, and the arrow keys move it a step as a
// drag would; the controller decides the value.
Item {
    id: root

    required property SliderGradient slider
    property real trackHeight: 4
    property real thumbSize: 22
    property real thumbCenterSize: 6
    property color trackBackColor: Colors.color("Gray30")
    property color gradient1: Colors.color("Gradient_1")
    property color gradient2: Colors.color("Gradient_2")
    property color thumbCenterColor: Colors.color("Black")
    // What a screen reader calls it.
    property string name

    // Moves the knob by steps snap positions, as a drag of that length does.
    function step(steps) {
        const positions = root.slider.valueSnapCount > 1 ? root.slider.valueSnapCount : 21
        root.slider.dragBegin()
        root.slider.dragTo(steps * root.slider.travel / (positions - 1))
        root.slider.dragEnd()
    }

    implicitHeight: 54
    activeFocusOnTab: true
    Accessible.role: Accessible.Slider
    Accessible.name: root.name
    Accessible.onIncreaseAction: root.step(1)
    Accessible.onDecreaseAction: root.step(-1)
    Keys.onLeftPressed: root.step(-1)
    Keys.onRightPressed: root.step(1)

    Rectangle {
        anchors { fill: parent; margins: -2 }
        visible: root.activeFocus
        radius: 8
        color: "transparent"
        border.width: 2
        border.color: Colors.color("Primary")
    }

    Binding { target: root.slider; property: "travel"; value: root.width - root.thumbSize }

    Rectangle {
        id: track
        width: parent.width
        height: root.trackHeight
        radius: height / 2
        anchors.verticalCenter: parent.verticalCenter
        color: root.trackBackColor
    }
    Rectangle {
        height: root.trackHeight
        radius: height / 2
        anchors.verticalCenter: parent.verticalCenter
        width: thumb.x
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: root.gradient1 }
            GradientStop { position: 1; color: root.gradient2 }
        }
    }
    Rectangle {
        id: thumb
        objectName: "sliderThumb"
        x: root.slider.knobOffset
        width: root.thumbSize
        height: root.thumbSize
        radius: width / 2
        anchors.verticalCenter: parent.verticalCenter
        gradient: Gradient {
            GradientStop { position: 0; color: root.gradient1 }
            GradientStop { position: 1; color: root.gradient2 }
        }
        Behavior on x {
            enabled: root.slider.animated && !drag.active
            SpringAnimation { spring: 6; damping: 1.0; duration: 250 }
        }
        Rectangle {
            anchors.centerIn: parent
            width: root.thumbCenterSize
            height: width
            radius: width / 2
            color: root.thumbCenterColor
        }
        // The knob's touch area: its frame grown by 10 points on every side.
        Item {
            anchors.fill: parent
            anchors.margins: -10
            DragHandler {
                id: drag
                target: null
                xAxis.enabled: true
                yAxis.enabled: false
                onActiveChanged: active ? root.slider.dragBegin() : root.slider.dragEnd()
                onTranslationChanged: if (active) root.slider.dragTo(translation.x)
            }
        }
    }
}
