#pragma once

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <ostream>

// Readable values in test failure messages.
inline std::ostream &operator<<(std::ostream &os, const QString &text)
{
    return os << '"' << text.toStdString() << '"';
}
inline std::ostream &operator<<(std::ostream &os, const QStringList &list)
{
    return os << ('[' + list.join(", ") + ']').toStdString();
}

// A small picture of one colour.
inline QImage filledImage(int width, int height, QColor colour = Qt::darkCyan)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Writes a JPEG of one colour to path.
inline bool writeJpeg(const QString &path, int width, int height, QColor colour = Qt::darkCyan)
{
    return filledImage(width, height, colour).save(path, "JPEG", 90);
}
