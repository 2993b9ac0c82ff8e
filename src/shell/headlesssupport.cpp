/*
 * Small helpers the headless jobs share: writing out the final picture, turning a result alert
 * into text, and waiting for a host lookup before the first request.
 */
#include "headlesssupport.h"

#include "durablefile.h"
#include "picturetext.h"
#include "resultalert.h"
#include "stablediffusion.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace Headless {
bool writeOut(const QImage &picture, const QString &outFile, const QString &recipe, QTextStream &out,
              QTextStream &err)
{
    constexpr int jpegQuality = 95;
    const bool toOutput = outFile == QLatin1String("-");
    // "-" passes to writeThrough as it is; any other name becomes absolute, so the messages give
    // the full path.
    const QString path = toOutput ? outFile : QFileInfo(outFile).absoluteFilePath();
    const QByteArray bytes = outFile.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)
                                 ? PictureText::png(picture, recipe)
                                 : PictureText::jpeg(picture, recipe, jpegQuality);
    // out is flushed first so text already queued for it comes before the picture bytes when the
    // picture goes to standard output.
    out.flush();
    const std::optional<QString> failure =
        bytes.isEmpty() ? QStringLiteral("no picture to encode") : DurableFile::writeThrough(path, bytes);
    if (failure) {
        err << "Cannot write " << (toOutput ? QStringLiteral("the picture") : path) << ": " << *failure << '\n';
        return false;
    }
    if (!toOutput) // there, the picture is the output
        out << "Wrote the picture to " << path << '\n';
    return true;
}

QString alertText(const ResultAlert &alert)
{
    return alert.detail().isEmpty() ? alert.message() : alert.message() + QLatin1Char('\n') + alert.detail();
}

void waitForHost(StableDiffusion &service, int which)
{
    constexpr int patienceMs = 15000;
    // known refers to the service's own field, so a host found here is kept for later requests.
    QString &known = which == 0 ? service.hostURL : service.enhanceHostURL;
    if (!known.isEmpty())
        return;
    QEventLoop loop;
    service.lookUpHosts(
        [&](const QString &host, int answered) {
            // Answers for the other host are ignored, and a host set meanwhile is not overwritten.
            if (answered != which)
                return;
            if (known.isEmpty())
                known = host;
            loop.quit();
        },
        &loop);
    // Waits at most 15 seconds; on timeout known stays empty and the job goes on.
    QTimer::singleShot(patienceMs, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace Headless
