import QtQuick
import Dreamloom.Ui

// The loading overlay: a dimmed screen with a gradient quarter ring turning over a dark ring.
// A modal layer while it shows; its owner shows and hides it through its opacity (and `shown`,
// so that the screen beneath takes input again as soon as it starts to fade).
Layer {
    id: root

    property real size: 30

    function start() { spin.restart() }

    modal: true
    visible: opacity > 0
    opacity: 0

    Behavior on opacity { NumberAnimation { duration: 250 } }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.3)
    }

    Canvas {
        id: ring
        width: 2 * root.size + 20
        height: 2 * root.size + 30
        anchors.centerIn: parent

        onPaint: {
            const ctx = getContext("2d");
            const band = root.size * 2 / 5;
            const radius = root.size - band / 2;
            ctx.reset();
            ctx.lineWidth = band;
            ctx.strokeStyle = Qt.rgba(0, 0, 0, 0.8);
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, radius, 0, 2 * Math.PI);
            ctx.stroke();
        }
    }
    Canvas {
        id: arc
        anchors.fill: ring
        onPaint: {
            const ctx = getContext("2d");
            const band = root.size * 2 / 5;
            const radius = root.size - band / 2;
            const gradient = ctx.createLinearGradient(0, 0, 0, height);
            gradient.addColorStop(0, Colors.color("Gradient_1"));
            gradient.addColorStop(1, Colors.color("Gradient_2"));
            ctx.reset();
            ctx.lineWidth = band;
            ctx.strokeStyle = gradient;
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, radius, Math.PI / 2, Math.PI);
            ctx.stroke();
        }
        RotationAnimator on rotation {
            id: spin
            from: 0
            to: 360
            duration: 1200
            loops: Animation.Infinite
            running: root.visible
        }
    }

    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive && root.visible)
                root.start()
        }
    }
}
