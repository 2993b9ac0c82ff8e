#include "headlesssupport.h"

#include "jpeg.h"
#include "stablediffusion.h"

#include <QEventLoop>
#include <QSaveFile>
#include <QTimer>

namespace Headless {
bool writePicture(const QImage &picture, const QString &path, QString *error)
{
    constexpr int jpegQuality = 95;
    const QByteArray bytes = encodeJpeg(picture, jpegQuality);
    QSaveFile file(path);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !file.commit()) {
        *error = bytes.isEmpty() ? QStringLiteral("no picture to encode") : file.errorString();
        return false;
    }
    return true;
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
