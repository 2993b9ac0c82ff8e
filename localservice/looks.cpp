// The looks applied to a painted stage: the four models' own, and those that a theme's words name.
#include "looks.h"

#include <opencv2/imgproc.hpp>

using Procedural::Random;
using Procedural::ValueNoise;

namespace
{
// Box blur of a downsampled copy, sampled back bilinearly: a cheap wide glow source.
std::vector<Rgb> softCopy(const Canvas &canvas, int factor)
{
    // Example: 1000x600 at factor 8 gives a 125x75 small canvas; each side is at least 1.
    const int sw = std::max(1, canvas.width / factor), sh = std::max(1, canvas.height / factor);
    Canvas small(sw, sh);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            small.at(x, y) = canvas.at(std::min(canvas.width - 1, x * factor + factor / 2),
                                       std::min(canvas.height - 1, y * factor + factor / 2));
    // Three 3x3 box passes approximate a Gaussian. Each pass writes into a copy so it reads only
    // the previous pass's values, and edges repeat their border pixel.
    for (int pass = 0; pass < 3; ++pass) {
        Canvas next = small;
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                Rgb sum;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum = sum + small.at(std::clamp(x + dx, 0, sw - 1),
                                             std::clamp(y + dy, 0, sh - 1));
                next.at(x, y) = sum * (1.f / 9.f);
            }
        small = std::move(next);
    }
    std::vector<Rgb> out(canvas.pixels.size());
    for (int y = 0; y < canvas.height; ++y) {
        // This maps the pixel centre into small-canvas coordinates. At factor 8, y = 20 gives
        // 20.5/8 − 0.5 = 2.0625, so rows 2 and 3 are blended with weight 0.0625. Clamping holds
        // the border rows at the edges.
        const float fy = std::clamp((float(y) + 0.5f) / float(factor) - 0.5f, 0.f, float(sh - 1));
        const int y0 = int(fy), y1 = std::min(sh - 1, y0 + 1);
        for (int x = 0; x < canvas.width; ++x) {
            const float fx =
                std::clamp((float(x) + 0.5f) / float(factor) - 0.5f, 0.f, float(sw - 1));
            const int x0 = int(fx), x1 = std::min(sw - 1, x0 + 1);
            const Rgb top = Rgb::mix(small.at(x0, y0), small.at(x1, y0), fx - float(x0));
            const Rgb bottom = Rgb::mix(small.at(x0, y1), small.at(x1, y1), fx - float(x0));
            out[size_t(y) * size_t(canvas.width) + size_t(x)] =
                Rgb::mix(top, bottom, fy - float(y0));
        }
    }
    return out;
}

float vignette(const Canvas &canvas, int x, int y)
{
    // dx and dy run from −1 to 1 across the canvas, so the result is 0 at the centre and 2 at the
    // top-left corner.
    const float dx = (float(x) / float(canvas.width) - 0.5f) * 2.f,
                dy = (float(y) / float(canvas.height) - 0.5f) * 2.f;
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
            // Bloom adds up to 60% of the glow, starting where the glow's luma passes 0.45 and
            // reaching full strength at 0.9.
            pixel = pixel + soft * (0.6f * smoothstep(0.45f, 0.9f, soft.luma()));
            const float l = pixel.luma();
            // Dark pixels lose red and gain blue; bright ones gain red and lose blue. The mix runs
            // on luma from 0.2 to 0.7.
            pixel = pixel + Rgb::mix(Rgb{-0.06f, 0.02f, 0.07f}, Rgb{0.08f, 0.03f, -0.06f},
                                     smoothstep(0.2f, 0.7f, l));
            // At a corner the vignette measure is 2, which takes the full 55%, so brightness drops
            // to 45%.
            pixel = pixel * (1.f - 0.55f * smoothstep(0.3f, 2.f, vignette(canvas, x, y)));
            // Grain is centred on zero, so it adds at most ±0.025 to every channel.
            pixel = pixel +
                    Rgb{1, 1, 1} * ((noise.at(float(x) * 0.93f, float(y) * 0.93f) - 0.5f) * 0.05f);
        }
}

