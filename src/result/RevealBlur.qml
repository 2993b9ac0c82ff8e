import QtQuick
import Qt5Compat.GraphicalEffects

// The Gaussian blur a new picture is revealed through. Its samples and deviation stay fixed,
// so it builds its shaders once, when it is made; the radius alone spreads the samples.
GaussianBlur {
    property int maxRadius: 30

    samples: 2 * maxRadius + 1
    deviation: (maxRadius + 1) / 3.3333
    visible: radius > 0
}
