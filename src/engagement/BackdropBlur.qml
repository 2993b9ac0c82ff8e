import QtQuick
import Qt5Compat.GraphicalEffects
import Dreamloom.Ui

// What the rating card stands on where there is a GPU: the screen beneath, blurred and dimmed,
// fading in from the top edge (clear at 0, full from 0.3 down).
Item {
    id: root

    // The screen to blur (a still of it, taken once).
    property Item backdrop

    Item {
        id: blurred
        anchors.fill: parent
        visible: false // drawn through the mask

        FastBlur {
            anchors.fill: parent
            radius: 64
            source: ShaderEffectSource { sourceItem: root.backdrop; live: false }
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.55)
        }
    }
    GradientView {
        id: mask
        anchors.fill: parent
        visible: false
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.3; color: "white" }
        }
    }
    OpacityMask {
        anchors.fill: parent
        source: blurred
        maskSource: mask
    }
}
