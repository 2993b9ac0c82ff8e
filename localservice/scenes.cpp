/*
 * Paints procedural scenes into a Canvas. paintScene draws a horizon between 0.55 and 0.7 of the
 * height, then dispatches on the style's scene kind to painters for sky, mountains, water, sea,
 * city, cosmos, forest, marbled flow or a lit figure. Every painter takes its values from the
 * context's shared Random and ValueNoise, so the order of calls and draws shapes everything drawn
 * after it. Sizes are expressed in multiples of canvas.unit(). Later painters blend onto what
 * earlier ones left, so the sky must be painted before the mountains, city or reflection.
 */
#include "scenes.h"

using Procedural::Random;
using Procedural::ValueNoise;

namespace {
// Places the light disc. Its x lies in 20–80% of the width and its y in 25–80% of the horizon's
// height; with horizon 0.6 and height 1000, y falls between 150 and 480. Its radius is 5–9% of the
// unit.
Light placeLight(const Canvas &canvas, Random &random, float horizon)
{
    const float u = canvas.unit();
    return {random.range(0.2f, 0.8f) * float(canvas.width),
            random.range(0.25f, 0.8f) * horizon * float(canvas.height), u * random.range(0.05f, 0.09f)};
}

// Only rows above horizonY get stars. A pixel becomes a star when its noise exceeds 1 −
// density·(0.4 + patch), and the coarser patch noise raises or lowers that bar so stars cluster.
// With density 0.003 and patch 0.5, the bar is 0.9973. brightness can fall below zero, so the
// clamp keeps the mix weight in range.
void paintStars(Canvas &canvas, const ValueNoise &noise, float horizonY, float density)
{
    const float u = canvas.unit();
    for (int y = 0; y < int(horizonY) && y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const float h = noise.at(float(x) * 1.37f + 0.5f, float(y) * 1.37f + 0.5f);
            const float patch = noise.at(float(x) * 4.f / u, float(y) * 4.f / u);
            if (h > 1.f - density * (0.4f + patch)) {
                const float brightness = (h - (1.f - density)) / density;
                canvas.at(x, y) = Rgb::mix(canvas.at(x, y), Rgb{1, 1, 1}, clamp01(0.4f + brightness));
            }
        }
}

// Ridge line of a mountain layer: height above the base line at column x, in pixels.
float ridge(const ValueNoise &noise, float x, float frequency, float amplitude, int octaves, float layer)
{
    // Each layer samples its own row of the noise (layer·7.31), so the layers' ridges differ even
    // at the same x.
    const float n = noise.fbm(x * frequency, layer * 7.31f, octaves, 0.55f);
    return amplitude * (0.25f + n);
}

} // namespace