// Cel shading: flat tone bands per pixel brightness, strong colour, ink lines on edges.
void applyAnime(Canvas &canvas)
{
    // Luma is taken before the loop rewrites pixels, so the edge test below reads the original
    // picture, not the already-banded one.
    std::vector<float> luma(canvas.pixels.size());
    for (size_t i = 0; i < luma.size(); ++i)
        luma[i] = canvas.pixels[i].luma();
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            Rgb &pixel = canvas.at(x, y);
            // The floor of 0.02 keeps banded / l finite on black pixels.
            const float l = std::max(0.02f, luma[size_t(y) * size_t(canvas.width) + size_t(x)]);
            // This quantises luma to four bands at their centres: l = 0.6 gives floor(2.4) = 2, so
            // 2.5/4 = 0.625.
            const float banded = (std::floor(l * 4.f) + 0.5f) / 4.f;
            const Rgb grey{l, l, l};
            // A mix factor of 1.45 extrapolates past the pixel, away from grey, which raises
            // saturation. For l = 0.6 the gain is 0.25 + 0.765·0.625/0.6 ≈ 1.047.
            pixel = Rgb::mix(grey, pixel, 1.45f) * (0.25f + 0.85f * banded / l * 0.9f);
            const int xl = std::max(0, x - 1), xr = std::min(canvas.width - 1, x + 1);
            const int yu = std::max(0, y - 1), yd = std::min(canvas.height - 1, y + 1);
            const float gx = luma[size_t(y) * size_t(canvas.width) + size_t(xr)] -
                             luma[size_t(y) * size_t(canvas.width) + size_t(xl)];
            const float gy = luma[size_t(yd) * size_t(canvas.width) + size_t(x)] -
                             luma[size_t(yu) * size_t(canvas.width) + size_t(x)];
            // Central differences two pixels apart; a gradient magnitude of 0.14 or more draws a
            // full ink line.
            const float edge = smoothstep(0.06f, 0.14f, std::sqrt(gx * gx + gy * gy));
            pixel = Rgb::mix(pixel, Rgb{0.08f, 0.06f, 0.12f}, edge * 0.85f);
            pixel = Rgb::mix(pixel, Rgb{1, 1, 1}, 0.06f); // a paper-light lift
        }
}

