pragma ComponentBehavior: Bound
import QtQuick
import Dreamloom.Ui

// Glowing dots drifting over the view (the particles of a ParticleField), each a soft disc
// with a horizontal gradient that fades in, drifts along its path and fades out.
Item {
    id: root

    property alias kind: field.kind
    property color firstColor: "white"
    property color secondColor: "white"

    clip: true

    ParticleField {
        id: field
        size: Qt.size(root.width, root.height)
        // Nothing moves where nobody sees it, or while the app is left alone.
        running: root.visible && !Activity.atRest
    }

    Repeater {
        model: field
        delegate: Rectangle {
            id: dot
            required property var path
            required property real particleRadius
            required property real blur

            width: 2 * particleRadius + blur
            height: width
            radius: width / 2
            x: path[0].x - width / 2
            y: path[0].y - height / 2
            opacity: 0
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: root.firstColor }
                GradientStop { position: 1; color: root.secondColor }
            }

            PathAnimation {
                running: true
                paused: !field.running
                target: dot
                duration: field.duration
                anchorPoint: Qt.point(dot.width / 2, dot.height / 2)
                path: Path {
                    startX: dot.path[0].x
                    startY: dot.path[0].y
                    PathPolyline { path: dot.path }
                }
            }
            SequentialAnimation {
                running: true
                paused: !field.running
                NumberAnimation { target: dot; property: "opacity"; to: 1; duration: field.duration * 0.2 }
                PauseAnimation { duration: field.duration * 0.6 }
                NumberAnimation { target: dot; property: "opacity"; to: 0; duration: field.duration * 0.2 }
            }
        }
    }
}
