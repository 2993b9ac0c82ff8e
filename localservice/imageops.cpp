/*
 * Runs each picture operation on OpenCV matrices and hands the result back as a QImage. Every
 * public function builds 8-bit BGR deep copies with toMat, works on them with OpenCV, and returns
 * through toImage, which copies into RGB32, so no matrix keeps pointing at a QImage's memory.
 * Masks go through regionOf, which thresholds a grayscale copy, resized to the picture when
 * needed, into a 0/255 region. inpaint, copyTo and whiteRegion then use that region.
 */
#include "imageops.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

namespace ImageOps {
namespace {
// A deep copy of the picture as an 8-bit BGR matrix, OpenCV's usual channel order.
cv::Mat toMat(const QImage &picture)
{
    // bgr is a local, so the clone is required: the matrix header only borrows bgr's bits, and
    // those are freed when the function returns. The const_cast only satisfies the cv::Mat
    // constructor; nothing writes through it.
    const QImage bgr = picture.convertToFormat(QImage::Format_BGR888);
    return cv::Mat(bgr.height(), bgr.width(), CV_8UC3, const_cast<uchar *>(bgr.constBits()),
                   size_t(bgr.bytesPerLine()))
        .clone();
}

QImage toImage(const cv::Mat &mat)
{
    // view borrows mat's buffer and row stride without copying, so it is only valid while mat
    // lives.
    const QImage view(mat.data, mat.cols, mat.rows, int(mat.step), QImage::Format_BGR888);
    return view.convertToFormat(QImage::Format_RGB32); // copies the pixels
}

cv::Mat toGray(const QImage &picture)
{
    // Same borrowing and cloning as toMat, for one 8-bit channel.
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    return cv::Mat(gray.height(), gray.width(), CV_8UC1, const_cast<uchar *>(gray.constBits()),
                   size_t(gray.bytesPerLine()))
        .clone();
}

// 255 where mask is dark (the region), 0 elsewhere, at size.
cv::Mat regionOf(const QImage &mask, cv::Size size)
{
    cv::Mat gray = toGray(mask);
    // Linear resizing leaves grey pixels along the mask's edges; the threshold below puts each of
    // them on one side of 127.
    if (gray.size() != size)
        cv::resize(gray, gray, size, 0, 0, cv::INTER_LINEAR);
    cv::Mat region;
    // Example: a mask grey of 100 becomes 255 (in the region), and 200 becomes 0.
    cv::threshold(gray, region, 127, 255, cv::THRESH_BINARY_INV); // black marks the region
    return region;
}
} // namespace

QImage upscale(const QImage &picture, int factor)
{
    cv::Mat out;
    // An empty cv::Size lets the factors set the output size: 640x480 with factor 2 gives
    // 1280x960.
    cv::resize(toMat(picture), out, cv::Size(), factor, factor, cv::INTER_LANCZOS4);
    return toImage(out);
}

QImage restore(const QImage &picture)
{
    const cv::Mat source = toMat(picture);
    cv::Mat denoised;
    // Non-local means is the better denoiser but grows costly; large pictures take the
    // edge-preserving bilateral filter instead.
    if (source.total() <= size_t(1024) * 1024)
        cv::fastNlMeansDenoisingColored(source, denoised, 4, 4, 5, 15);
    else
        cv::bilateralFilter(source, denoised, 7, 30, 5);
    cv::Mat blurred, sharpened;
    cv::GaussianBlur(denoised, blurred, cv::Size(0, 0), 1.6);
    // This computes 1.6·denoised − 0.6·blurred, which equals denoised + 0.6·(denoised − blurred),
    // saturated to 0..255. Example: denoised 100 and blurred 90 give 106.
    cv::addWeighted(denoised, 1.6, blurred, -0.6, 0, sharpened);
    return toImage(sharpened);
}

QImage removeRegion(const QImage &picture, const QImage &mask)
{
    const cv::Mat source = toMat(picture);
    const cv::Mat region = regionOf(mask, source.size());
    // A mask with no dark pixel skips inpainting, but the result is still converted to RGB32 as
    // the header promises.
    if (cv::countNonZero(region) == 0)
        return picture.convertToFormat(QImage::Format_RGB32);
    cv::Mat out;
    cv::inpaint(source, region, out, 5, cv::INPAINT_TELEA);
    return toImage(out);
}

QImage whiteRegion(const QImage &mask, QSize size)
{
    const cv::Mat region = regionOf(mask, cv::Size(size.width(), size.height()));
    // The QImage only wraps region's data, which is freed on return; copy() detaches it first.
    return QImage(region.data, region.cols, region.rows, int(region.step), QImage::Format_Grayscale8).copy();
}

QImage replaceRegion(const QImage &picture, const QImage &replacement, const QImage &mask)
{
    cv::Mat out = toMat(picture);
    cv::Mat source = toMat(replacement);
    if (source.size() != out.size())
        cv::resize(source, source, out.size(), 0, 0, cv::INTER_AREA);
    // Only pixels where the region is nonzero are copied, so out keeps the picture's own pixels
    // everywhere else.
    source.copyTo(out, regionOf(mask, out.size()));
    return toImage(out);
}

QImage transform(const QImage &input, const QImage &generated, double strength)
{
    const cv::Mat source = toMat(input);
    cv::Mat target = toMat(generated);
    if (target.size() != source.size())
        cv::resize(target, target, source.size(), 0, 0, cv::INTER_AREA);
    // The input's brightness carried into the generated picture's colours.
    cv::Mat sourceGray, targetGray;
    cv::cvtColor(source, sourceGray, cv::COLOR_BGR2GRAY);
    cv::cvtColor(target, targetGray, cv::COLOR_BGR2GRAY);
    cv::Mat ratio;
    // This computes the float ratio of input grey to generated grey. The max with 1 avoids
    // dividing by zero: input 120 over generated 60 gives 2.0, and over generated 0 gives 120.
    cv::divide(sourceGray, cv::max(targetGray, 1), ratio, 1.0, CV_32F);
    cv::Mat targetF, ratio3, relit;
    target.convertTo(targetF, CV_32FC3);
    // The ratio is capped at 3 so near-black generated pixels are not blown out; the 120 from the
    // example above becomes 3.
    cv::cvtColor(cv::min(ratio, 3.0), ratio3, cv::COLOR_GRAY2BGR);
    cv::multiply(targetF, ratio3, relit);
    cv::Mat styled;
    // relit is float and may exceed 255; the final conversion to 8 bits saturates it.
    cv::addWeighted(relit, 0.7, targetF, 0.3, 0, styled);
    cv::Mat sourceF, out;
    source.convertTo(sourceF, CV_32FC3);
    const double s = std::clamp(strength, 0.0, 1.0);
    // Strength outside 0..1 is clamped. Example: 0.25 gives 75% input and 25% styled; the
    // conversion below rounds and saturates to 0..255.
    cv::addWeighted(sourceF, 1.0 - s, styled, s, 0, out);
    out.convertTo(out, CV_8UC3);
    return toImage(out);
}
} // namespace ImageOps
