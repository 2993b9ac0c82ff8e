import QtQuick
import Dreamloom.Ui
import Dreamloom.Create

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

    Glyph {
        id: spinner
        width: 48
        height: 48
        anchors.centerIn: parent
        kind: "spinner"
        color: Colors.color("Primary")
        opacity: 0
        Component.onCompleted: opacity = 1
        Behavior on opacity { NumberAnimation { duration: 300 } }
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