// Paints layers from far (depth 0) to near (depth 1), each over the last. A single layer gets
// depth 0, because the divisor is at least 1. With horizon 0.6, height 1000 and 4 layers, the
// bases run from 600 down to 820. Nearer layers are lower and more frequent, and they draw their
// amplitude and offset from the shared random sequence.
void paintMountains(Canvas &canvas, SceneContext &c, float horizon, int layers, bool snow)
{
    const Palette &p = c.style.palette;
    const float u = canvas.unit(), h = float(canvas.height);
    for (int layer = 0; layer < layers; ++layer) {
        const float depth = float(layer) / float(std::max(1, layers - 1)); // 0 far, 1 near
        const float base = horizon * h + depth * 0.22f * h;
        const float amplitude = u * (0.28f - 0.12f * depth) * c.random.range(0.7f, 1.2f);
        const float frequency = (2.0f + 2.5f * depth) / u;
        const float offset = c.random.range(0.f, 100.f);
        const Rgb colour = Rgb::mix(Rgb::mix(p.far, p.skyHorizon, 0.35f), p.near, depth);
        for (int x = 0; x < canvas.width; ++x) {
            const float top = base - ridge(c.noise, float(x) + offset * u, frequency, amplitude, c.octaves + 1, float(layer));
            // Light from the broad slope only: the fine ridge detail would streak the columns.
            const float step = u * 0.01f;
            const float slope = (ridge(c.noise, float(x) + step + offset * u, frequency, amplitude, 2, float(layer)) -
                                 ridge(c.noise, float(x) - step + offset * u, frequency, amplitude, 2, float(layer))) /
                                (2.f * step);
            const float light = clamp01(0.8f + slope * 0.5f);
            // Each column is filled from its ridge to the bottom edge, so a nearer layer hides the
            // farther ones below its own ridge. The shade darkens with distance below the ridge
            // and reaches half strength two thirds of a unit down.
            for (int y = std::max(0, int(top)); y < canvas.height; ++y) {
                const float below = (float(y) - top) / u;
                Rgb shade = colour * (light * (1.f - 0.5f * clamp01(below * 1.5f)));
                const float texture = c.noise.fbm(float(x) * 18.f / u, float(y) * 18.f / u + float(layer) * 50.f, 2);
                shade = shade * (0.85f + 0.3f * texture);
                if (snow && depth < 0.8f) { // caps on the high peaks only
                    // altitude is the height above the layer's base in amplitude units. Snow needs
                    // altitude − 0.6 above 0.02…0.08, shifted by texture: with texture 0.5 and
                    // altitude 0.65 the value is 0.05, which gives a cap of about half.
                    const float altitude = (base - float(y)) / amplitude;
                    const float cap = smoothstep(0.02f, 0.08f, altitude - 0.6f - 0.25f * (texture - 0.5f));
                    shade = Rgb::mix(shade, Rgb{0.95f, 0.97f, 1.f} * (0.6f + 0.4f * light), 0.85f * cap);
                }
                // The first row gets fractional cover. With top at 300.4, row 300 gets 0, row 301
                // gets 0.6, and row 302 gets full cover.
                const float edge = clamp01(float(y) - top); // anti-aliased top edge
                canvas.at(x, y) = Rgb::mix(canvas.at(x, y), shade, edge);
            }
        }
    }
}

// Mirrors the canvas about row top, clamped into 1…height−1: row top+5 copies row top−5, and the x
// of the copied pixel is shifted by a ripple that grows with depth. Every source row lies at or
// above top, so rows this loop writes are never read again, apart from row top itself. The water
// tint covers 25% at the surface and all of it from about 0.94 units down.
void paintReflection(Canvas &canvas, SceneContext &c, float waterY)
{
    const Palette &p = c.style.palette;
    const float u = canvas.unit();
    const int top = std::clamp(int(waterY), 1, canvas.height - 1);
    for (int y = top; y < canvas.height; ++y) {
        const float depth = float(y - top) / u;
        for (int x = 0; x < canvas.width; ++x) {
            const float ripple = (c.noise.fbm(float(x) * 3.f / u, float(y) * 40.f / u, 2) - 0.5f) * u * 0.03f * (0.3f + depth);
            const int sx = std::clamp(int(float(x) + ripple), 0, canvas.width - 1);
            const int sy = std::clamp(2 * top - y, 0, canvas.height - 1);
            const Rgb water = Rgb::mix(p.skyTop, p.near, 0.5f);
            canvas.at(x, y) = Rgb::mix(canvas.at(sx, sy) * 0.85f, water, clamp01(0.25f + depth * 0.8f));
        }
    }
}

// Overwrites every pixel from the horizon row down. The +1 keeps the divisor positive and depth
// below 1. The power 0.6 makes the colour change fastest near the horizon.
void paintSea(Canvas &canvas, SceneContext &c, float horizon, Light sun)
{
    const Palette &p = c.style.palette;
    const float u = canvas.unit(), h = float(canvas.height);
    const int top = int(horizon * h);
    for (int y = top; y < canvas.height; ++y) {
        const float depth = (float(y) - float(top)) / (h - float(top) + 1.f); // 0 horizon, 1 bottom
        const Rgb base = Rgb::mix(Rgb::mix(p.skyHorizon, p.far, 0.6f), p.near, std::pow(depth, 0.6f));
        for (int x = 0; x < canvas.width; ++x) {
            // Dividing the sampling scale by (0.2 + depth) stretches the waves toward the viewer:
            // along x, the scale is 30/u at the horizon and about 5/u at the bottom.
            const float wave = c.noise.fbm(float(x) * 6.f / u / (0.2f + depth), float(y) * 60.f / u / (0.3f + depth), c.octaves);
            Rgb colour = base * (0.8f + 0.4f * wave);
            // Glitter on the path below the sun.
            const float across = std::abs(float(x) - sun.x) / (sun.radius * (1.5f + 5.f * depth));
            // The glitter falls off as a Gaussian of the column distance from the sun. It widens
            // from 1.5 to 6.5 sun radii with depth and shows only on wave crests above 0.55.
            const float glitter = std::exp(-across * across) * smoothstep(0.55f, 0.8f, wave);
            colour = colour + p.accent * (glitter * 0.9f);
            canvas.at(x, y) = colour;
        }
    }
}

