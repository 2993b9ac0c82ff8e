#pragma once

#include <QImage>
#include <QString>

class StableDiffusion;

// What the headless jobs share.
namespace Headless {
// Writes the picture as a JPEG file, atomically; on failure says why in error.
bool writePicture(const QImage &picture, const QString &path, QString *error);

// A person takes a while after launch before the first request, long enough for the launch's
// endpoint discovery to answer; a headless job asks at once, so it looks the host up first.
// which: 0 the generation host, 1 the enhancement host.
void waitForHost(StableDiffusion &service, int which);
} // namespace Headless
