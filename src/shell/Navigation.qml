import QtQuick
import QtQuick.Controls.Basic

// The window's navigation stack, its first screen the home screen it is given. The window builds
// it right after its first frame: the home screen shows in that frame without it.
StackView {
    id: root

    required property Item home

    objectName: "navigation"
    anchors.fill: parent
    initialItem: root.home

    // The home screen is on top again.
    Connections {
        target: root.home.StackView
        function onActivating() { root.home.activating() }
    }
}
