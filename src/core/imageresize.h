#pragma once

#include <QImage>
#include <QSizeF>

// Redraws the whole picture into a new picture of the given size (one pixel per unit,
// fractional sizes rounded up), with smooth filtering.
QImage resizeImage(const QImage &source, QSizeF target);

// The pixel size a fractional target size gives.
QSize pixelSize(QSizeF target);
