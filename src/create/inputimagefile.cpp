/*
 * Decodes one picture file for use as an input image and turns each failure into a message naming
 * the file. Size limits are checked from the header before decoding. An oversize picture is
 * decoded scaled down, and a null result is classed as unopenable or unreadable according to the
 * reader's error.
 */
#include "inputimagefile.h"

#include "picturebounds.h"

#include <QFileInfo>
#include <QImageReader>

InputImageFile InputImageFile::read(const QString &path, int longSide)
{
    const QString name = QFileInfo(path).fileName();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size(); // as stored, before the orientation is applied
    // A header that gives no size skips both the bounds check and the scaling, so the picture is
    // decoded at full size.
    if (size.isValid())
        if (const std::optional<QString> refusal = PictureBounds::refusal(size))
            return {QImage(), QStringLiteral("\"%1\" cannot be used. %2").arg(name, *refusal)};
    if (size.isValid() && std::max(size.width(), size.height()) > longSide)
        reader.setScaledSize(size.scaled(longSide, longSide, Qt::KeepAspectRatio).expandedTo({1, 1}));
    QImage image = reader.read();
    if (image.isNull()) {
        // Only not-found and device errors mean the file itself could not be opened; any other
        // error is reported as a picture that cannot be read.
        const bool unopened = reader.error() == QImageReader::FileNotFoundError ||
                              reader.error() == QImageReader::DeviceError;
        return {QImage(),
                unopened ? QStringLiteral("Cannot open \"%1\": %2.").arg(name, reader.errorString())
                         : QStringLiteral("\"%1\" is not a picture that can be read.").arg(name)};
    }
    return {std::move(image), QString()};
}
