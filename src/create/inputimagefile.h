#pragma once

#include <QImage>
#include <QString>

// Reads a picture file chosen as an input image: its orientation applied, and decoded no
// larger than the service uses (the long side at most maxLongSide; JPEG is scaled while it is
// decoded, so a large photo is never held whole).
struct InputImageFile {
    static constexpr int maxLongSide = 512;

    QImage image;  // null on failure
    QString error; // what the user is told on failure

    static InputImageFile read(const QString &path, int longSide = maxLongSide);
};