// Paints three layers, far to near, each a row of buildings laid left to right until x passes the
// width. The first building starts slightly left of the edge. Every building has a random width
// and height, a lit fraction and a glow colour, and reaches the bottom edge. Nearer layers sit
// lower, by depth·0.12 of the height.
void paintCity(Canvas &canvas, SceneContext &c, float horizon)
{
    const Palette &p = c.style.palette;
    const float u = canvas.unit(), h = float(canvas.height);
    for (int layer = 0; layer < 3; ++layer) {
        const float depth = float(layer) / 2.f;
        const Rgb wall = Rgb::mix(Rgb::mix(p.far, p.skyHorizon, 0.3f), p.near, depth);
        float x = -c.random.range(0.f, 0.1f) * u;
        while (x < float(canvas.width)) {
            const float w = u * c.random.range(0.05f, 0.13f) * (0.7f + 0.5f * depth);
            const float top = horizon * h - u * c.random.range(0.05f, 0.45f) * (1.2f - 0.4f * depth) + depth * 0.12f * h;
            const float lit = c.random.range(0.15f, 0.6f);
            const Rgb glow = Rgb::mix(p.accent, p.skyHorizon, c.random.unit() * 0.6f);
            const float cell = u * (0.012f + 0.006f * depth);
            for (int y = std::max(0, int(top)); y < canvas.height; ++y)
                for (int px = std::max(0, int(x)); px < std::min(canvas.width, int(x + w)); ++px) {
                    const float gx = (float(px) - x) / cell, gy = (float(y) - top) / cell;
                    Rgb colour = wall * (0.8f + 0.2f * (float(px) - x) / w);
                    // Windows fill 1.2 of every 2 cells across and 1.4 of every 2.4 down. The gx
                    // bounds leave a margin of one cell at each side of the building.
                    const bool window = std::fmod(gx, 2.f) > 0.8f && std::fmod(gy, 2.4f) > 1.0f && gx > 1.f && gx < (w / cell - 1.f);
                    // Whether a window is lit is decided once per window, by noise at its grid
                    // index offset by the building's x, so every pixel of a window agrees and the
                    // buildings differ.
                    if (window && c.noise.at(std::floor(gx / 2.f) + x, std::floor(gy / 2.4f) + float(layer) * 31.f) < lit)
                        colour = Rgb::mix(colour, glow, 0.85f - 0.3f * (1.f - depth));
                    canvas.at(px, y) = colour;
                }
            x += w + u * c.random.range(0.f, 0.02f);
        }
    }
}