// Clay-like relief lit from the upper left, and glossy spheres resting in the foreground.
void applyRendered(Canvas &canvas, const Palette &palette, Random &random)
{
    // The half-scale soft copy serves as a height map; the lambda clamps lookups so that x ± 2
    // stays inside the canvas.
    const std::vector<Rgb> soft = softCopy(canvas, 2);
    auto height = [&](int x, int y) {
        x = std::clamp(x, 0, canvas.width - 1);
        y = std::clamp(y, 0, canvas.height - 1);
        return soft[size_t(y) * size_t(canvas.width) + size_t(x)].luma();
    };
    const float u = canvas.unit(), relief = u / 40.f;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            // The normal's slope comes from height differences four pixels apart, scaled by
            // relief, which grows with canvas.unit().
            const float nx = (height(x - 2, y) - height(x + 2, y)) * relief,
                        ny = (height(x, y - 2) - height(x, y + 2)) * relief;
            const float length = std::sqrt(nx * nx + ny * ny + 1.f);
            // This is the dot product with a light from the upper left over the normal's length. A
            // flat area gives 0.7, which scales the pixel by 0.97.
            const float light = (nx * -0.5f + ny * -0.5f + 0.7f) / length;
            const float specular = std::pow(clamp01(light), 24.f);
            Rgb &pixel = canvas.at(x, y);
            pixel = pixel * (0.55f + 0.6f * light) + Rgb{1, 1, 1} * (specular * 0.35f);
        }
    const int spheres = 2 + random.below(3);
    for (int i = 0; i < spheres; ++i) {
        const float r = u * random.range(0.06f, 0.16f);
        const float cx = random.range(0.15f, 0.85f) * float(canvas.width);
        // The centre sits 1.1r to 2.5r above the bottom edge, so spheres rest in the foreground.
        const float cy = float(canvas.height) - r * random.range(1.1f, 2.5f);
        const Rgb colour = i % 2 ? palette.accent : Rgb::mix(palette.far, palette.skyHorizon, 0.5f);
        // The box reaches 1.4r below the centre and 1.5r to each side so that it also covers the
        // contact shadow.
        for (int y = std::max(0, int(cy - r)); y < std::min(canvas.height, int(cy + r * 1.4f)); ++y)
            for (int x = std::max(0, int(cx - r * 1.5f));
                 x < std::min(canvas.width, int(cx + r * 1.5f)); ++x) {
                const float dx = (float(x) - cx) / r, dy = (float(y) - cy) / r,
                            d2 = dx * dx + dy * dy;
                Rgb &pixel = canvas.at(x, y);
                // The shadow's distance measure is an ellipse centred 0.3r right of and 0.95r
                // below the sphere's centre, scaled by 1.3r across and 0.25r down.
                const float sdx = (float(x) - cx - r * 0.3f) / (r * 1.3f),
                            sdy = (float(y) - cy - r * 0.95f) / (r * 0.25f);
                pixel = pixel * (1.f - 0.45f * smoothstep(1.f, 0.f,
                                                          sdx * sdx + sdy * sdy)); // contact shadow
                // Outside the unit disc only the shadow is applied.
                if (d2 >= 1.f)
                    continue;
                // dz is the height of the unit sphere's surface above this pixel, which gives the
                // surface normal (dx, dy, dz).
                const float dz = std::sqrt(1.f - d2);
                const float diffuse = clamp01(-0.45f * dx - 0.55f * dy + 0.7f * dz);
                const float hx = -0.45f, hy = -0.55f, hz = 1.7f,
                            hl = std::sqrt(hx * hx + hy * hy + hz * hz);
                // A fixed half-vector with exponent 60 makes a small, tight highlight.
                const float specular = std::pow(clamp01((dx * hx + dy * hy + dz * hz) / hl), 60.f);
                // The rim term grows toward the silhouette, where dz approaches 0.
                const float fresnel = std::pow(1.f - dz, 3.f);
                const Rgb shaded = colour * (0.15f + 0.85f * diffuse) +
                                   Rgb{1, 1, 1} * (specular + 0.25f * fresnel);
                // The blend weight fades the sphere's edge. For r = 20 it is fully opaque once 1 −
                // d2 reaches 0.1.
                pixel = Rgb::mix(pixel, shaded, clamp01((1.f - d2) * r * 0.5f));
            }
    }
}

void applyPainterly(Canvas &canvas)
{
    // Adds 18% of a quarter-scale blur for softness, plus a vignette of at most 20% at the
    // corners.
    const std::vector<Rgb> glow = softCopy(canvas, 4);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            Rgb &pixel = canvas.at(x, y);
            pixel = Rgb::mix(pixel, glow[size_t(y) * size_t(canvas.width) + size_t(x)], 0.18f);
            pixel = pixel * (1.f - 0.2f * smoothstep(0.5f, 2.f, vignette(canvas, x, y)));
        }
}

Canvas toCanvas(const cv::Mat &image)
{
    Canvas canvas(image.cols, image.rows);
    cv::Mat view = floatView(canvas);
    // Bytes are scaled to 0..1 floats in the canvas.
    image.convertTo(view, CV_32FC3, 1.0 / 255.0);
    return canvas;
}

void fromCanvas(Canvas &canvas, cv::Mat &image)
{
    // Floats are scaled back to bytes; convertTo saturates anything outside 0..1.
    floatView(canvas).convertTo(image, CV_8UC3, 255.0);
}

