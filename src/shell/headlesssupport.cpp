#include "headlesssupport.h"

#include "durablefile.h"
#include "jpeg.h"
#include "stablediffusion.h"

#include <QEventLoop>
#include <QTimer>

namespace Headless {
bool writePicture(const QImage &picture, const QString &path, QString *error)
{
    constexpr int jpegQuality = 95;
    const QByteArray bytes = encodeJpeg(picture, jpegQuality);
    const std::optional<QString> failure =
        bytes.isEmpty() ? QStringLiteral("no picture to encode") : DurableFile::replace(path, bytes);
    if (failure)
        *error = *failure;
    return !failure;
}

void waitForHost(StableDiffusion &service, int which)
{
    constexpr int patienceMs = 15000;
    QString &known = which == 0 ? service.hostURL : service.enhanceHostURL;
    if (!known.isEmpty())
        return;
    QEventLoop loop;
    service.lookUpHosts(
        [&](const QString &host, int answered) {
            if (answered != which)
                return;
            if (known.isEmpty())
                known = host;
            loop.quit();
        },
        &loop);
    QTimer::singleShot(patienceMs, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace Headless
