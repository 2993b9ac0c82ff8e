#include "resources.h"

#include "contentfilter.h"
#include "imageops.h"
#include "jpegcodec.h"

namespace {
constexpr PartRule TextToImageParts[] = {{"data"}};
constexpr PartRule ImageToImageParts[] = {{"image", "test.jpeg", "image/jpeg"}, {"data"}};
constexpr PartRule EnhanceParts[] = {{"image", "test.jpeg", "image/jpeg"}, {"outscale"}};
constexpr PartRule RestoreParts[] = {{"image", "test.jpeg", "image/jpeg"}};
constexpr PartRule RemoveParts[] = {{"image", "image.jpeg", "image/jpeg"}, {"mask", "mask.jpeg", "image/jpeg"}};

// The largest side an upscaled picture may have.
constexpr int MaxUpscaledSide = 4096;

std::optional<Failure> decodePart(const QHash<QByteArray, Part> &parts, const char *name, QImage *image)
{
    const JpegCodec::Decoded decoded = JpegCodec::decode(parts.value(name).content);
    if (decoded.image.isNull())
        return Failure{decoded.tooLarge ? 413 : 400,
                       QStringLiteral("part \"%1\" %2").arg(QLatin1String(name), decoded.reason)};
    *image = decoded.image;
    return std::nullopt;
}

Answer generated(const GenerationParameters &parameters, const QImage *input)
{
    if (parameters.hideNsfw && ContentFilter::blocks(parameters.picture.prompt))
        return Answer::text(403, QStringLiteral("the prompt asks for content this service withholds"));
    if (!input)
        return Answer::picture(JpegCodec::encode(generatePicture(parameters.picture)));
    PictureRequest request = parameters.picture;
    request.width = input->width();
    request.height = input->height();
    return Answer::picture(JpegCodec::encode(ImageOps::transform(*input, generatePicture(request), parameters.strength)));
}
} // namespace

Resources::Resources(const DeploymentSettings &settings, std::function<double()> clock)
    : m_settings(settings), m_clock(std::move(clock))
{
}

std::optional<Failure> Resources::authorise(const IncomingRequest &request, Kind kind, QJsonObject *payload) const
{
    const double time = now();
    const bool generation = kind == Kind::Generation;
    if (auto failure = RequestCheck::bearer(request.authorization,
                                            generation ? m_settings.generationKey : m_settings.enhancementKey,
                                            generation ? std::nullopt : std::optional(m_settings.jti), time, payload))
        return failure;
    return RequestCheck::attestation(request.attestation, m_settings.attestationKey, time);
}

Answer Resources::textToImage(const IncomingRequest &request) const
{
    QJsonObject payload;
    QHash<QByteArray, Part> parts;
    GenerationParameters parameters;
    if (auto failure = authorise(request, Kind::Generation, &payload))
        return Answer::refused(*failure);
    if (auto failure = RequestCheck::takeParts(request.parts, TextToImageParts, &parts))
        return Answer::refused(*failure);
    if (auto failure = RequestCheck::generation(parts.value("data").content, payload, false, &parameters))
        return Answer::refused(*failure);
    return generated(parameters, nullptr);
}

Answer Resources::imageToImage(const IncomingRequest &request) const
{
    QJsonObject payload;
    QHash<QByteArray, Part> parts;
    GenerationParameters parameters;
    QImage input;
    if (auto failure = authorise(request, Kind::Generation, &payload))
        return Answer::refused(*failure);
    if (auto failure = RequestCheck::takeParts(request.parts, ImageToImageParts, &parts))
        return Answer::refused(*failure);
    if (auto failure = RequestCheck::generation(parts.value("data").content, payload, true, &parameters))
        return Answer::refused(*failure);
    if (auto failure = decodePart(parts, "image", &input))
        return Answer::refused(*failure);
    if (input.width() > RequestCheck::MaxGeneratedSide || input.height() > RequestCheck::MaxGeneratedSide)
        return Answer::text(413, QStringLiteral("part \"image\" is larger than %1 pixels on a side")
                                     .arg(RequestCheck::MaxGeneratedSide));
    return generated(parameters, &input);
}

Answer Resources::enhanceImage(const IncomingRequest &request) const
{
    QHash<QByteArray, Part> parts;
    QImage picture;
    int factor = 0;
    if (auto failure = authorise(request, Kind::Enhancement, nullptr))
        return Answer::refused(*failure);
    if (auto failure = RequestCheck::takeParts(request.parts, EnhanceParts, &parts))
        return Answer::refused(*failure);
    if (auto failure = RequestCheck::outscale(parts.value("outscale").content, &factor))
        return Answer::refused(*failure);
    if (auto failure = decodePart(parts, "image", &picture))
        return Answer::refused(*failure);
    if (std::max(picture.width(), picture.height()) * factor > MaxUpscaledSide)
        return Answer::text(413, QStringLiteral("the upscaled picture would be larger than %1 pixels on a side")
                                     .arg(MaxUpscaledSide));
    return Answer::picture(JpegCodec::encode(ImageOps::upscale(picture, factor)));
}

Answer Resources::restoreFace(const IncomingRequest &request) const
{
    QHash<QByteArray, Part> parts;
    QImage picture;
    if (auto failure = authorise(request, Kind::Enhancement, nullptr))
        return Answer::refused(*failure);
    if (auto failure = RequestCheck::takeParts(request.parts, RestoreParts, &parts))
        return Answer::refused(*failure);
    if (auto failure = decodePart(parts, "image", &picture))
        return Answer::refused(*failure);
    return Answer::picture(JpegCodec::encode(ImageOps::restore(picture)));
}

Answer Resources::removeObject(const IncomingRequest &request) const
{
    QHash<QByteArray, Part> parts;
    QImage picture, mask;
    if (auto failure = authorise(request, Kind::Enhancement, nullptr))
        return Answer::refused(*failure);
    if (auto failure = RequestCheck::takeParts(request.parts, RemoveParts, &parts))
        return Answer::refused(*failure);
    if (auto failure = decodePart(parts, "image", &picture))
        return Answer::refused(*failure);
    if (auto failure = decodePart(parts, "mask", &mask))
        return Answer::refused(*failure);
    return Answer::picture(JpegCodec::encode(ImageOps::removeRegion(picture, mask)));
}