// Domain warping: qx and qy are noise that displaces the coordinates of a third noise, which gives
// the nebula its swirls. Stars are then sprinkled over the whole height, and a planet is added at
// a random place and size.
void paintCosmos(Canvas &canvas, SceneContext &c)
{
    const Palette &p = c.style.palette;
    const float u = canvas.unit();
    const float ox = c.random.range(0.f, 50.f), oy = c.random.range(0.f, 50.f);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const float fx = float(x) / u * 2.5f + ox, fy = float(y) / u * 2.5f + oy;
            const float qx = c.noise.fbm(fx, fy, c.octaves), qy = c.noise.fbm(fx + 5.2f, fy + 1.3f, c.octaves);
            const float n = c.noise.fbm(fx + 3.f * qx, fy + 3.f * qy, c.octaves);
            const float cloud = smoothstep(0.35f, 0.8f, n);
            Rgb colour = Rgb::mix(p.skyTop, p.skyHorizon, cloud);
            colour = colour + p.accent * (std::pow(cloud, 3.f) * 0.6f) + p.far * (qx * 0.25f);
            canvas.at(x, y) = colour * (0.6f + 0.4f * cloud);
        }
    paintStars(canvas, c.noise, float(canvas.height), 0.004f);
    // A planet with a lit side and a thin atmosphere.
    const float r = u * c.random.range(0.12f, 0.3f);
    const float cx = c.random.range(0.15f, 0.85f) * float(canvas.width), cy = c.random.range(0.3f, 0.85f) * float(canvas.height);
    // A fixed light from the upper left, with y pointing down. Its length is about 0.997, so the
    // dot product stays within 0…1.
    const float lx = -0.6f, ly = -0.5f, lz = 0.62f;
    for (int y = std::max(0, int(cy - r * 1.2f)); y < std::min(canvas.height, int(cy + r * 1.2f)); ++y)
        for (int x = std::max(0, int(cx - r * 1.2f)); x < std::min(canvas.width, int(cx + r * 1.2f)); ++x) {
            const float dx = (float(x) - cx) / r, dy = (float(y) - cy) / r, d2 = dx * dx + dy * dy;
            Rgb &pixel = canvas.at(x, y);
            if (d2 < 1.f) {
                const float dz = std::sqrt(1.f - d2);
                const float light = clamp01(dx * lx + dy * ly + dz * lz);
                const float bands = c.noise.fbm(dy * 6.f + dx * 0.5f, dx * 0.7f + 3.f, c.octaves);
                const Rgb surface = Rgb::mix(p.far, p.accent, bands * 0.6f);
                // The surface keeps 0.06 brightness on its unlit side. The alpha (1 − d2)·r/2
                // anti-aliases the rim: with r = 100, cover is full once 1 − d2 reaches 0.02.
                pixel = Rgb::mix(pixel, surface * (0.06f + light), clamp01((1.f - d2) * r * 0.5f));
            } else {
                // The halo decays with the distance outside the disc; at 1.05 radii it is about
                // half.
                const float halo = std::exp(-(std::sqrt(d2) - 1.f) * 14.f);
                pixel = pixel + p.skyHorizon * (halo * 0.5f);
            }
        }
}

