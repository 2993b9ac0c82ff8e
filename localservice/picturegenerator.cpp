#include "picturegenerator.h"

#include "scenes.h"

#include <QHash>

using Procedural::Random;
using Procedural::ValueNoise;

namespace {
enum class Look { Painterly, Cinematic, Anime, Rendered };

Look lookFor(const QString &modelName)
{
    if (modelName == QLatin1String("midjourney"))
        return Look::Cinematic;
    if (modelName == QLatin1String("anythingv3"))
        return Look::Anime;
    if (modelName == QLatin1String("3dArt"))
        return Look::Rendered;
    return Look::Painterly;
}

// Box blur of a downsampled copy, sampled back bilinearly: a cheap wide glow source.
std::vector<Rgb> softCopy(const Canvas &canvas, int factor)
{
    const int sw = std::max(1, canvas.width / factor), sh = std::max(1, canvas.height / factor);
    Canvas small(sw, sh);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            small.at(x, y) = canvas.at(std::min(canvas.width - 1, x * factor + factor / 2),
                                       std::min(canvas.height - 1, y * factor + factor / 2));
    for (int pass = 0; pass < 3; ++pass) {
        Canvas next = small;
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                Rgb sum;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum = sum + small.at(std::clamp(x + dx, 0, sw - 1), std::clamp(y + dy, 0, sh - 1));
                next.at(x, y) = sum * (1.f / 9.f);
            }
        small = std::move(next);
    }
    std::vector<Rgb> out(canvas.pixels.size());
    for (int y = 0; y < canvas.height; ++y) {
        const float fy = std::clamp((float(y) + 0.5f) / float(factor) - 0.5f, 0.f, float(sh - 1));
        const int y0 = int(fy), y1 = std::min(sh - 1, y0 + 1);
        for (int x = 0; x < canvas.width; ++x) {
            const float fx = std::clamp((float(x) + 0.5f) / float(factor) - 0.5f, 0.f, float(sw - 1));
            const int x0 = int(fx), x1 = std::min(sw - 1, x0 + 1);
            const Rgb top = Rgb::mix(small.at(x0, y0), small.at(x1, y0), fx - float(x0));
            const Rgb bottom = Rgb::mix(small.at(x0, y1), small.at(x1, y1), fx - float(x0));
            out[size_t(y) * size_t(canvas.width) + size_t(x)] = Rgb::mix(top, bottom, fy - float(y0));
        }
    }
    return out;
}

float vignette(const Canvas &canvas, int x, int y)
{
    const float dx = (float(x) / float(canvas.width) - 0.5f) * 2.f, dy = (float(y) / float(canvas.height) - 0.5f) * 2.f;
    return dx * dx + dy * dy;
}

// Dramatic light: bloom, teal shadows and warm highlights, a dark vignette, fine grain.
void applyCinematic(Canvas &canvas, const ValueNoise &noise)
{
    const std::vector<Rgb> glow = softCopy(canvas, 8);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            Rgb &pixel = canvas.at(x, y);
            const Rgb soft = glow[size_t(y) * size_t(canvas.width) + size_t(x)];
            pixel = pixel + soft * (0.6f * smoothstep(0.45f, 0.9f, soft.luma()));
            const float l = pixel.luma();
            pixel = pixel + Rgb::mix(Rgb{-0.06f, 0.02f, 0.07f}, Rgb{0.08f, 0.03f, -0.06f}, smoothstep(0.2f, 0.7f, l));
            pixel = pixel * (1.f - 0.55f * smoothstep(0.3f, 2.f, vignette(canvas, x, y)));
            pixel = pixel + Rgb{1, 1, 1} * ((noise.at(float(x) * 0.93f, float(y) * 0.93f) - 0.5f) * 0.05f);
        }
}

// Cel shading: flat tone bands per pixel brightness, strong colour, ink lines on edges.
void applyAnime(Canvas &canvas)
{
    std::vector<float> luma(canvas.pixels.size());
    for (size_t i = 0; i < luma.size(); ++i)
        luma[i] = canvas.pixels[i].luma();
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            Rgb &pixel = canvas.at(x, y);
            const float l = std::max(0.02f, luma[size_t(y) * size_t(canvas.width) + size_t(x)]);
            const float banded = (std::floor(l * 4.f) + 0.5f) / 4.f;
            const Rgb grey{l, l, l};
            pixel = Rgb::mix(grey, pixel, 1.45f) * (0.25f + 0.85f * banded / l * 0.9f);
            const int xl = std::max(0, x - 1), xr = std::min(canvas.width - 1, x + 1);
            const int yu = std::max(0, y - 1), yd = std::min(canvas.height - 1, y + 1);
            const float gx = luma[size_t(y) * size_t(canvas.width) + size_t(xr)] - luma[size_t(y) * size_t(canvas.width) + size_t(xl)];
            const float gy = luma[size_t(yd) * size_t(canvas.width) + size_t(x)] - luma[size_t(yu) * size_t(canvas.width) + size_t(x)];
            const float edge = smoothstep(0.06f, 0.14f, std::sqrt(gx * gx + gy * gy));
            pixel = Rgb::mix(pixel, Rgb{0.08f, 0.06f, 0.12f}, edge * 0.85f);
            pixel = Rgb::mix(pixel, Rgb{1, 1, 1}, 0.06f); // a paper-light lift
        }
}

