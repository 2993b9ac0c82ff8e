import QtQuick
import Dreamloom.Ui

// Small glowing specks drifting across the view.
ParticleView {
    kind: ParticleField.HomeEffect
}
