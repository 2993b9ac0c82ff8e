import QtQuick

// A two-colour gradient filling the view, top to bottom.
Rectangle {
    id: root

    property color firstColor: "transparent"
    property color secondColor: "transparent"

    gradient: Gradient {
        GradientStop { position: 0; color: root.firstColor }
        GradientStop { position: 1; color: root.secondColor }
    }
}