// Clay-like relief lit from the upper left, and glossy spheres resting in the foreground.
void applyRendered(Canvas &canvas, const Palette &palette, Random &random)
{
    const std::vector<Rgb> soft = softCopy(canvas, 2);
    auto height = [&](int x, int y) {
        x = std::clamp(x, 0, canvas.width - 1);
        y = std::clamp(y, 0, canvas.height - 1);
        return soft[size_t(y) * size_t(canvas.width) + size_t(x)].luma();
    };
    const float u = canvas.unit(), relief = u / 40.f;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const float nx = (height(x - 2, y) - height(x + 2, y)) * relief, ny = (height(x, y - 2) - height(x, y + 2)) * relief;
            const float length = std::sqrt(nx * nx + ny * ny + 1.f);
            const float light = (nx * -0.5f + ny * -0.5f + 0.7f) / length;
            const float specular = std::pow(clamp01(light), 24.f);
            Rgb &pixel = canvas.at(x, y);
            pixel = pixel * (0.55f + 0.6f * light) + Rgb{1, 1, 1} * (specular * 0.35f);
        }
    const int spheres = 2 + random.below(3);
    for (int i = 0; i < spheres; ++i) {
        const float r = u * random.range(0.06f, 0.16f);
        const float cx = random.range(0.15f, 0.85f) * float(canvas.width);
        const float cy = float(canvas.height) - r * random.range(1.1f, 2.5f);
        const Rgb colour = i % 2 ? palette.accent : Rgb::mix(palette.far, palette.skyHorizon, 0.5f);
        for (int y = std::max(0, int(cy - r)); y < std::min(canvas.height, int(cy + r * 1.4f)); ++y)
            for (int x = std::max(0, int(cx - r * 1.5f)); x < std::min(canvas.width, int(cx + r * 1.5f)); ++x) {
                const float dx = (float(x) - cx) / r, dy = (float(y) - cy) / r, d2 = dx * dx + dy * dy;
                Rgb &pixel = canvas.at(x, y);
                const float sdx = (float(x) - cx - r * 0.3f) / (r * 1.3f), sdy = (float(y) - cy - r * 0.95f) / (r * 0.25f);
                pixel = pixel * (1.f - 0.45f * smoothstep(1.f, 0.f, sdx * sdx + sdy * sdy)); // contact shadow
                if (d2 >= 1.f)
                    continue;
                const float dz = std::sqrt(1.f - d2);
                const float diffuse = clamp01(-0.45f * dx - 0.55f * dy + 0.7f * dz);
                const float hx = -0.45f, hy = -0.55f, hz = 1.7f, hl = std::sqrt(hx * hx + hy * hy + hz * hz);
                const float specular = std::pow(clamp01((dx * hx + dy * hy + dz * hz) / hl), 60.f);
                const float fresnel = std::pow(1.f - dz, 3.f);
                const Rgb shaded = colour * (0.15f + 0.85f * diffuse) + Rgb{1, 1, 1} * (specular + 0.25f * fresnel);
                pixel = Rgb::mix(pixel, shaded, clamp01((1.f - d2) * r * 0.5f));
            }
    }
}

void applyPainterly(Canvas &canvas)
{
    const std::vector<Rgb> glow = softCopy(canvas, 4);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            Rgb &pixel = canvas.at(x, y);
            pixel = Rgb::mix(pixel, glow[size_t(y) * size_t(canvas.width) + size_t(x)], 0.18f);
            pixel = pixel * (1.f - 0.2f * smoothstep(0.5f, 2.f, vignette(canvas, x, y)));
        }
}

uint64_t hashText(const QString &text, uint64_t start)
{
    uint64_t h = start;
    for (QChar c : text)
        h = Procedural::mix64(h ^ c.unicode());
    return h;
}
} // namespace

QImage generatePicture(const PictureRequest &request)
{
    const int width = std::clamp(request.width, 1, 4096), height = std::clamp(request.height, 1, 4096);
    const PromptStyle style = analysePrompt(request.prompt, request.negativePrompt);
    const Look look = lookFor(request.modelName);
    const uint64_t variation = Procedural::mix64(uint64_t(request.seed) ^ style.hash) ^ hashText(request.modelName, 0x3d);
    Random random(variation);
    const ValueNoise noise(variation ^ 0x6e6f697365ULL);
    const int octaves = std::clamp(1 + request.steps / 6, 2, 7);

    Canvas canvas(width, height);
    SceneContext context{style, noise, random, octaves};
    paintScene(canvas, context);

    switch (look) {
    case Look::Painterly: applyPainterly(canvas); break;
    case Look::Cinematic: applyCinematic(canvas, noise); break;
    case Look::Anime: applyAnime(canvas); break;
    case Look::Rendered: applyRendered(canvas, style.palette, random); break;
    }

    // Guidance scale: how hard colours push away from grey and from the middle tone.
    const float contrast = std::clamp(0.7f + 0.045f * float(request.scale), 0.6f, 1.8f);
    const float saturation = std::clamp(0.8f + 0.03f * float(request.scale), 0.7f, 1.5f);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            Rgb pixel = canvas.at(x, y);
            const float l = pixel.luma();
            pixel = Rgb::mix(Rgb{l, l, l}, pixel, saturation);
            pixel = (pixel - Rgb{0.5f, 0.5f, 0.5f}) * contrast + Rgb{0.5f, 0.5f, 0.5f};
            line[x] = qRgb(int(clamp01(pixel.r) * 255.f + 0.5f), int(clamp01(pixel.g) * 255.f + 0.5f),
                           int(clamp01(pixel.b) * 255.f + 0.5f));
        }
    }
    return image;
}
