import QtQuick
import Dreamloom.Ui

// The loading screen: a spinner that fades in and turns until the app is ready.
Rectangle {
    id: root

    // The app is ready: the screen fades away.
    function finish() { finished = true }

    property bool finished: false

    objectName: "loadingScreen"
    color: Colors.color("Black")
    visible: opacity > 0
    opacity: finished ? 0 : 1
    Behavior on opacity { NumberAnimation { duration: 300 } }

    Canvas {
        id: spinner
        width: 48
        height: 48
        anchors.centerIn: parent
        opacity: 0
        Component.onCompleted: opacity = 1
        Behavior on opacity { NumberAnimation { duration: 300 } }

        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.lineWidth = 5;
            ctx.lineCap = "round";
            ctx.strokeStyle = Colors.color("Primary");
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, width / 2 - 4, 0, 1.5 * Math.PI);
            ctx.stroke();
        }
        RotationAnimator on rotation {
            id: spin
            from: 0
            to: 360
            duration: 800
            loops: Animation.Infinite
            running: root.visible
        }
    }

    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive && root.visible)
                spin.restart()
        }
    }
}