// Paints a misty vertical gradient, then four trunk layers from far to near, then light shafts and
// a mossy floor over everything.
void paintForest(Canvas &canvas, SceneContext &c)
{
    const Palette &p = c.style.palette;
    const float u = canvas.unit(), h = float(canvas.height);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const float t = float(y) / h;
            const float mist = c.noise.fbm(float(x) * 3.f / u, float(y) * 5.f / u, c.octaves);
            canvas.at(x, y) = Rgb::mix(Rgb::mix(p.skyHorizon, p.far, t * 0.6f), p.skyHorizon, mist * 0.3f);
        }
    // Trunks in depth layers, fading into the mist with distance.
    for (int layer = 0; layer < 4; ++layer) {
        const float depth = float(layer) / 3.f;
        const Rgb bark = Rgb::mix(Rgb::mix(p.far, p.skyHorizon, 0.5f), p.near, depth);
        // There are 9, 7, 5 and 3 trunks from far to near. Widths grow with depth squared. Centres
        // range over −5…105% of the width, so some trunks are cut by an edge.
        const int trunks = 9 - layer * 2;
        for (int i = 0; i < trunks; ++i) {
            const float cx = c.random.range(-0.05f, 1.05f) * float(canvas.width);
            const float w = u * (0.015f + 0.05f * depth * depth) * c.random.range(0.7f, 1.3f);
            for (int y = 0; y < canvas.height; ++y) {
                const float sway = (c.noise.at(float(y) * 2.f / u, float(i) * 9.f + float(layer)) - 0.5f) * w;
                // Each trunk widens by up to 25% toward the bottom, and its centre sways per row
                // by noise.
                const float half = w * (0.5f + 0.25f * float(y) / h);
                for (int x = std::max(0, int(cx + sway - half - 1.f)); x < std::min(canvas.width, int(cx + sway + half + 1.f)); ++x) {
                    const float across = (float(x) - cx - sway) / half;
                    // The edge is anti-aliased: cover is full only more than one pixel inside the
                    // half-width. Shading runs from 1.1 at the left edge to 0.4 at the right.
                    const float cover = clamp01((1.f - std::abs(across)) * half);
                    const float roughness = 0.8f + 0.3f * c.noise.fbm(float(x) * 40.f / u, float(y) * 6.f / u, 2);
                    canvas.at(x, y) = Rgb::mix(canvas.at(x, y), bark * ((0.75f - 0.35f * across) * roughness), cover);
                }
            }
        }
    }
    // Light shafts and a mossy floor.
    const float slant = c.random.range(0.2f, 0.6f);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            // The noise is sampled along x − y·slant with a fixed second coordinate, so its value
            // stays constant along slanted lines and forms diagonal shafts, which fade toward the
            // bottom.
            const float s = c.noise.at((float(x) - float(y) * slant) * 10.f / u, 3.f);
            Rgb &pixel = canvas.at(x, y);
            pixel = pixel + p.accent * (smoothstep(0.6f, 0.95f, s) * 0.25f * (1.f - float(y) / h));
            // The floor covers rows past about 80–95% of the height, with its edge jittered per
            // column.
            const float floor = smoothstep(0.8f, 0.95f, float(y) / h + 0.05f * c.noise.fbm(float(x) * 8.f / u, 1.f, 3));
            pixel = Rgb::mix(pixel, p.near * (0.7f + 0.5f * c.noise.fbm(float(x) * 30.f / u, float(y) * 30.f / u, c.octaves)), floor);
        }
}

namespace {
// Marbled colour fields: noise warped by noise, through the palette's colours.
void paintFlow(Canvas &canvas, SceneContext &c)
{
    const Palette &p = c.style.palette;
    const float u = canvas.unit();
    // Five colour stops that the warped noise is mapped through.
    const Rgb stops[5] = {p.near, p.skyTop, p.far, p.skyHorizon, p.accent};
    const float scale = c.random.range(1.5f, 3.f), ox = c.random.range(0.f, 40.f);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const float fx = float(x) / u * scale + ox, fy = float(y) / u * scale;
            const float qx = c.noise.fbm(fx, fy, c.octaves), qy = c.noise.fbm(fx + 8.3f, fy + 2.8f, c.octaves);
            float n = c.noise.fbm(fx + 4.f * qx, fy + 4.f * qy, c.octaves);
            // The scale factor 3.999 keeps i in 0…3, so stops[i + 1] stays inside the array. For
            // example, n 0.5 maps to 1.98, which gives i = 1 and t = smoothstep(0.98).
            n = clamp01((n - 0.2f) * 1.65f) * 3.999f;
            const int i = int(n);
            const float t = smoothstep(0.f, 1.f, n - float(i));
            canvas.at(x, y) = Rgb::mix(stops[i], stops[i + 1], t) * (0.85f + 0.3f * qy);
        }
}

