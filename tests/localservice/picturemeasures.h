#pragma once

#include <QImage>
#include <cmath>

// Mean absolute difference between horizontally adjacent pixels: how much fine texture there is.
inline double roughness(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 1; x < image.width(); ++x)
            sum += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x - 1, y)));
    return sum / (double(image.height()) * (image.width() - 1));
}