cv::Vec3f rgbAt(const cv::Mat &image, int x, int y)
{
    // Channels keep the matrix's stored order, each divided by 255.
    const cv::Vec3b p = image.at<cv::Vec3b>(y, x);
    return {float(p[0]) / 255.f, float(p[1]) / 255.f, float(p[2]) / 255.f};
}

// Applies f(colour, x, y) -> colour to every pixel, in floats.
template<typename F> void eachPixel(cv::Mat &image, F f)
{
    for (int y = 0; y < image.rows; ++y) {
        auto *row = image.ptr<cv::Vec3b>(y);
        for (int x = 0; x < image.cols; ++x) {
            const Rgb in{float(row[x][0]) / 255.f, float(row[x][1]) / 255.f,
                         float(row[x][2]) / 255.f};
            const cv::Scalar out = Pen::scalar(f(in, x, y));
            // Adding 0.5 makes the truncating cast round to the nearest byte.
            row[x] = cv::Vec3b(uchar(out[0] + 0.5), uchar(out[1] + 0.5), uchar(out[2] + 0.5));
        }
    }
}

cv::Mat softGlow(const cv::Mat &image, float sigma)
{
    cv::Mat small, glow;
    // Blurring a quarter-size copy is cheaper; sigma is divided by 4 to match, with a minimum of
    // 1.
    cv::resize(image, small, cv::Size(std::max(1, image.cols / 4), std::max(1, image.rows / 4)), 0,
               0, cv::INTER_AREA);
    cv::GaussianBlur(small, small, cv::Size(0, 0), std::max(1.f, sigma / 4.f));
    cv::resize(small, glow, image.size(), 0, 0, cv::INTER_LINEAR);
    return glow;
}

