// Looks that re-draw the picture: pen and hatching, washes, brush strokes, flat print colours,
// triangles, glass cells and pixels.
#include "looks.h"

#include <opencv2/imgproc.hpp>

#include <array>

namespace
{
// The images are RGB, so COLOR_RGB2GRAY gives correct brightness weights.
cv::Mat greyOf(const cv::Mat &image)
{
    cv::Mat grey;
    cv::cvtColor(image, grey, cv::COLOR_RGB2GRAY);
    return grey;
}

// The shorter side in pixels. Every look scales its blur radii, spacings and line widths by it, so
// a look keeps its character at any size.
float unitOf(const cv::Mat &image)
{
    return float(std::min(image.cols, image.rows));
}

cv::Vec3b vec(Rgb c)
{
    // The conversion goes through Pen::scalar, so the channel order is the same as the scene
    // painter's.
    const cv::Scalar s = Pen::scalar(c);
    return {uchar(s[0]), uchar(s[1]), uchar(s[2])};
}

// The palette entry nearest to a colour, by distance weighted as the eye weighs the channels.
int nearest(const cv::Vec3b &c, const std::vector<cv::Vec3b> &palette, int bias = 0)
{
    // The squared channel differences are weighted 3:4:2 for R, G and B. bias is added to every
    // channel of c first, which is how pixelArt dithers. Ties keep the earlier entry, and an empty
    // palette returns 0. For c = (100, 100, 100) and an entry (90, 100, 110), d = 300 + 0 + 200 =
    // 500.
    int best = 0, bestDistance = INT32_MAX;
    for (size_t i = 0; i < palette.size(); ++i) {
        const int dr = int(c[0]) + bias - palette[i][0], dg = int(c[1]) + bias - palette[i][1],
                  db = int(c[2]) + bias - palette[i][2];
        const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

std::vector<cv::Vec3b> paletteOf(std::initializer_list<unsigned> colours)
{
    std::vector<cv::Vec3b> palette;
    for (unsigned c : colours)
        palette.push_back(vec(Rgb::hex(c)));
    return palette;
}

// Seeds on a jittered grid, denser over the named subjects so that their outline survives.
std::vector<cv::Point2f> seeds(const cv::Mat &subjects, float spacing, Procedural::Random &random)
{
    std::vector<cv::Point2f> points;
    const float w = float(subjects.cols), h = float(subjects.rows);
    // The coarse grid has one point per spacing-sized cell, offset by random.unit()·spacing and
    // kept at most w − 1 or h − 1. With 640×480 and spacing 40 that makes 16 × 12 = 192 points.
    for (float y = 0; y < h; y += spacing)
        for (float x = 0; x < w; x += spacing)
            points.emplace_back(std::min(w - 1.f, x + random.unit() * spacing),
                                std::min(h - 1.f, y + random.unit() * spacing));
    const float fine = spacing * 0.5f;
    // The half-spacing grid adds points only where the subject mask is set, jittered by ±0.4 of a
    // fine step, so subject outlines get smaller cells.
    for (float y = fine / 2; y < h; y += fine)
        for (float x = fine / 2; x < w; x += fine)
            if (subjects.at<uchar>(int(y), int(x)))
                points.emplace_back(std::min(w - 1.f, x + random.range(-0.4f, 0.4f) * fine),
                                    std::min(h - 1.f, y + random.range(-0.4f, 0.4f) * fine));
    // The frame points are spaced by spacing / max(w, h) along t, giving four points per step, one
    // on each edge. With 640×480 and spacing 40 there are 16 steps and 64 points.
    for (float t = 0; t < 1.f;
         t += spacing / std::max(w, h)) { // the frame, so cells reach the edges
        points.emplace_back(t * (w - 1), 0.f);
        points.emplace_back(t * (w - 1), h - 1);
        points.emplace_back(0.f, t * (h - 1));
        points.emplace_back(w - 1, t * (h - 1));
    }
    // t stops short of 1, so the far corner is added here.
    points.emplace_back(w - 1, h - 1);
    return points;
}
} // namespace

namespace Looks
{
// Pen lines in one sepia ink on warm paper: contours, and cross-hatching that deepens with shade.
void sketch(LookContext &c)
{
    cv::Mat &image = c.stage.image;
    const float u = unitOf(image);
    cv::Mat grey = greyOf(image), soft, smooth, edges;
    // smooth drives the tone and the Canny edges, with a blur of at least 1 px. soft is a much
    // wider blur, and local compares each pixel with it.
    cv::GaussianBlur(grey, smooth, cv::Size(0, 0), std::max(1.0, double(u) / 150.0));
    cv::GaussianBlur(grey, soft, cv::Size(0, 0), double(u) / 40.0);
    cv::Canny(smooth, edges, 50, 130);
    cv::Mat outline;
    // The morphological gradient of the subject mask is a thin ring at its border. Merging it into
    // the edges means every named subject gets a contour even where Canny finds none.
    cv::morphologyEx(c.stage.subjects, outline, cv::MORPH_GRADIENT,
                     cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    cv::max(edges, outline, edges);
    // Lines are thickened only on pictures whose shorter side is at least 400 px.
    if (u >= 400)
        cv::dilate(edges, edges, cv::getStructuringElement(cv::MORPH_ELLIPSE, {2, 2}));
    const Rgb paper{0.95f, 0.88f, 0.77f}, ink{0.22f, 0.15f, 0.08f};
    // Hatch spacing narrows with detail: for u = 600 it is 10 px at detail 0 and 5 px at detail 1,
    // and never below 3.
    const float spacing = std::max(3.f, u / (60.f + 60.f * c.detail));
    const auto &noise = c.scene.noise;
    for (int y = 0; y < image.rows; ++y) {
        auto *row = image.ptr<cv::Vec3b>(y);
        for (int x = 0; x < image.cols; ++x) {
            const float tone = float(smooth.at<uchar>(y, x)) / 255.f;
            const float local = float(soft.at<uchar>(y, x)) / 255.f - tone; // darker than around it
            const float wobble = noise.at(float(x) * 0.04f, float(y) * 0.04f) * 3.f;
            auto hatch = [&](float along) {
                // A hatch line is drawn wherever the position modulo spacing is under 1.1 px.
                // Adding 1000·spacing keeps the fmod argument positive for the negative values
                // that x − y gives.
                return std::fmod(along + wobble + 1000.f * spacing, spacing) < 1.1f ? 1.f : 0.f;
            };
            float amount =
                std::max(float(edges.at<uchar>(y, x)) / 255.f, clamp01(local * 5.f) * 0.7f);
            // Darker tones add more directions. Below 0.72 there is one diagonal, below 0.48 the
            // crossing diagonal, and below 0.26 near-horizontal lines spaced spacing/1.4. A pixel
            // of tone 0.3 therefore gets two hatches.
            if (tone < 0.72f)
                amount = std::max(amount, 0.75f * hatch(float(x + y)));
            if (tone < 0.48f)
                amount = std::max(amount, 0.8f * hatch(float(x - y)));
            if (tone < 0.26f)
                amount = std::max(amount, 0.9f * hatch(float(y) * 1.4f));
            const float grain = 0.97f + 0.03f * noise.at(float(x) * 0.7f, float(y) * 0.7f);
            // amount moves each pixel from the grained paper toward the ink, so the result is
            // always a single-ink sepia.
            row[x] = vec(Rgb::mix(paper * grain, ink, amount));
        }
    }
}

// Washes that bleed into each other, pigment pooling at their edges, paper grain and an
// unpainted paper margin.
void watercolour(LookContext &c)
{
    cv::Mat &image = c.stage.image;
    const int w = image.cols, h = image.rows;
    const float u = unitOf(image);
    cv::Mat small, wash;
    // Shrinking to a quarter with area averaging, applying a median and enlarging cubically melts
    // small detail into flat washes.
    cv::resize(image, small, cv::Size(std::max(1, w / 4), std::max(1, h / 4)), 0, 0,
               cv::INTER_AREA);
    cv::medianBlur(small, small, 3);
    cv::resize(small, wash, image.size(), 0, 0, cv::INTER_CUBIC);
    // Bleeding: the washes wander a little, along low-frequency noise.
    const auto &noise = c.scene.noise;
    cv::Mat mapX(h, w, CV_32F), mapY(h, w, CV_32F);
    const int step = 4;
    // The offsets are computed on a grid four times coarser, with two extra cells in each
    // direction. fbm at frequency 6/u is centred by subtracting 0.5 and scaled by 0.04u. The Y
    // field samples 9 units further along x, so X and Y shifts differ.
    cv::Mat coarseX(h / step + 2, w / step + 2, CV_32F), coarseY(coarseX.size(), CV_32F);
    for (int y = 0; y < coarseX.rows; ++y)
        for (int x = 0; x < coarseX.cols; ++x) {
            coarseX.at<float>(y, x) =
                (noise.fbm(float(x * step) * 6.f / u, float(y * step) * 6.f / u, 3) - 0.5f) * u *
                0.04f;
            coarseY.at<float>(y, x) =
                (noise.fbm(float(x * step) * 6.f / u + 9.f, float(y * step) * 6.f / u, 3) - 0.5f) *
                u * 0.04f;
        }
    // Enlarging by step gives at least h + 8 − 3 rows: for h = 481, (120 + 2)·4 = 488. Every
    // pixel's lookup in the following loop is therefore in range.
    cv::resize(coarseX, coarseX, cv::Size(coarseX.cols * step, coarseX.rows * step), 0, 0,
               cv::INTER_LINEAR);
    cv::resize(coarseY, coarseY, coarseX.size(), 0, 0, cv::INTER_LINEAR);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            mapX.at<float>(y, x) = float(x) + coarseX.at<float>(y, x);
            mapY.at<float>(y, x) = float(y) + coarseY.at<float>(y, x);
        }
    cv::Mat bled;
    // BORDER_REFLECT makes shifts that reach past the edge read mirrored pixels instead of a fill
    // colour.
    cv::remap(wash, bled, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REFLECT);
    wash = bled;
    cv::Mat grey = greyOf(wash), blurred;
    cv::GaussianBlur(grey, blurred, cv::Size(0, 0), double(u) / 100.0);
    const Rgb paper{0.97f, 0.95f, 0.9f};
    for (int y = 0; y < h; ++y) {
        const auto *in = wash.ptr<cv::Vec3b>(y);
        auto *out = image.ptr<cv::Vec3b>(y);
        for (int x = 0; x < w; ++x) {
            const Rgb colour{float(in[x][0]) / 255.f, float(in[x][1]) / 255.f,
                             float(in[x][2]) / 255.f};
            // pooling grows with the difference between a pixel and its blurred surroundings,
            // reaching 1 at 40 grey levels, so pigment gathers at wash edges.
            const float pooling = clamp01(
                std::abs(float(grey.at<uchar>(y, x)) - float(blurred.at<uchar>(y, x))) / 40.f);
            const float grain = noise.fbm(float(x) * 0.5f, float(y) * 0.5f, 2);
            // Transparent pigment over paper: lighter than the scene, darker where it pools.
            const float density = (0.7f + 0.35f * grain) * (1.f + 0.6f * pooling);
            // With grain 0.5 and no pooling, density is 0.875 and the factor 0.744, so the pixel
            // lies 74% of the way from paper to the scene colour. Full pooling gives 1.19, which
            // is capped at 1.1 and goes just past the colour, making it darker.
            Rgb pixel = paper - (paper - colour) * std::min(1.1f, density * 0.85f);
            // The paper margin, left unpainted with a ragged edge.
            const float ex = std::min(x, w - 1 - x) / u, ey = std::min(y, h - 1 - y) / u;
            const float edge =
                std::min(ex, ey) + (noise.at(float(x + y) * 0.05f, 3.f) - 0.5f) * 0.03f;
            pixel = Rgb::mix(paper, pixel, smoothstep(0.02f, 0.05f, edge));
            out[x] = vec(pixel * (0.96f + 0.04f * grain));
        }
    }
}

// Thick strokes of paint laid along the picture's forms, with the relief of impasto on a weave.
void oil(LookContext &c)
{
    cv::Mat &image = c.stage.image;
    const int w = image.cols, h = image.rows;
    const float u = unitOf(image);
    cv::Mat grey = greyOf(image), gx, gy;
    // Blurring first keeps the Sobel gradients from following pixel noise.
    cv::GaussianBlur(grey, grey, cv::Size(0, 0), std::max(1.0, double(u) / 128.0));
    cv::Sobel(grey, gx, CV_32F, 1, 0, 3);
    cv::Sobel(grey, gy, CV_32F, 0, 1, 3);
    // The structure tensor, smoothed, gives each place its stroke direction.
    cv::Mat xx = gx.mul(gx), yy = gy.mul(gy), xy = gx.mul(gy);
    // Blurring the gradient products over u/40 lets the direction average over each form instead
    // of each pixel.
    const double sigma = double(u) / 40.0;
    for (cv::Mat *m : {&xx, &yy, &xy})
        cv::GaussianBlur(*m, *m, cv::Size(0, 0), sigma);
    cv::Mat painted;
    // The 1/8-scale copy, enlarged again, is the underpainting that shows between strokes.
    cv::resize(image, painted, cv::Size(std::max(1, w / 8), std::max(1, h / 8)), 0, 0,
               cv::INTER_AREA);
    cv::resize(painted, painted, image.size(), 0, 0, cv::INTER_LINEAR);
    cv::Mat colours;
    cv::GaussianBlur(image, colours, cv::Size(0, 0), std::max(0.8, double(u) / 400.0));
    Procedural::Random &random = c.scene.random;
    // There are two passes, coarse then fine. For u = 600 and detail 0.5, the sizes are 15 px and
    // 7.8 px.
    for (float size : {u * (0.03f - 0.01f * c.detail), u * (0.016f - 0.006f * c.detail)}) {
        const float spacing = size * 0.9f;
        for (float y = 0; y < float(h); y += spacing)
            for (float x = 0; x < float(w); x += spacing) {
                const int px = std::clamp(int(x + random.unit() * spacing), 0, w - 1),
                          py = std::clamp(int(y + random.unit() * spacing), 0, h - 1);
                const float a = xx.at<float>(py, px), b = yy.at<float>(py, px),
                            d = xy.at<float>(py, px);
                const float strength = a + b;
                // Coarse sizes are always at least 0.02u and fine ones below it, so this test
                // skips only fine strokes, and only where the tensor's trace (a + b) is under 400.
                if (size < u * 0.02f && strength < 400.f) // the fine pass only where there is form
                    continue;
                // Half the atan2 of the tensor is the dominant gradient direction. The added π/2
                // lays the stroke along the edge instead of across it, with ±0.2 rad of jitter.
                const float angle = 0.5f * std::atan2(2.f * d, a - b) + float(CV_PI) / 2.f +
                                    random.range(-0.2f, 0.2f);
                const float length = size * random.range(1.4f, 2.4f);
                const cv::Point2f dir(std::cos(angle) * length * 0.5f,
                                      std::sin(angle) * length * 0.5f);
                // The colour comes from a lightly blurred copy, and each stroke is scaled by a
                // random 0.9 to 1.1.
                cv::Vec3b colour = colours.at<cv::Vec3b>(py, px);
                const float jitter = random.range(0.9f, 1.1f);
                for (int k = 0; k < 3; ++k)
                    colour[k] = cv::saturate_cast<uchar>(float(colour[k]) * jitter);
                const cv::Point2f p{float(px), float(py)};
                // With shift 4 the end points are in 1/16 px, hence the factor of 16. The width is
                // 0.7 of size and at least 1 px.
                cv::line(painted, (p - dir) * 16.f, (p + dir) * 16.f,
                         cv::Scalar(colour[0], colour[1], colour[2]), std::max(1, int(size * 0.7f)),
                         cv::LINE_AA, 4);
            }
    }
    // Impasto: light from the upper left on the paint's own relief, and the canvas weave.
    cv::Mat relief = greyOf(painted);
    for (int y = 0; y < h; ++y) {
        const auto *in = painted.ptr<cv::Vec3b>(y);
        auto *out = image.ptr<cv::Vec3b>(y);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::max(0, x - 1), y0 = std::max(0, y - 1), x1 = std::min(w - 1, x + 1),
                      y1 = std::min(h - 1, y + 1);
            // This is the brightness difference from the up-left to the down-right neighbour,
            // clamped at the border. The factor k is 1 − 1.2·slope, so a slope of 0.1 darkens the
            // pixel by 12%.
            const float slope =
                (float(relief.at<uchar>(y1, x1)) - float(relief.at<uchar>(y0, x0))) / 255.f;
            // The weave is a checker of 2×2 px blocks that alternate between 0.97 and 1.02.
            const float weave = ((x / 2 + y / 2) % 2 ? 0.97f : 1.02f);
            const float k = (1.f - slope * 1.2f) * weave;
            for (int ch = 0; ch < 3; ++ch)
                out[x][ch] = cv::saturate_cast<uchar>(float(in[x][ch]) * k);
        }
    }
}

// A woodblock print: a few flat ink colours, dark key-block outlines, the graded band of
// indigo at the top of the sky, and the fibres of the paper.
void woodblock(LookContext &c)
{
    // The palette is built once. Entry 0 is the indigo and entry 11 the key-block ink, both used
    // below by index, so the order matters.
    static const std::vector<cv::Vec3b> inks =
        paletteOf({0x1f3b5c, 0x2f6690, 0x8fb8cc, 0xd9e4dc, 0xf0e2c4, 0xd9a441, 0xc0462c, 0xe0a08a,
                   0x5e7d4a, 0x2f4a32, 0x6b4a2e, 0x2a2622, 0x9a958a});
    cv::Mat &image = c.stage.image;
    const int w = image.cols, h = image.rows;
    const float u = unitOf(image);
    cv::Mat small;
    // The picture is halved, median-filtered and snapped to the inks, then median-filtered again
    // to drop single-cell speckles. Nearest-neighbour enlarging keeps the edges of the colour
    // areas hard.
    cv::resize(image, small, cv::Size(std::max(1, w / 2), std::max(1, h / 2)), 0, 0,
               cv::INTER_AREA);
    cv::medianBlur(small, small, 5);
    for (int y = 0; y < small.rows; ++y)
        for (int x = 0; x < small.cols; ++x)
            small.at<cv::Vec3b>(y, x) = inks[size_t(nearest(small.at<cv::Vec3b>(y, x), inks))];
    cv::medianBlur(small, small, 5);
    cv::resize(small, image, image.size(), 0, 0, cv::INTER_NEAREST);
    cv::Mat lines, grey = greyOf(image);
    // The image now has flat areas, so thresholds of 1 make Canny mark every boundary between two
    // inks.
    cv::Canny(grey, lines, 1, 1);
    cv::Mat outline;
    cv::morphologyEx(c.stage.subjects, outline, cv::MORPH_GRADIENT,
                     cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    cv::max(lines, outline, lines);
    // The lines are thickened by max(2, u/200) px.
    cv::dilate(lines, lines,
               cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(std::max(2, int(u / 200.f)),
                                                                     std::max(2, int(u / 200.f)))));
    const cv::Vec3b key = inks[11], indigo = inks[0];
    const auto &noise = c.scene.noise;
    for (int y = 0; y < h; ++y) {
        auto *row = image.ptr<cv::Vec3b>(y);
        // The sky band is 0.85 strong at the top row and fades linearly to nothing at 16% of the
        // height. For h = 500 and y = 40 it is 0.425. Subjects are left out, and key lines
        // override it.
        const float band = clamp01(1.f - float(y) / (0.16f * float(h))) * 0.85f;
        for (int x = 0; x < w; ++x) {
            cv::Vec3b pixel = row[x];
            if (band > 0 && !c.stage.subjects.at<uchar>(y, x))
                for (int k = 0; k < 3; ++k)
                    pixel[k] = uchar(float(pixel[k]) + (float(indigo[k]) - float(pixel[k])) * band);
            if (lines.at<uchar>(y, x))
                pixel = key;
            // The noise changes far faster down than across, so the fibres run as horizontal
            // streaks.
            const float fibre = 0.94f + 0.06f * noise.at(float(x) * 0.08f, float(y) * 0.9f);
            for (int k = 0; k < 3; ++k)
                row[x][k] = cv::saturate_cast<uchar>(float(pixel[k]) * fibre);
        }
    }
}

// Flat-shaded triangles of a Delaunay mesh over the picture, lit as facets.
void lowPoly(LookContext &c)
{
    cv::Mat &image = c.stage.image;
    const int w = image.cols, h = image.rows;
    const float u = unitOf(image);
    std::vector<cv::Point2f> points =
        seeds(c.stage.subjects, u * (0.085f - 0.035f * c.detail), c.scene.random);
    // Subdiv2D also returns triangles that reach its outer virtual vertices outside the rect. The
    // contains test below drops them, and seeds keeps every point within w − 1 and h − 1 so that
    // none is lost.
    cv::Subdiv2D mesh(cv::Rect(0, 0, w, h));
    mesh.insert(points);
    std::vector<cv::Vec6f> triangles;
    mesh.getTriangleList(triangles);
    cv::Mat source, grey;
    cv::GaussianBlur(image, source, cv::Size(0, 0), double(u) / 200.0);
    grey = greyOf(source);
    const cv::Rect inside(0, 0, w, h);
    for (const cv::Vec6f &t : triangles) {
        const cv::Point2f a(t[0], t[1]), b(t[2], t[3]), d(t[4], t[5]);
        if (!inside.contains(a) || !inside.contains(b) || !inside.contains(d))
            continue;
        const cv::Point2f centre = (a + b + d) / 3.f;
        cv::Vec3f sum(0, 0, 0);
        // The facet colour is the mean of four blurred samples: the centroid and the three points
        // halfway to the corners.
        for (const cv::Point2f &p :
             {centre, (centre + a) / 2.f, (centre + b) / 2.f, (centre + d) / 2.f}) {
            const cv::Vec3b s = source.at<cv::Vec3b>(std::clamp(int(p.y), 0, h - 1),
                                                     std::clamp(int(p.x), 0, w - 1));
            sum += cv::Vec3f(s[0], s[1], s[2]);
        }
        // A facet's tilt from the brightness at its corners, as if brightness were height.
        auto height = [&](cv::Point2f p) {
            return float(grey.at<uchar>(std::clamp(int(p.y), 0, h - 1),
                                        std::clamp(int(p.x), 0, w - 1))) /
                   255.f * u * 0.12f;
        };
        const cv::Vec3f e1(b.x - a.x, b.y - a.y, height(b) - height(a)),
            e2(d.x - a.x, d.y - a.y, height(d) - height(a));
        cv::Vec3f normal = e1.cross(e2);
        normal /= std::max(1e-3f, float(cv::norm(normal)));
        // The normal is turned toward the viewer so that the light does not depend on the
        // triangle's winding.
        if (normal[2] < 0)
            normal = -normal;
        const float light =
            0.8f + 0.35f * (normal.dot(cv::Vec3f(-0.45f, -0.55f, 0.7f)) - 0.7f) * 2.f;
        const cv::Vec3f colour =
            sum / 4.f * std::clamp(light, 0.6f, 1.25f) * 0.9f + cv::Vec3f(255, 255, 255) * 0.1f;
        const cv::Point corners[] = {a, b, d};
        cv::fillConvexPoly(image, corners, 3, cv::Scalar(colour[0], colour[1], colour[2]),
                           cv::LINE_8);
    }
}

// Jewel-toned Voronoi cells of glass, each one flat, held in dark lead lines.
void stainedGlass(LookContext &c)
{
    cv::Mat &image = c.stage.image;
    const int w = image.cols, h = image.rows;
    const float u = unitOf(image);
    std::vector<cv::Point2f> points =
        seeds(c.stage.subjects, u * (0.08f - 0.03f * c.detail), c.scene.random);
    cv::Subdiv2D cells(cv::Rect(0, 0, w, h));
    cells.insert(points);
    std::vector<std::vector<cv::Point2f>> facets;
    std::vector<cv::Point2f> centres;
    // An empty index list asks for every facet. centres holds each cell's seed, which is where the
    // cell's colour is sampled.
    cells.getVoronoiFacetList({}, facets, centres);
    cv::Mat source;
    cv::GaussianBlur(image, source, cv::Size(0, 0), double(u) / 150.0);
    std::vector<std::vector<cv::Point>> outlines;
    for (size_t i = 0; i < facets.size(); ++i) {
        std::vector<cv::Point> outline;
        for (const cv::Point2f &p : facets[i])
            outline.emplace_back(int(std::lround(p.x * 16)), int(std::lround(p.y * 16)));
        const cv::Vec3b s = source.at<cv::Vec3b>(std::clamp(int(centres[i].y), 0, h - 1),
                                                 std::clamp(int(centres[i].x), 0, w - 1));
        Rgb glass{float(s[0]) / 255.f, float(s[1]) / 255.f, float(s[2]) / 255.f};
        const float l = glass.luma();
        // A mix factor of 1.7 goes past the colour, away from its grey, which raises the
        // saturation. ×1.1 and a slight blue lift then brighten it.
        glass = Rgb::mix(Rgb{l, l, l}, glass, 1.7f) * 1.1f +
                Rgb{0.06f, 0.06f, 0.08f}; // jewel tones, lit from behind
        cv::fillConvexPoly(image, outline, Pen::scalar(glass), cv::LINE_8, 4);
        outlines.push_back(std::move(outline));
    }
    // The lead lines are max(2, u/150) px wide, drawn over all the cells at once. A heavier frame
    // of max(3, u/60) closes the panel.
    cv::polylines(image, outlines, true, cv::Scalar(28, 26, 26), std::max(2, int(u / 150.f)),
                  cv::LINE_AA, 4);
    cv::rectangle(image, cv::Rect(0, 0, w, h), cv::Scalar(28, 26, 26), std::max(3, int(u / 60.f)));
}

// A coarse grid of pixels in a 32-colour palette, with dark outlines around the subjects.
void pixelArt(LookContext &c)
{
    static const std::vector<cv::Vec3b> palette =
        paletteOf({0x000000, 0x222034, 0x45283c, 0x663931, 0x8f563b, 0xdf7126, 0xd9a066, 0xeec39a,
                   0xfbf236, 0x99e550, 0x6abe30, 0x37946e, 0x4b692f, 0x524b24, 0x323c39, 0x3f3f74,
                   0x306082, 0x5b6ee1, 0x639bff, 0x5fcde4, 0xcbdbfc, 0xffffff, 0x9badb7, 0x847e87,
                   0x696a6a, 0x595652, 0x76428a, 0xac3232, 0xd95763, 0xd77bba, 0x8f974a, 0x8a6f30});
    cv::Mat &image = c.stage.image;
    const int w = image.cols, h = image.rows;
    // For u = 600 a cell is round(9.4) = 9 px, and it is never smaller than 2.
    const int cell = std::max(2, int(std::lround(unitOf(image) / 64.f)));
    // Rounding up covers partial cells at the right and bottom. cv::rectangle clips the ones that
    // overhang the image.
    const int gw = (w + cell - 1) / cell, gh = (h + cell - 1) / cell;
    cv::Mat small, mask;
    cv::resize(image, small, cv::Size(gw, gh), 0, 0, cv::INTER_AREA);
    // Area resizing turns the mask into each cell's coverage, and > 127 means the subject covers
    // more than half of the cell.
    cv::resize(c.stage.subjects, mask, cv::Size(gw, gh), 0, 0, cv::INTER_AREA);
    // A 2×2 ordered dither: the bias added before the palette lookup alternates with each cell's
    // row and column parity.
    static const int bayer[2][2] = {{-6, 2}, {6, -2}};
    for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) {
            const bool subject = mask.at<uchar>(y, x) > 127;
            // An edge is a subject cell on the grid border or with a non-subject neighbour on any
            // of its four sides. The border checks come first so that || stops before an
            // out-of-range neighbour is read.
            const bool edge =
                subject && (x == 0 || y == 0 || x == gw - 1 || y == gh - 1 ||
                            mask.at<uchar>(y, x - 1) <= 127 || mask.at<uchar>(y, x + 1) <= 127 ||
                            mask.at<uchar>(y - 1, x) <= 127 || mask.at<uchar>(y + 1, x) <= 127);
            // Edge cells take the dark palette[1], which outlines each subject by one cell.
            const cv::Vec3b colour = edge ? palette[1]
                                          : palette[size_t(nearest(small.at<cv::Vec3b>(y, x),
                                                                   palette, bayer[y % 2][x % 2]))];
            cv::rectangle(image, cv::Rect(x * cell, y * cell, cell, cell),
                          cv::Scalar(colour[0], colour[1], colour[2]), cv::FILLED);
        }
}
} // namespace Looks
