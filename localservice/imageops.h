#pragma once

#include <QImage>

// The service's picture operations, done with OpenCV. Inputs may be any QImage format; results
// are Format_RGB32.
namespace ImageOps {
// Resamples by factor with the Lanczos filter (8x8 neighbourhood).
QImage upscale(const QImage &picture, int factor);

// Removes noise while keeping edges, then sharpens with an unsharp mask.
QImage restore(const QImage &picture);

// Inpaints the region that is dark (below half brightness) in mask; mask is redrawn to the
// picture's size when the sizes differ. Everything outside the region is kept as it was.
QImage removeRegion(const QImage &picture, const QImage &mask);

// The region that is dark in mask, at size, as a Format_Grayscale8 picture that is white in the
// region and black elsewhere: the convention of engines that paint where their mask is white.
QImage whiteRegion(const QImage &mask, QSize size);

// The picture with the region that is dark in mask taken from replacement (redrawn to the
// picture's size); every pixel outside the region is the picture's own.
QImage replaceRegion(const QImage &picture, const QImage &replacement, const QImage &mask);

// Moves input toward generated in proportion to strength (0: unchanged, 1: mostly generated),
// keeping the input's shapes: its light and dark take the generated picture's colours.
QImage transform(const QImage &input, const QImage &generated, double strength);
} // namespace ImageOps
