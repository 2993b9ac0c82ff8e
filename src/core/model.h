#pragma once

#include "lazyimage.h"
#include "modelname.h"
#include "theme.h"

#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The optional input picture of an image-to-image generation.
class ModelImageInput {
public:
    ModelImageInput(QImage image, double strength)
        : strength(strength), m_image(std::optional<QImage>(std::move(image)))
    {
    }
    // A picture kept in a file, decoded on first use.
    ModelImageInput(LazyImage stored, double strength)
        : strength(strength), m_image(std::move(stored))
    {
    }

    // The picture; one that is absent or cannot be decoded is an empty picture.
    QImage image() const { return m_image.image().value_or(QImage()); }
    void setImage(QImage image) { m_image = LazyImage(std::move(image)); }
    // The picture as stored, possibly not yet decoded from its file.
    const LazyImage &storedImage() const { return m_image; }

    double strength = 0; // as the user set it; requests send 1 - strength
    std::optional<QString> imageName;

private:
    LazyImage m_image;
};
using ModelImageInputPtr = std::shared_ptr<ModelImageInput>;

class Model;
using ModelPtr = std::shared_ptr<Model>;

// One generation: what was asked for and what came back. Shared by reference between holders.
class Model {
public:
    Model();
    static ModelPtr create() { return std::make_shared<Model>(); }

    QString id;
    QString prompt;
    QString negative_prompt;
    qint64 scale = 7;
    qint64 num_inference_steps = 20;
    QSizeF size{512, 512};
    qint64 seed = 0;
    bool isSeedRandom = false;
    Defaults::ModelName modelName = Defaults::ModelName::_default;
    ModelImageInputPtr imageInput;
    std::optional<QString> imageOutputName;
    std::optional<QString> imageOutputPreviewName;
    std::optional<QString> src;
    std::optional<QString> srcPreview;
    std::optional<QDateTime> created; // unknown for generations of earlier versions
    // What was done to the picture after it was generated, in order ("upscaled x4 to
    // 2048x2048"), and the size it had before the first of these.
    QStringList laterSteps;
    std::optional<QSize> generatedSize;
    // Records a later step done to a picture that had size before.
    void addLaterStep(const QString &step, QSize before);
    // Fields of the stored record that this version does not know, written back as they came.
    QJsonObject unknownFields;

    const Constants::ThemePtr &theme() const { return m_theme; }
    // Stores the theme and derives modelName from its model name (_default when absent or unknown).
    void setTheme(Constants::ThemePtr theme);

    std::optional<QImage> imageOutput() const { return m_imageOutput.image(); }
    std::optional<QImage> imageOutputPreview() const { return m_imageOutputPreview.image(); }
    // Stores the picture; a present picture also derives the preview (512 on the shorter side).
    // Absent keeps the previous preview.
    void setImageOutput(std::optional<QImage> image);
    // The pictures as stored, possibly not yet decoded from their files.
    const LazyImage &storedImageOutput() const { return m_imageOutput; }
    const LazyImage &storedImageOutputPreview() const { return m_imageOutputPreview; }
    // Attaches pictures kept in files (decoded on first use) without deriving anything.
    void setStoredImages(LazyImage output, LazyImage preview);
    // Attaches an output kept in a file; its preview is derived from it on first use.
    void setStoredOutput(const LazyImage &output);

    const QString &scheduler() const { return m_scheduler; }

    // A new record with the request side copied (and the input picture shared); see the .cpp.
    ModelPtr duplicate(bool keepId) const;

    // The preview of a picture: scaled so that its shorter side is 512 (its longer side at most
    // 4096, for a picture of extreme shape).
    static QImage previewScale(const QImage &output);
    // The size previewScale gives a picture of the given size.
    static QSize previewSize(QSize outputSize);

private:
    Constants::ThemePtr m_theme;
    LazyImage m_imageOutput;
    LazyImage m_imageOutputPreview;
    QString m_scheduler = QStringLiteral("euler_a");
};