cv::Mat outlines(const cv::Mat &image, const cv::Mat &subjects, int thickness)
{
    cv::Mat grey, edges, outline;
    cv::cvtColor(image, grey, cv::COLOR_RGB2GRAY);
    // Canny's edges and the outline of the subject mask (its morphological gradient) are merged
    // with max, then widened when thickness is above 1.
    cv::Canny(grey, edges, 60, 150);
    cv::morphologyEx(subjects, outline, cv::MORPH_GRADIENT,
                     cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    cv::max(edges, outline, edges);
    if (thickness > 1)
        cv::dilate(edges, edges,
                   cv::getStructuringElement(cv::MORPH_ELLIPSE, {thickness, thickness}));
    return edges;
}

// A natural photograph: the background out of focus behind a sharp subject, true colours, grain.
void applyPhoto(LookContext &c)
{
    cv::Mat &image = c.stage.image;
    const float u = float(std::min(image.cols, image.rows));
    cv::Mat blurred, focus;
    // The background blur's sigma scales with the short side: 600 pixels give sigma 4.
    cv::GaussianBlur(image, blurred, cv::Size(0, 0), double(u) / 150.0);
    // Softening the subject mask makes the change from sharp to blurred gradual: 255 keeps the
    // pixel and 0 takes the blurred one.
    cv::GaussianBlur(c.stage.subjects, focus, cv::Size(0, 0), 2.0);
    // With no subject the blur is skipped entirely rather than blurring the whole picture.
    const bool anySubject = cv::countNonZero(c.stage.subjects) > 0;
    const ValueNoise &noise = c.scene.noise;
    eachPixel(image, [&](Rgb pixel, int x, int y) {
        if (anySubject) {
            const cv::Vec3f b = rgbAt(blurred, x, y);
            pixel = Rgb::mix({b[0], b[1], b[2]}, pixel, float(focus.at<uchar>(y, x)) / 255.f);
        }
        const float l = pixel.luma();
        // Keeps 88% of the saturation and then tints slightly warm.
        pixel = Rgb::mix({l, l, l}, pixel, 0.88f) * Rgb{1.03f, 1.f, 0.96f};
        const float dx = float(x) / float(image.cols) - 0.5f,
                    dy = float(y) / float(image.rows) - 0.5f;
        // The corners lose 0.5·0.5 = 25% of their brightness.
        pixel = pixel * (1.f - 0.5f * (dx * dx + dy * dy));
        return pixel + Rgb{1, 1, 1} * ((noise.at(float(x) * 1.7f, float(y) * 1.7f) - 0.5f) * 0.05f);
    });
}

// A comic panel: bold black outlines, flat vivid colours, halftone dots in the shade.
void applyComic(LookContext &c)
{
    cv::Mat &image = c.stage.image;
    const float u = float(std::min(image.cols, image.rows));
    // Flattening textures first keeps the outlines to real shapes.
    cv::medianBlur(image, image, 5);
    // Line thickness is u/170 and at least 2: a 1024-pixel short side gives 6.
    const cv::Mat lines = outlines(image, c.stage.subjects, std::max(2, int(u / 170.f)));
    const float period = std::max(4.f, u / 90.f);
    eachPixel(image, [&](Rgb pixel, int x, int y) {
        if (lines.at<uchar>(y, x))
            return Rgb{0.05f, 0.05f, 0.06f};
        const float l = pixel.luma();
        pixel = Rgb::mix({l, l, l}, pixel, 1.5f);
        // Each channel is rounded to one of four levels: 0, 1/3, 2/3 or 1.
        pixel = {std::round(clamp01(pixel.r) * 3.f) / 3.f, std::round(clamp01(pixel.g) * 3.f) / 3.f,
                 std::round(clamp01(pixel.b) * 3.f) / 3.f};
        // Dots on a grid turned 45 degrees, larger where the picture is darker.
        const float a = (float(x) + float(y)) / period, b = (float(x) - float(y)) / period;
        // da and db are offsets from the nearest grid point, each in −0.5..0.5.
        const float da = a - std::round(a), db = b - std::round(b);
        // Luma is taken before the saturation boost. At l = 0.85 or above there is no dot; l =
        // 0.35 gives a radius of 0.5·√0.5 ≈ 0.35.
        const float radius = 0.5f * std::sqrt(clamp01(0.85f - l));
        return da * da + db * db < radius * radius ? pixel * 0.55f
                                                   : Rgb::mix(pixel, {1, 1, 1}, 0.08f);
    });
}

// Epic fantasy: the cinematic grade, shafts of light from above, and drifting magic sparks.
void applyFantasy(LookContext &c)
{
    cv::Mat &image = c.stage.image;
    const float w = float(image.cols), h = float(image.rows), u = std::min(w, h);
    const ValueNoise &noise = c.scene.noise;
    const Palette &p = c.scene.style.palette;
    // The light source sits above the top edge, 70% of the way across.
    const float sx = w * 0.7f, sy = -h * 0.1f;
    eachPixel(image, [&](Rgb pixel, int x, int y) {
        const float angle = std::atan2(float(y) - sy, float(x) - sx);
        const float rays =
            smoothstep(0.55f, 0.85f, noise.at(angle * 18.f, 7.f)) * (1.f - float(y) / h);
        const float l = pixel.luma();
        pixel = pixel + Rgb::mix(Rgb{-0.03f, -0.04f, 0.06f}, Rgb{0.08f, 0.04f, -0.05f},
                                 smoothstep(0.25f, 0.7f, l));
        return pixel + Rgb::mix(p.accent, Rgb{1.f, 0.9f, 0.6f}, 0.5f) * (rays * 0.35f);
    });
    Random &random = c.scene.random;
    // Each of the 90 sparks is a filled dot with a cross three radii long.
    for (int i = 0; i < 90; ++i) {
        const cv::Point at(int(random.unit() * w), int(random.unit() * h));
        const int r = std::max(1, int(u / 400.f * random.range(1.f, 3.f)));
        const cv::Scalar colour =
            random.below(2) ? cv::Scalar(255, 230, 150) : cv::Scalar(220, 180, 255);
        cv::circle(image, at, r, colour, cv::FILLED, cv::LINE_AA);
        cv::line(image, at - cv::Point(r * 3, 0), at + cv::Point(r * 3, 0), colour, 1, cv::LINE_AA);
        cv::line(image, at - cv::Point(0, r * 3), at + cv::Point(0, r * 3), colour, 1, cv::LINE_AA);
    }
    cv::Mat glow = softGlow(image, u / 30.f);
    // The weights sum to 1.1, so the glow also brightens the picture; the 8-bit result saturates.
    cv::addWeighted(image, 0.8, glow, 0.3, 0, image);
}

// Cyberpunk: magenta and cyan light over deep violet shadows, bloom, scan lines.
void applyCyberpunk(LookContext &c)
{
    cv::Mat &image = c.stage.image;
    const float u = float(std::min(image.cols, image.rows));
    const cv::Mat glow = softGlow(image, u / 25.f);
    eachPixel(image, [&](Rgb pixel, int x, int y) {
        const float l = pixel.luma();
        // A two-part ramp: luma 0 to 0.5 goes from deep violet to magenta, and 0.5 to 1 goes on to
        // cyan. l = 0.25 lands halfway between violet and magenta.
        const Rgb tone = l < 0.5f
                             ? Rgb::mix({0.05f, 0.02f, 0.16f}, {0.85f, 0.15f, 0.7f}, l * 2.f)
                             : Rgb::mix({0.85f, 0.15f, 0.7f}, {0.35f, 1.f, 1.f}, (l - 0.5f) * 2.f);
        pixel = Rgb::mix(pixel, tone, 0.6f);
        const cv::Vec3f g = rgbAt(glow, x, y);
        const Rgb bloom{g[0], g[1], g[2]};
        pixel = pixel + bloom * (0.5f * smoothstep(0.35f, 0.8f, bloom.luma()));
        // Every third row is darkened by 12% to draw the scan lines.
        return y % 3 == 0 ? pixel * 0.88f : pixel;
    });
}

void gear(cv::Mat &image, cv::Point2f centre, float radius, float turn, Rgb metal)
{
    std::vector<cv::Point> outline;
    // Tooth count depends on the radius: radius 100 gives 10 + 100 % 6 = 14 teeth.
    const int teeth = 10 + int(radius) % 6;
    for (int i = 0; i < teeth * 4; ++i) {
        const float a = turn + float(i) * float(CV_PI) * 2.f / float(teeth * 4);
        // Four points per tooth, two at the full radius and two at 82%, give square teeth.
        const float r = (i % 4 < 2) ? radius : radius * 0.82f;
        // Coordinates are scaled by 16 and drawn with shift 4, which gives sub-pixel precision.
        outline.emplace_back(int((centre.x + std::cos(a) * r) * 16),
                             int((centre.y + std::sin(a) * r) * 16));
    }
    const cv::Scalar dark(40, 25, 12);
    cv::fillPoly(image, std::vector<std::vector<cv::Point>>{outline}, Pen::scalar(metal),
                 cv::LINE_AA, 4);
    cv::polylines(image, std::vector<std::vector<cv::Point>>{outline}, true, dark, 2, cv::LINE_AA,
                  4);
    cv::circle(image, centre, int(radius * 0.6f), Pen::scalar(metal * 0.75f), cv::FILLED,
               cv::LINE_AA);
    for (int i = 0; i < 4; ++i) {
        const float a = turn + float(i) * float(CV_PI) / 2.f;
        cv::line(image, centre, centre + cv::Point2f(std::cos(a), std::sin(a)) * radius * 0.6f,
                 Pen::scalar(metal), std::max(2, int(radius / 8)), cv::LINE_AA);
    }
    cv::circle(image, centre, int(radius * 0.15f), dark, cv::FILLED, cv::LINE_AA);
}

// Steampunk: brass and sepia tones, warm lamplight, and gears turning in the corners.
void applySteampunk(LookContext &c)
{
    cv::Mat &image = c.stage.image;
    const float w = float(image.cols), h = float(image.rows), u = std::min(w, h);
    eachPixel(image, [&](Rgb pixel, int x, int y) {
        const float l = pixel.luma();
        const Rgb tone =
            l < 0.5f ? Rgb::mix({0.12f, 0.07f, 0.03f}, {0.72f, 0.5f, 0.22f}, l * 2.f)
                     : Rgb::mix({0.72f, 0.5f, 0.22f}, {1.f, 0.93f, 0.75f}, (l - 0.5f) * 2.f);
        const float dx = float(x) / w - 0.5f, dy = float(y) / h - 0.5f;
        return Rgb::mix(pixel, tone, 0.75f) * (1.05f - 0.8f * (dx * dx + dy * dy));
    });
    Random &random = c.scene.random;
    const Rgb brass{0.78f, 0.58f, 0.25f}, copper{0.72f, 0.4f, 0.22f};
    // Gears centred on a corner show only the part inside the picture; random.unit() sets each
    // gear's rotation.
    gear(image, {0, 0}, u * 0.2f, random.unit(), brass);
    gear(image, {u * 0.2f, u * 0.12f}, u * 0.09f, random.unit(), copper);
    gear(image, {w, h}, u * 0.22f, random.unit(), brass);
    gear(image, {w - u * 0.22f, h - u * 0.05f}, u * 0.08f, random.unit(), copper);
    gear(image, {w, 0}, u * 0.12f, random.unit(), copper);
}

// A dreamscape: pastel light, a soft bloom, and islands of rock floating in the sky.
void applyDreamscape(LookContext &c)
{
    cv::Mat &image = c.stage.image;
    const float w = float(image.cols), h = float(image.rows), u = std::min(w, h);
    Random &random = c.scene.random;
    for (int i = 0; i < 4; ++i) {
        // The four rocks sit near 12%, 37%, 62% and 87% of the width, each jittered by up to 5%.
        const float x = w * (0.12f + 0.25f * float(i) + random.range(-0.05f, 0.05f)),
                    y = h * random.range(0.12f, 0.4f);
        const float r = u * random.range(0.05f, 0.09f);
        // A quadrilateral hangs below the line y as the rock, with an ellipse drawn on top and a
        // ring drawn above it to the right.
        const std::vector<cv::Point> rock{{int(x - r), int(y)},
                                          {int(x + r), int(y)},
                                          {int(x + r * 0.3f), int(y + r * 1.4f)},
                                          {int(x - r * 0.2f), int(y + r * 1.1f)}};
        cv::fillPoly(image, std::vector<std::vector<cv::Point>>{rock}, cv::Scalar(150, 110, 130),
                     cv::LINE_AA);
        cv::ellipse(image, cv::Point(int(x), int(y)), cv::Size(int(r), std::max(1, int(r * 0.25f))),
                    0, 0, 360, cv::Scalar(150, 210, 170), cv::FILLED, cv::LINE_AA);
        cv::circle(image, cv::Point(int(x + r * 1.6f), int(y - r * 1.2f)), int(r * 0.35f),
                   cv::Scalar(250, 220, 240), 2, cv::LINE_AA);
    }
    const cv::Mat glow = softGlow(image, u / 20.f);
    eachPixel(image, [&](Rgb pixel, int x, int y) {
        const cv::Vec3f g = rgbAt(glow, x, y);
        pixel = Rgb::mix(pixel, {g[0], g[1], g[2]}, 0.35f);
        // Washes 30% toward a pale pink, then adds a slight violet lift.
        return Rgb::mix(pixel, Rgb{1.f, 0.88f, 0.96f}, 0.3f) + Rgb{0.02f, 0.f, 0.05f};
    });
}

// Claymation: soft rounded forms of plasticine under a warm light, with fingerprints in them.
void applyClay(LookContext &c)
{
    cv::Mat &image = c.stage.image;
    const float u = float(std::min(image.cols, image.rows));
    cv::Mat small, height;
    // Downsampling to a third, median-filtering and upsampling with cubic interpolation rounds the
    // forms off like modelled clay.
    cv::resize(image, small, cv::Size(std::max(1, image.cols / 3), std::max(1, image.rows / 3)), 0,
               0, cv::INTER_AREA);
    cv::medianBlur(small, small, 3);
    cv::resize(small, image, image.size(), 0, 0, cv::INTER_CUBIC);
    cv::cvtColor(image, height, cv::COLOR_RGB2GRAY);
    // The blurred grey picture serves as the height map for the lighting below.
    cv::GaussianBlur(height, height, cv::Size(0, 0), double(u) / 90.0);
    const ValueNoise &noise = c.scene.noise;
    const int step = std::max(1, int(u / 170.f));
    eachPixel(image, [&](Rgb pixel, int x, int y) {
        const int x0 = std::max(0, x - step), x1 = std::min(image.cols - 1, x + step),
                  y0 = std::max(0, y - step), y1 = std::min(image.rows - 1, y + step);
        const float nx = (float(height.at<uchar>(y, x0)) - float(height.at<uchar>(y, x1))) / 40.f;
        const float ny = (float(height.at<uchar>(y0, x)) - float(height.at<uchar>(y1, x))) / 40.f;
        // Slopes facing the upper left get more light; the result is clamped to 0..1.
        const float light = clamp01(0.75f + 0.6f * (nx * 0.6f + ny * 0.7f));
        const float prints =
            std::sin(noise.fbm(float(x) * 4.f / u, float(y) * 4.f / u, 2) * 90.f) * 0.018f;
        const float l = pixel.luma();
        pixel = Rgb::mix({l, l, l}, pixel, 1.2f) * (light + prints) * Rgb{1.06f, 1.f, 0.9f};
        return pixel;
    });
}
} // namespace

