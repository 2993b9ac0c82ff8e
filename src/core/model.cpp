/*
 * Holds one generation's request and result; the output picture and its smaller preview are kept
 * as LazyImage values that may still be undecoded in a file. previewScale (pixels) and previewSize
 * (dimensions only) both take their scale factor from previewSizeF. duplicate copies the request
 * side into a fresh record.
 */
#include "model.h"

#include "identifiers.h"
#include "imageresize.h"

#include <algorithm>

Model::Model()
    : id(Identifiers::newId()), seed(RandomDraw::seed()), created(QDateTime::currentDateTimeUtc())
{
}

void Model::setTheme(Constants::ThemePtr theme)
{
    m_theme = std::move(theme);
    // A missing theme, or a name modelNameFromRaw does not match, gives _default.
    modelName = m_theme ? Defaults::modelNameFromRaw(m_theme->modelName)
                        : Defaults::ModelName::_default;
}

void Model::setImageOutput(std::optional<QImage> image)
{
    if (image) {
        m_imageOutputPreview = LazyImage(previewScale(*image));
        m_imageOutput = LazyImage(std::move(image));
    } else {
        m_imageOutput = LazyImage();
    }
}

void Model::setStoredImages(LazyImage output, LazyImage preview)
{
    m_imageOutput = std::move(output);
    m_imageOutputPreview = std::move(preview);
}

void Model::setStoredOutput(const LazyImage &output)
{
    if (!output.isPresent())
        return setImageOutput(std::nullopt);
    setStoredImages(output, LazyImage::derived(output, &Model::previewScale, &Model::previewSize));
}

namespace {
// The short side made 512, unless that would make the long side larger than a picture may be.
QSizeF previewSizeF(QSize output)
{
    const qreal w = output.width();
    const qreal h = output.height();
    constexpr qreal maxLongSide = 4096;
    // Worked: 1024x768 gives max(0.5, 0.667) = 0.667, so 683x512; 100x10000 gives 5.12, capped by
    // 4096/10000 = 0.4096, so about 41x4096.
    const qreal f = std::min(std::max(512.0 / w, 512.0 / h), maxLongSide / std::max(w, h));
    return {w * f, h * f};
}
} // namespace

QImage Model::previewScale(const QImage &output)
{
    // A zero side would divide by zero in previewSizeF, so such a picture comes back unchanged.
    if (output.width() <= 0 || output.height() <= 0)
        return output;
    return resizeImage(output, previewSizeF(output.size()));
}

QSize Model::previewSize(QSize outputSize)
{
    if (outputSize.isEmpty())
        return outputSize;
    return pixelSize(previewSizeF(outputSize));
}

void Model::addLaterStep(const QString &step, QSize before)
{
    // Only the first step records the size, so generatedSize keeps the size before any later step.
    if (laterSteps.isEmpty())
        generatedSize = before;
    laterSteps.append(step);
}

ModelPtr Model::duplicate(bool keepId) const
{
    // Outputs, laterSteps and created are not copied; the constructor gives the copy a new
    // creation time and, unless keepId, a new id.
    auto copy = Model::create();
    if (keepId)
        copy->id = id;
    copy->setTheme(m_theme);
    copy->prompt = prompt;
    copy->negative_prompt = negative_prompt;
    copy->scale = scale;
    copy->num_inference_steps = num_inference_steps;
    copy->size = size;
    copy->seed = seed;
    copy->isSeedRandom = isSeedRandom;
    copy->modelName = modelName; // wins over the name the theme derived
    copy->imageInput = imageInput;
    return copy;
}
