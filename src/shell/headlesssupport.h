#pragma once

#include <QImage>
#include <QString>
#include <QTextStream>

class ResultAlert;
class StableDiffusion;

// What the headless jobs share.
namespace Headless {
// Writes the picture where --out names (DurableFile::writeThrough; "-" is standard output), as
// PNG when the name ends in ".png" and JPEG otherwise, carrying recipe (none when empty), and
// says where it went on out, or why not on err.
bool writeOut(const QImage &picture, const QString &outFile, const QString &recipe, QTextStream &out,
              QTextStream &err);

// What an alert says: its message, and on a line of its own its detail (such as the service's
// reason), if any.
QString alertText(const ResultAlert &alert);

// A person takes a while after launch before the first request, long enough for the launch's
// endpoint discovery to answer; a headless job asks at once, so it looks the host up first.
// which: 0 the generation host, 1 the enhancement host.
void waitForHost(StableDiffusion &service, int which);
} // namespace Headless