void applyLook(Look look, LookContext &c)
{
    switch (look) {
    case Look::Painting:
    case Look::Cinematic:
    case Look::Anime:
    // These four looks share the float Canvas path: convert the image, apply the look, then write
    // it back into the same matrix.
    case Look::Rendered: {
        // The median blur runs on the 8-bit image before conversion, which flattens the surfaces
        // the tone bands are drawn on.
        if (look == Look::Anime)
            cv::medianBlur(c.stage.image, c.stage.image, 5);
        Canvas canvas = toCanvas(c.stage.image);
        if (look == Look::Painting)
            applyPainterly(canvas);
        else if (look == Look::Cinematic)
            applyCinematic(canvas, c.scene.noise);
        else if (look == Look::Anime)
            applyAnime(canvas);
        else
            applyRendered(canvas, c.scene.style.palette, c.scene.random);
        fromCanvas(canvas, c.stage.image);
        break;
    }
    case Look::Sketch:
        Looks::sketch(c);
        break;
    case Look::Watercolour:
        Looks::watercolour(c);
        break;
    case Look::Oil:
        Looks::oil(c);
        break;
    case Look::Woodblock:
        Looks::woodblock(c);
        break;
    case Look::LowPoly:
        Looks::lowPoly(c);
        break;
    case Look::StainedGlass:
        Looks::stainedGlass(c);
        break;
    case Look::PixelArt:
        Looks::pixelArt(c);
        break;
    case Look::Comic:
        applyComic(c);
        break;
    case Look::Photo:
        applyPhoto(c);
        break;
    case Look::Fantasy:
        applyFantasy(c);
        break;
    case Look::Cyberpunk:
        applyCyberpunk(c);
        break;
    case Look::Steampunk:
        applySteampunk(c);
        break;
    case Look::Dreamscape:
        applyDreamscape(c);
        break;
    case Look::Clay:
        applyClay(c);
        break;
    }
}
