#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

// The text a picture file carries about how it was made, where engines and viewers look for
// it: in JPEG both the XMP description (dc:description, which photo viewers show) and the EXIF
// user comment; in PNG a "parameters" text chunk.
namespace PictureText {
// The picture as JPEG at the given quality (0 ... 100) carrying text; an empty text writes none.
// Empty when the picture cannot be encoded.
QByteArray jpeg(const QImage &image, const QString &text, int quality = 100);
// The picture as PNG carrying text in its "parameters" chunk; an empty text writes none.
QByteArray png(const QImage &image, const QString &text);

struct Read {
    bool isPicture = false;   // a JPEG, PNG or other picture Qt can read the size of
    std::optional<QString> text; // what it carries, if anything
};
// Reads untrusted bytes: PNG "parameters", then JPEG EXIF user comment, then XMP description.
Read read(const QByteArray &bytes);
// Reads the file; error says why when it cannot be read (then nothing else is known).
Read readFile(const QString &path, QString *error);
} // namespace PictureText
