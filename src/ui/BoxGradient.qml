import QtQuick
import QtQuick.Shapes

// A box filled with a two-colour gradient from startPoint to endPoint (in percent of its
// size); with isStroke only a rounded outline of width strokeW shows the gradient. Children
// sit on top of it.
Item {
    id: root

    property color firstColor: "white"
    property color secondColor: "white"
    property point startPoint: Qt.point(25, 0)
    property point endPoint: Qt.point(75, 100)
    property bool isStroke: false
    property real cornerR: 12
    property real strokeW: 2

    QtObject {
        id: d
        // A rounded rectangle as an SVG path.
        function rounded(x, y, w, h, r) {
            r = Math.max(0, Math.min(r, w / 2, h / 2))
            return "M" + (x + r) + "," + y + " H" + (x + w - r)
                + " A" + r + "," + r + " 0 0 1 " + (x + w) + "," + (y + r) + " V" + (y + h - r)
                + " A" + r + "," + r + " 0 0 1 " + (x + w - r) + "," + (y + h) + " H" + (x + r)
                + " A" + r + "," + r + " 0 0 1 " + x + "," + (y + h - r) + " V" + (y + r)
                + " A" + r + "," + r + " 0 0 1 " + (x + r) + "," + y + " Z"
        }
        readonly property string path: {
            const outer = rounded(0, 0, root.width, root.height, root.cornerR)
            if (!root.isStroke)
                return outer
            const s = root.strokeW
            return outer + " " + rounded(s, s, root.width - 2 * s, root.height - 2 * s,
                                         root.cornerR - s)
        }
    }

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillRule: ShapePath.OddEvenFill
            fillGradient: LinearGradient {
                x1: root.startPoint.x / 100 * root.width
                y1: root.startPoint.y / 100 * root.height
                x2: root.endPoint.x / 100 * root.width
                y2: root.endPoint.y / 100 * root.height
                GradientStop { position: 0; color: root.firstColor }
                GradientStop { position: 1; color: root.secondColor }
            }
            PathSvg { path: d.path }
        }
    }
}
