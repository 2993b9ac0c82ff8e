import QtQuick
import Dreamloom.Ui

// The animated highlight around the onboarding's input: a red glow running along the edges
// (1 s per lap, key times 0, 0.32, 0.5, 0.82, 1), while isAnimationEnable holds.
Item {
    id: root

    property bool isAnimationEnable: true

    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        radius: 20
        color: "transparent"
        border.width: 2
        border.color: Colors.color("Sub_Red")
        opacity: root.isAnimationEnable ? 0.5 : 0
        Behavior on opacity { NumberAnimation { duration: 250 } }
    }
    Rectangle {
        id: glow
        width: 60
        height: 60
        radius: 30
        opacity: root.isAnimationEnable ? 0.45 : 0
        color: Colors.color("Sub_Red")
        x: -width / 2
        y: -height / 2
        Behavior on opacity { NumberAnimation { duration: 250 } }
    }
    SequentialAnimation {
        running: root.isAnimationEnable && root.width > 0
        loops: 1000
        // Round the edges: top, right, bottom, left.
        ParallelAnimation {
            NumberAnimation { target: glow; property: "x"; from: -glow.width / 2; to: root.width - glow.width / 2; duration: 320 }
            NumberAnimation { target: glow; property: "y"; from: -glow.height / 2; to: -glow.height / 2; duration: 320 }
        }
        NumberAnimation { target: glow; property: "y"; to: root.height - glow.height / 2; duration: 180 }
        NumberAnimation { target: glow; property: "x"; to: -glow.width / 2; duration: 320 }
        NumberAnimation { target: glow; property: "y"; to: -glow.height / 2; duration: 180 }
    }
}
