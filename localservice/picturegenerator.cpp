/*
 * Makes a procedural picture for a request. It analyses the prompt, derives one variation seed
 * from the request seed, the prompt hash and the model name, and paints a stage. It then applies
 * the prompt's look or the model's, and grades colour by guidance scale into a QImage. The
 * observer, if set, sees stages 1 and 2 and then PictureStages; a false answer at any of them
 * returns a null QImage.
 */
#include "picturegenerator.h"

#include "looks.h"

#include <opencv2/imgproc.hpp>

using Procedural::Random;
using Procedural::ValueNoise;

namespace
{
// Any other model name, including an empty one, falls back to Painting.
Look modelLook(const QString &modelName)
{
    if (modelName == QLatin1String("midjourney"))
        return Look::Cinematic;
    if (modelName == QLatin1String("anythingv3"))
        return Look::Anime;
    if (modelName == QLatin1String("3dArt"))
        return Look::Rendered;
    return Look::Painting;
}

// Each UTF-16 unit is mixed in turn, so the same text and start always give the same hash.
uint64_t hashText(const QString &text, uint64_t start)
{
    uint64_t h = start;
    for (QChar c : text)
        h = Procedural::mix64(h ^ c.unicode());
    return h;
}

// How far a hue (in turns) is from another, around the wheel.
float hueDistance(float a, float b)
{
    // Hues are in turns, so 0.95 and 0.05 are 0.1 apart, not 0.9.
    const float d = std::abs(a - b);
    return std::min(d, 1.f - d);
}

float hueOf(Rgb c)
{
    const float high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b}),
                range = high - low;
    // Greys have no hue and get 0.
    if (range <= 1e-4f)
        return 0;
    // The hue is found in sixths of a turn and then divided by 6; pure green (0, 1, 0) gives 2/6,
    // about 0.333.
    float h = high == c.r   ? (c.g - c.b) / range
              : high == c.g ? 2.f + (c.b - c.r) / range
                            : 4.f + (c.r - c.g) / range;
    h /= 6.f;
    return h < 0 ? h + 1.f : h;
}
} // namespace

QImage generatePicture(const PictureRequest &request)
{
    return generatePicture(request, {});
}

QImage generatePicture(const PictureRequest &request, const StageObserver &observer)
{
    const auto seen = [&observer](int stage, const cv::Mat &rgb) {
        // The copy is needed because the wrapping QImage does not own the Mat's buffer, and the
        // stage is later changed in place.
        return !observer ||
               observer(stage, QImage(rgb.data, rgb.cols, rgb.rows, int(rgb.step), QImage::Format_RGB888).copy());
    };
    const int width = std::clamp(request.width, 1, 4096),
              height = std::clamp(request.height, 1, 4096);
    const PromptStyle style = analysePrompt(request.prompt, request.negativePrompt);
    const uint64_t variation =
        Procedural::mix64(uint64_t(request.seed) ^ style.hash) ^ hashText(request.modelName, 0x3d);
    Random random(variation);
    const ValueNoise noise(variation ^ 0x6e6f697365ULL);
    // For example, 30 steps give 1 + 5 = 6 octaves, 6 steps give 2, and 60 steps would give 11 but
    // are held to 7.
    const int octaves = std::clamp(1 + request.steps / 6, 2, 7);
    // Ten or fewer steps give 0, 35 or more give 1, and 20 steps give 0.4.
    const float detail = clamp01(float(request.steps - 10) / 25.f);

    SceneContext context{style, noise, random, octaves};
    Stage stage = paintStage(width, height, context, detail);
    if (!seen(1, stage.image))
        return {};
    LookContext look{stage, context, detail};
    applyLook(style.look.value_or(modelLook(request.modelName)), look);
    if (!seen(2, stage.image))
        return {};

    // Guidance scale: how hard colours push away from grey and from the middle tone. Colours the
    // negative prompt names lose their saturation.
    const float contrast = std::clamp(0.7f + 0.045f * float(request.scale), 0.6f, 1.8f);
    // A scale of 7 gives a contrast of 1.015 and a saturation of 1.01; a scale of 0 gives 0.7 and
    // 0.8.
    const float saturation = std::clamp(0.8f + 0.03f * float(request.scale), 0.7f, 1.5f);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const auto *row = stage.image.ptr<cv::Vec3b>(y);
        for (int x = 0; x < width; ++x) {
            // The stage is read in R, G, B order, the same order the observer's RGB888 view
            // assumes.
            Rgb pixel{float(row[x][0]) / 255.f, float(row[x][1]) / 255.f, float(row[x][2]) / 255.f};
            // l is taken before any change, so every avoided hue pulls the pixel toward the same
            // grey.
            float l = pixel.luma();
            if (!style.avoidedHues.empty()) {
                const float hue = hueOf(pixel);
                for (float avoided : style.avoidedHues)
                    pixel = Rgb::mix(pixel, Rgb{l, l, l},
                                     smoothstep(0.12f, 0.05f, hueDistance(hue, avoided)));
            }
            pixel = Rgb::mix(Rgb{l, l, l}, pixel, saturation);
            // Contrast stretches or squeezes each channel about mid-grey 0.5.
            pixel = (pixel - Rgb{0.5f, 0.5f, 0.5f}) * contrast + Rgb{0.5f, 0.5f, 0.5f};
            // Adding 0.5 before truncation rounds to the nearest 8-bit value.
            line[x] =
                qRgb(int(clamp01(pixel.r) * 255.f + 0.5f), int(clamp01(pixel.g) * 255.f + 0.5f),
                     int(clamp01(pixel.b) * 255.f + 0.5f));
        }
    }
    // The last observer call sees the graded picture under the PictureStages number.
    if (observer && !observer(PictureStages, image))
        return {};
    return image;
}
