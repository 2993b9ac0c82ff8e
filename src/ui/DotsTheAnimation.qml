import QtQuick
import Dreamloom.Ui

// Soft dots rising from below the view.
ParticleView {
    kind: ParticleField.Dots
}
