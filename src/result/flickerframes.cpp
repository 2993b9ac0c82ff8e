/*
 * Draws two sets of frameCount looping cloud images. They are kept once in a shared future that
 * starts on a worker thread at the first frames() call. prepare() starts that drawing early and
 * makes quitting wait for it, while front() and back() block until it ends. make() draws fresh
 * copies without the cache, and next() steps a frame index.
 */
#include "flickerframes.h"

#include <QColor>
#include <QCoreApplication>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <future>

namespace {
constexpr int side = 256;

// Frame k of a cloud set: three glowing blobs circling at their own speeds.
QImage cloud(int k, double hueOffset, bool opaque)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? QColor::fromHsvF(std::fmod(hueOffset + 0.6, 1.0), 0.6, 0.18)
                      : QColor(Qt::transparent));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Blob b turns b + 1 times per cycle, so frame frameCount would equal frame 0 and the loop has
    // no jump. For k = 5 of 15 the phase is 2π/3.
    const double phase = 2 * M_PI * k / FlickerFrames::frameCount;
    for (int blob = 0; blob < 3; ++blob) {
        const double angle = phase * (blob + 1) + blob * 2.1;
        // The centres circle at 0.22 × 256, about 56 px, around the middle of the image.
        const QPointF centre(side / 2.0 + std::cos(angle) * side * 0.22,
                             side / 2.0 + std::sin(angle) * side * 0.22);
        QRadialGradient gradient(centre, side * 0.45);
        const QColor colour = QColor::fromHsvF(std::fmod(hueOffset + blob * 0.23, 1.0), 0.75, 1.0,
                                               opaque ? 0.8 : 0.55);
        gradient.setColorAt(0, colour);
        // Each gradient fades to the same colour at zero alpha. Filling the whole image with it
        // lets the three blobs blend without edges.
        gradient.setColorAt(1, QColor(colour.red(), colour.green(), colour.blue(), 0));
        painter.setBrush(gradient);
        painter.drawRect(image.rect());
    }
    return image;
}

QList<QImage> makeFrames(double hueOffset, bool opaque)
{
    QList<QImage> frames;
    for (int k = 0; k < FlickerFrames::frameCount; ++k)
        frames.append(cloud(k, hueOffset, opaque));
    return frames;
}

struct Frames {
    QList<QImage> front;
    QList<QImage> back;
};

// Drawn once, on a worker thread, from the first call on.
const std::shared_future<Frames> &frames()
{
    static const std::shared_future<Frames> drawn = std::async(std::launch::async, [] {
        return Frames{makeFrames(0.55, false), makeFrames(0.8, true)};
    }).share();
    return drawn;
}
} // namespace

namespace FlickerFrames {

void prepare()
{
    frames();
    // The drawing needs QtGui, so an application that quits or goes away first waits for it.
    static const bool waitsAtQuit = [] {
        // The post routine runs when the application object is destroyed. The aboutToQuit hook is
        // added only if an application already exists at the first prepare() call.
        qAddPostRoutine([] { frames().wait(); });
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { frames().wait(); });
        return true;
    }();
    Q_UNUSED(waitsAtQuit);
}

const QList<QImage> &front()
{
    return frames().get().front;
}

const QList<QImage> &back()
{
    return frames().get().back;
}

QList<QImage> make()
{
    return makeFrames(0.55, false) + makeFrames(0.8, true);
}

int next(int k, int count)
{
    if (count <= 1)
        return 0;
    // With count 15, next(12) is 13 and next(13) is 0, so index 14 is reached only as a starting
    // k.
    return k + 1 == count - 1 ? 0 : k + 1;
}

} // namespace FlickerFrames