// The union of two distance fields, rounded where they meet.
float smoothMin(float a, float b, float k)
{
    // When a and b differ by at least k, h is 0 and the result is the plain minimum. Otherwise the
    // corner is rounded down: with a = b and k = 4, the result is 1 below the minimum.
    const float h = std::max(k - std::abs(a - b), 0.f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

// A figure seen from the front: head and shoulders against soft lights, rim-lit.
void paintSubject(Canvas &canvas, SceneContext &c)
{
    // Paints a noisy background, 14 soft discs of light, and then the figure, from a signed
    // distance field that is shaded as a rounded volume.
    const Palette &p = c.style.palette;
    const float u = canvas.unit(), w = float(canvas.width), h = float(canvas.height);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const float t = float(y) / h;
            canvas.at(x, y) = Rgb::mix(p.skyTop, p.skyHorizon, 0.3f + 0.5f * c.noise.fbm(float(x) * 2.f / u, t * 2.f, c.octaves));
        }
    for (int i = 0; i < 14; ++i) { // out-of-focus lights
        const float bx = c.random.unit() * w, by = c.random.unit() * h * 0.7f, br = u * c.random.range(0.03f, 0.1f);
        const Rgb colour = Rgb::mix(p.accent, p.far, c.random.unit());
        for (int y = std::max(0, int(by - br)); y < std::min(canvas.height, int(by + br)); ++y)
            for (int x = std::max(0, int(bx - br)); x < std::min(canvas.width, int(bx + br)); ++x) {
                const float d = std::hypot(float(x) - bx, float(y) - by) / br;
                // Each disc adds full light inside 0.85 of its radius and fades to nothing at its
                // rim.
                canvas.at(x, y) = canvas.at(x, y) + colour * (0.22f * smoothstep(1.f, 0.85f, d));
            }
    }
    const float cx = w * c.random.range(0.42f, 0.58f), headY = h * 0.4f, headR = u * 0.15f;
    const float tilt = c.random.range(-0.12f, 0.12f);
    const float hairVolume = c.random.range(1.05f, 1.3f);
    // Signed distance to the figure in pixels: negative inside. A tilted head with hair,
    // a neck, and shoulders that slope down into the bottom edge.
    auto distance = [&](float x, float y) {
        // Rotates around the head centre by tilt, so the head and hair lean together.
        const float rx = (x - cx) * std::cos(tilt) - (y - headY) * std::sin(tilt);
        const float ry = (x - cx) * std::sin(tilt) + (y - headY) * std::cos(tilt);
        const float head = (std::hypot(rx / (headR * 0.8f), ry / headR) - 1.f) * headR;
        const float hair = (std::hypot(rx / (headR * 0.9f * hairVolume), (ry + headR * 0.25f) / (headR * 0.95f)) - 1.f) * headR;
        // The neck is a box 0.42 head radii to each side of the centre, centred 1.3 head radii
        // below the head.
        const float neck = std::max(std::abs(x - cx) - headR * 0.42f, std::abs(y - (headY + headR * 1.3f)) - headR * 0.5f);
        const float sx = (x - cx) / (u * 0.4f), sy = (y - (headY + headR * 3.3f)) / (headR * 1.5f);
        // Above their centre the shoulders are a curved cap; below it they become a vertical band
        // one sx unit wide to each side, running into the bottom edge.
        const float shoulders = sy < 0 ? (std::hypot(sx, sy) - 1.f) * headR * 1.5f : (std::abs(sx) - 1.f) * headR * 1.5f;
        const float body = smoothMin(smoothMin(head, neck, headR * 0.25f), shoulders, headR * 0.7f);
        // The body parts are joined with rounded seams, while the hair is joined without one and
        // shrunk by 0.05 head radii.
        return std::min(body, hair + headR * 0.05f);
    };
    const float lx = c.random.unit() < 0.5f ? -0.6f : 0.6f, ly = -0.45f, lz = 0.66f;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const float fx = float(x), fy = float(y);
            const float d = distance(fx, fy);
            // The alpha 0.5 − d/2 is already zero from d = 1, so skipping d > 2 only saves the
            // gradient evaluations.
            if (d > 2.f)
                continue;
            // A rounded volume from the distance field, lit from one side, with a rim light
            // on the edge facing the background's lights.
            const float e = u * 0.004f;
            const float gx = (distance(fx + e, fy) - distance(fx - e, fy)) / (2.f * e);
            const float gy = (distance(fx, fy + e) - distance(fx, fy - e)) / (2.f * e);
            // The gradient of the field points outward; depth grows over 0.6 head radii inward. nz
            // = √depth, and scaling the gradient by √(1 − nz²) makes the normal unit length when
            // the gradient is, so the edge faces sideways and the middle faces the viewer.
            const float depth = clamp01(-d / (headR * 0.6f));
            const float nz = std::sqrt(depth), scale = std::sqrt(std::max(0.f, 1.f - nz * nz));
            const float nx = gx * scale, ny = gy * scale;
            const float diffuse = clamp01(nx * lx + ny * ly + nz * lz);
            // The rim is bright where the normal faces away from the light sideways and near the
            // silhouette, where nz is small.
            const float rim = clamp01(-nx * lx) * (1.f - nz) * 1.5f;
            const float texture = c.noise.fbm(fx * 12.f / u, fy * 12.f / u, c.octaves);
            const Rgb body = p.near * (0.45f + 0.9f * diffuse) * (0.85f + 0.3f * texture) + p.accent * (rim * 0.7f) +
                             p.skyHorizon * (0.12f * diffuse);
            canvas.at(x, y) = Rgb::mix(canvas.at(x, y), body, clamp01(0.5f - d * 0.5f));
        }
}
} // namespace

