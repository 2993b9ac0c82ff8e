import QtQuick

// A button drawn by the app: rounded background with optional border, gradient and shadow;
// while pressed it shows highLightColor (when set) instead of its background colour. It takes
// the focus on Tab and answers Space and Enter.
Item {
    id: root

    property alias text: label.text
    property alias font: label.font
    property alias textColor: label.color
    property color backgroundColor: "transparent"
    property real cornerRadius: 0
    property real borderWidth: 0
    property color borderColor: "transparent"
    property color gradientStart: "transparent"
    property color gradientEnd: "transparent"
    property color shadowColor: "transparent"
    property real shadowRadius: 10
    property color highLightColor: "transparent"
    // What a screen reader says for it; the text unless given.
    property string name: text
    readonly property bool highlighted: tap.pressed

    signal tapped()

    implicitWidth: label.implicitWidth + 40
    implicitHeight: 48

    // The shadow: the rounded bounds, moved down by the radius and softened.
    Rectangle {
        visible: root.shadowColor.a > 0
        anchors.fill: background
        anchors.topMargin: root.shadowRadius
        anchors.bottomMargin: -root.shadowRadius
        radius: Math.max(root.cornerRadius, root.shadowRadius)
        color: root.shadowColor
        opacity: 0.35
    }
    Rectangle {
        id: background
        readonly property bool lit: root.highlighted && root.highLightColor.a > 0
        anchors.fill: parent
        radius: root.cornerRadius
        border.width: root.borderWidth
        border.color: root.borderColor
        color: lit ? root.highLightColor : root.backgroundColor
    }
    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        visible: !background.lit && (root.gradientStart.a > 0 || root.gradientEnd.a > 0)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: root.gradientStart }
            GradientStop { position: 1; color: root.gradientEnd }
        }
    }
    Text {
        id: label
        anchors.centerIn: parent
        horizontalAlignment: Text.AlignHCenter
        color: "white"
    }
    ButtonArea {
        id: tap
        name: root.name
        ringRadius: root.cornerRadius
        onTapped: root.tapped()
    }
}