Light paintSky(Canvas &canvas, SceneContext &c, float horizon)
{
    const Palette &p = c.style.palette;
    const float u = canvas.unit(), h = float(canvas.height);
    const Light light = placeLight(canvas, c.random, horizon);
    const Rgb lightColour = c.style.night ? Rgb{0.92f, 0.94f, 1.f} : p.accent;
    const float cloudiness = c.style.fog ? 0.75f : c.random.range(0.3f, 0.6f);
    const float ox = c.random.range(0.f, 100.f);
    for (int y = 0; y < canvas.height; ++y) {
        // t saturates at the horizon row, so the sky below the horizon stays at skyHorizon.
        const float t = std::min(1.f, float(y) / (horizon * h));
        const Rgb base = Rgb::mix(p.skyTop, p.skyHorizon, std::pow(t, 1.6f));
        for (int x = 0; x < canvas.width; ++x) {
            const float d = std::hypot(float(x) - light.x, float(y) - light.y) / light.radius;
            Rgb colour = base + lightColour * (0.45f * std::exp(-d * 0.35f));
            // The disc is solid inside 0.95 radii and blends into the glow up to 1.05 radii.
            colour = Rgb::mix(colour, lightColour, smoothstep(1.05f, 0.95f, d));
            const float cloud = c.noise.fbm(float(x) * 2.5f / u + ox, float(y) * 7.f / u, c.octaves);
            // Clouds appear once the noise passes 1 − cloudiness and reach full cover at 1.05 −
            // cloudiness/2; with cloudiness 0.5 that is 0.5 to 0.8. They thin by up to 30% toward
            // the horizon.
            const float cover = smoothstep(1.f - cloudiness, 1.05f - cloudiness * 0.5f, cloud) * (1.f - t * 0.3f);
            const Rgb cloudColour = Rgb::mix(p.skyHorizon, lightColour, 0.3f) * (0.7f + 0.5f * cloud);
            canvas.at(x, y) = Rgb::mix(colour, cloudColour, cover * 0.8f);
        }
    }
    if (c.style.night)
        paintStars(canvas, c.noise, horizon * h, 0.003f);
    // The light is returned so the sea can put its glitter below the sun.
    return light;
}

void paintScene(Canvas &canvas, SceneContext &c)
{
    // The horizon is drawn for every scene, including those that ignore it, so every scene's
    // random draws start one step further on.
    const float horizon = c.random.range(0.55f, 0.7f);
    switch (c.style.scene) {
    case SceneKind::Landscape:
        paintSky(canvas, c, horizon);
        paintMountains(canvas, c, horizon, 4, c.style.snow);
        if (c.style.water)
            paintReflection(canvas, c, horizon * float(canvas.height) + 0.2f * float(canvas.height));
        break;
    case SceneKind::Seascape:
        // paintSky runs as the argument, so the sky is painted and its sun placed before the sea.
        paintSea(canvas, c, horizon, paintSky(canvas, c, horizon));
        break;
    case SceneKind::City:
        paintSky(canvas, c, horizon);
        paintCity(canvas, c, horizon);
        break;
    case SceneKind::Cosmos:
        paintCosmos(canvas, c);
        break;
    case SceneKind::Forest:
        paintForest(canvas, c);
        break;
    case SceneKind::Flow:
        paintFlow(canvas, c);
        break;
    case SceneKind::Subject:
        paintSubject(canvas, c);
        break;
    }
}
