/*
 * Paints a whole picture for a prompt. The backdrop is painted in floats on a Canvas; subjects and
 * weather are then drawn with OpenCV on an 8-bit copy. paintStage chooses between a free scene
 * (when the prompt names neither a setting nor a thing) and a backdrop picked by settingOf and
 * paintBackdrop. It then converts the canvas to stage.image and creates the zeroed subjects and
 * glow masks, which are passed to every Pen. placeSubjects composes the mentions around one main
 * subject. weather runs last: it reads those masks for halos and neon outlines, and overlays fog,
 * rain, snow and lightning.
 */
#include "stage.h"

#include "shapes.h"

#include <opencv2/imgproc.hpp>

#include <cstring>

using Procedural::Random;

namespace
{
bool is(const Subject *subject, const char *name)
{
    // A null subject yields false, so callers can pass main->subject or &s without checking it
    // first.
    return subject && std::strcmp(subject->name, name) == 0;
}

// The setting a scene stands in: the one named, else what its subjects live in.
const char *settingOf(const PromptStyle &style)
{
    // Precedence runs as follows: a named setting wins. Otherwise any water subject anywhere makes
    // the scene "sea", checked before the desert test, so a whale with a cactus gets the sea. A
    // pyramid or cactus gives "desert", and anything else gives "field".
    if (style.setting)
        return style.setting->name;
    for (const Mention &m : style.things)
        if (m.subject->place == Place::Water)
            return "sea";
    for (const Mention &m : style.things)
        if (is(m.subject, "pyramid") || is(m.subject, "cactus"))
            return "desert";
    return "field";
}

// Rolling ground in layers (hills, dunes), far ones paler, lit by their slope.
void paintGround(Canvas &canvas, SceneContext &c, float horizon, bool dunes)
{
    const Palette &p = c.style.palette;
    const float u = canvas.unit(), h = float(canvas.height);
    // Three layers are painted from back to front at depth 0, 0.5 and 1. Each step lowers the base
    // by 0.12 of the height, trims the amplitude by up to 30% and mixes the colour from far to
    // near. With horizon 0.6 and h 1000, the bases sit at 600, 660 and 720 px.
    for (int layer = 0; layer < 3; ++layer) {
        const float depth = float(layer) / 2.f;
        const float base = horizon * h + depth * 0.12f * h,
                    amplitude = u * (dunes ? 0.08f : 0.05f) * (1.f - 0.3f * depth);
        const float frequency = (dunes ? 3.f : 2.f) / u, offset = c.random.range(0.f, 50.f);
        const Rgb colour = Rgb::mix(p.far, p.near, depth);
        auto top = [&](float x) {
            return base - amplitude * c.noise.fbm(x * frequency + offset, float(layer) * 5.f, 3);
        };
        for (int x = 0; x < canvas.width; ++x) {
            // The slope is a forward difference over 2 px, and y grows downward. Dunes split hard
            // into lit faces (slope < 0, factor 1.1) and shadowed ones (0.72); hills brighten
            // smoothly by 1 - 0.8·slope.
            const float y0 = top(float(x)), slope = (top(float(x) + 2.f) - y0) / 2.f;
            const float lit = dunes ? (slope < 0 ? 1.1f : 0.72f) : 1.f - slope * 0.8f;
            // Each column is filled to the bottom edge, so a nearer layer covers the farther one
            // wherever it rises higher.
            for (int y = std::max(0, int(y0)); y < canvas.height; ++y) {
                // below is measured in canvas units: the darkening reaches its full 25% half a
                // unit under the ridge.
                const float below = (float(y) - y0) / u;
                const float grain = c.noise.at(float(x) * 0.35f, float(y) * (dunes ? 0.9f : 0.35f) +
                                                                     float(layer) * 40.f);
                const Rgb shade =
                    colour * (lit * (1.f - 0.25f * clamp01(below * 2.f)) * (0.9f + 0.2f * grain));
                // The top pixel gets fractional coverage for a soft edge. With y0 = 600.3, row 600
                // gets weight 0, row 601 gets 0.7, and the rows below are fully replaced.
                canvas.at(x, y) = Rgb::mix(canvas.at(x, y), shade, clamp01(float(y) - y0));
            }
        }
    }
}

// The horizon is passed by reference. Space and forest replace it (0.75, 0.72) and return a fixed
// light because they paint no sky. "sky" sets 0.8 for placing subjects, yet paints its sky to the
// full height (1.f). The returned light is where sky subjects are placed later.
Light paintBackdrop(Canvas &canvas, SceneContext &c, const char *setting, float &horizon)
{
    const float w = float(canvas.width), h = float(canvas.height), u = canvas.unit();
    const auto named = [&](const char *name) { return std::strcmp(setting, name) == 0; };
    if (named("space")) {
        paintCosmos(canvas, c);
        horizon = 0.75f;
        return {w * 0.75f, h * 0.2f, u * 0.06f};
    }
    if (named("forest")) {
        paintForest(canvas, c);
        horizon = 0.72f;
        return {w * 0.7f, h * 0.1f, u * 0.06f};
    }
    if (named("sky"))
        horizon = 0.8f;
    const Light light = paintSky(canvas, c, named("sky") ? 1.f : horizon);
    if (named("sea"))
        paintSea(canvas, c, horizon, light);
    else if (named("mountain"))
        paintMountains(canvas, c, horizon - 0.06f, 3, c.style.snow);
    else if (named("city"))
        paintCity(canvas, c, horizon);
    else if (!named("sky"))
        paintGround(canvas, c, horizon, named("desert"));
    // A lake, or a style asking for water, mirrors the scene 0.08 of the height below the horizon.
    // Sea and sky are excluded, and so is river, whose water paintStage adds afterwards.
    if (named("lake") || (c.style.water && !named("sea") && !named("sky") && !named("river")))
        paintReflection(canvas, c, (horizon + 0.08f) * h);
    return light;
}

// A river winding from the horizon to the bottom edge, widening toward the viewer.
void paintRiver(Stage &stage, SceneContext &c, float horizon)
{
    const Palette &p = c.style.palette;
    const int w = stage.image.cols, h = stage.image.rows;
    std::vector<cv::Point> left, right;
    const float phase = c.random.range(0.f, 6.f);
    // The river is sampled at 17 rows from the horizon (t = 0) to the bottom (t = 1). The centre
    // sways on a sine whose reach grows with t, and the half width grows as t² from 1% to 21% of
    // the width. The left edge is collected top-down and the right edge prepended (bottom-up), so
    // joining them traces one closed outline.
    for (int i = 0; i <= 16; ++i) {
        const float t = float(i) / 16.f, y = (horizon + (1.f - horizon) * t) * float(h);
        const float centre = float(w) * (0.5f + 0.18f * std::sin(phase + t * 4.f) * (0.3f + t));
        const float half = float(w) * (0.01f + 0.2f * t * t);
        left.push_back({int(centre - half), int(y)});
        right.insert(right.begin(), {int(centre + half), int(y)});
    }
    left.insert(left.end(), right.begin(), right.end());
    cv::fillPoly(stage.image, std::vector<std::vector<cv::Point>>{left},
                 Pen::scalar(Rgb::mix(p.skyHorizon, p.skyTop, 0.35f)), cv::LINE_AA);
}

struct Placement {
    float x, y, size;
    bool mirrored;
    int variant;
};

void drawOne(Stage &stage, const SceneContext &c, const Mention &m, const Placement &at)
{
    const float shadowWidth = at.size * 0.45f;
    // A contact shadow is drawn only under ground subjects, leaving out bridge and face, before
    // the subject itself so it lies beneath.
    if (m.subject->place == Place::Ground && !is(m.subject, "bridge") && !is(m.subject, "face"))
        cv::ellipse(stage.image, cv::Point(int(at.x), int(at.y)),
                    cv::Size(int(shadowWidth), std::max(1, int(at.size * 0.04f))), 0, 0, 360,
                    Pen::scalar(c.style.palette.near * 0.5f), cv::FILLED, cv::LINE_AA);
    const Pen pen{stage.image, stage.subjects, stage.glow,   {at.x, at.y},
                  at.size,     at.mirrored,    c.style.light};
    // A colour given in the mention overrides the subject's default colour.
    Appearance look{m.colour.value_or(m.subject->colour),
                    at.variant,
                    c.style.night,
                    c.style.snow,
                    c.style.autumn,
                    c.random};
    m.subject->draw(pen, look);
}

// Composes the subjects: the largest one in front and in the middle, the others around and
// behind it, small things in groups, flying things up in the sky, lights of the sky above.
void placeSubjects(Stage &stage, SceneContext &c, const char *setting, float horizon, Light light)
{
    const std::vector<Mention> &things = c.style.things;
    if (things.empty())
        return;
    Random &random = c.random;
    const float w = float(stage.image.cols), h = float(stage.image.rows),
                u = float(std::min(stage.image.cols, stage.image.rows));
    const float groundTop = horizon * h, span = h - groundTop;
    const bool water = std::strcmp(setting, "sea") == 0 || std::strcmp(setting, "lake") == 0;
    const bool floating = std::strcmp(setting, "sky") == 0 || std::strcmp(setting, "space") == 0;

    // A portrait is a close-up: of a person's face, or of the animal or thing it names.
    const Mention *portrait = nullptr;
    bool person = false, other = false;
    // portrait ends up as the last face mentioned. other records whether any named thing is
    // neither face, person nor of the sky.
    for (const Mention &m : things) {
        portrait = is(m.subject, "face") ? &m : portrait;
        person = person || is(m.subject, "person");
        other = other || (!is(m.subject, "face") && !is(m.subject, "person") &&
                          m.subject->place != Place::Sky);
    }
    const Mention *main = nullptr;
    // Choosing the main subject: a person is skipped when a face is named, and the face is skipped
    // when some other thing exists. Any non-sky subject beats a sky one, a larger size beats a
    // smaller one, and the first wins ties. Examples: [face, cat] gives cat; [face, person] gives
    // face. main can't stay null: a skip of the face needs a non-face, non-person thing, and that
    // thing is kept.
    for (const Mention &m : things) {
        if (portrait && ((person && is(m.subject, "person")) || (other && &m == portrait)))
            continue; // the face stands for the person; an animal's portrait is the animal
        if (!main || (m.subject->place != Place::Sky && (main->subject->place == Place::Sky ||
                                                         m.subject->size > main->subject->size)))
            main = &m;
    }
    // When a face is named with an animal or thing, that thing becomes the close-up and is drawn
    // 1.6 times larger.
    const float closeUp = portrait && other ? 1.6f : 1.f;
    const bool onlySky = main->subject->place == Place::Sky;

    // Lights of the sky first: at the sky's own light, or large when nothing else is named.
    for (const Mention &m : things) {
        if (m.subject->place != Place::Sky)
            continue;
        // A rainbow spans the middle near the horizon at 0.7 u. A lone sky subject that is main is
        // drawn large and low at 0.78 of the height. Any other sky subject hangs just under the
        // light's centre, 1.6 radii down, and a planet is drawn larger.
        if (is(m.subject, "rainbow"))
            drawOne(stage, c, m, {w * 0.5f, groundTop + span * 0.2f, u * 0.7f, false, m.variant});
        else if (onlySky && &m == main)
            drawOne(stage, c, m, {w * 0.5f, h * 0.78f, u * 0.5f, false, m.variant});
        else
            drawOne(stage, c, m,
                    {light.x, light.y + light.radius * 1.6f,
                     u * (is(m.subject, "planet") ? 0.3f : 0.2f), false, m.variant});
    }
    // The others around the main subject, farther away (or on the bridge it names).
    auto others = [&] {
        // side flips on each copy from a random start. slot counts every copy, so the spread steps
        // out once per pair: slots 0–1 at 0.24, 2–3 at 0.34, then 0.44, plus up to 0.05 at random.
        // The 0.44 cap keeps x within 6–94% of the width.
        int side = random.below(2) ? 1 : -1, slot = 0;
        for (const Mention &m : things) {
            if (&m == main || m.subject->place == Place::Sky ||
                (portrait && (is(m.subject, "person") || &m == portrait)))
                continue;
            // Small subjects (size ≤ 8) or plural mentions come as 3 or 4 copies.
            const int copies = (m.subject->size <= 8 || m.plural) ? 3 + random.below(2) : 1;
            for (int k = 0; k < copies; ++k, ++slot) {
                side = -side;
                const float spread = 0.24f + 0.1f * float(slot / 2) + random.range(0.f, 0.05f);
                const float x = w * (0.5f + float(side) * std::min(0.44f, spread));
                float y = groundTop + span * random.range(0.2f, 0.4f),
                      size = u * m.subject->height * random.range(0.4f, 0.55f);
                int variant = m.variant;
                if (m.subject->place == Place::Air || floating) {
                    y = h * random.range(0.15f, 0.4f);
                    // Birds drawn here get variant -1, the same as in the main subject's group
                    // below.
                    if (is(m.subject, "bird"))
                        variant = -1;
                } else if (m.subject->place == Place::Water && water) {
                    y = groundTop + span * random.range(0.15f, 0.35f);
                } else if (is(main->subject, "bridge")) { // on the bridge's deck
                    y = groundTop + span * 0.35f - u * main->subject->height * 0.62f;
                    size = u * m.subject->height * 0.45f;
                }
                // A bridge that is not the main subject is drawn once, small and near the horizon;
                // the break drops the extra copies a plural or small bridge would get.
                if (is(m.subject, "bridge")) {
                    if (k > 0)
                        break;
                    drawOne(stage, c, m,
                            {w * 0.5f, groundTop + span * 0.1f, u * 0.2f, false, variant});
                    continue;
                }
                drawOne(stage, c, m, {x, y, size, side > 0, variant});
            }
        }
    };
    const Subject &s = *main->subject;
    if (onlySky) {
        others();
        return;
    }
    // Order sets the overlap: the others are drawn first so the main subject covers them. A bridge
    // is the exception, with its others drawn after it so they stand on its deck.
    if (!is(&s, "bridge"))
        others();
    // The main subject, large in the middle; a plural or small one comes as a group.
    float size = u * s.height * closeUp, x = w * (0.5f + random.range(-0.04f, 0.04f));
    float y = groundTop + span * 0.8f;
    if (s.place == Place::Air || floating)
        y = h * (floating ? 0.7f : 0.72f);
    else if (s.place == Place::Water && water)
        y = groundTop + span * (is(&s, "ship") || is(&s, "island") ? 0.45f : 0.7f);
    // A face close-up sets its base just below the bottom edge and fills nearly the whole frame.
    if (is(&s, "face"))
        y = h * 1.02f, size = std::min(h * 0.95f, w * 1.1f);
    if (is(&s, "bridge"))
        y = groundTop + span * 0.35f;
    // Limits the size so the top stays 5% of the height below the upper edge, allowing 1.15 units
    // for the drawing. With y 900 and h 1000, the size is at most 739 px.
    size = std::min(size, (y - h * 0.05f) / 1.15f);
    // Group copies are drawn before the main subject so it stays in front: 7 for lanterns, 4
    // otherwise, each 0.35–0.6 times the main subject's size.
    if (s.size <= 8 || main->plural) {
        const int extra = is(&s, "lantern") ? 7 : 4;
        for (int k = 0; k < extra; ++k) {
            const float ex = w * random.range(0.08f, 0.92f);
            const float ey = s.place == Place::Air ? h * random.range(0.12f, 0.55f)
                                                   : groundTop + span * random.range(0.3f, 0.95f);
            drawOne(stage, c, *main,
                    {ex, ey, size * random.range(0.35f, 0.6f), random.below(2) == 0,
                     s.place == Place::Air && is(&s, "bird") ? -1 : main->variant});
        }
    }
    drawOne(stage, c, *main, {x, y, size, random.below(2) == 0, main->variant});
    if (is(&s, "bridge"))
        others();
}

// A few drifting clouds below a sky scene, so things float above them.
void paintCloudBank(Stage &stage, SceneContext &c)
{
    const float w = float(stage.image.cols), h = float(stage.image.rows),
                u = float(std::min(stage.image.cols, stage.image.rows));
    // The clouds draw into throwaway masks, so they never count as subjects or glow sources in
    // weather.
    cv::Mat none(stage.image.size(), CV_8U, cv::Scalar(0)), glow = none.clone();
    const Rgb white = Rgb::mix(Rgb{1, 1, 1}, c.style.palette.skyHorizon, 0.25f);
    for (int i = 0; i < 7; ++i) {
        const Pen pen{stage.image,
                      none,
                      glow,
                      {w * (float(i) / 6.f + c.random.range(-0.05f, 0.05f)),
                       h * c.random.range(0.88f, 1.02f)},
                      u * c.random.range(0.3f, 0.45f),
                      false,
                      c.style.light};
        Appearance look{white, 0, false, false, false, c.random};
        Shapes::cloud(pen, look);
    }
}

// Effects are applied in this order: halos, fog, rain, snow, lightning, neon. Fog therefore
// softens the halos, while snow, lightning and neon stay on top.
void weather(Stage &stage, SceneContext &c, float detail)
{
    const PromptStyle &style = c.style;
    const int w = stage.image.cols, h = stage.image.rows;
    const float u = float(std::min(w, h));
    Random &random = c.random;
    // Halos around lamps and windows.
    if (cv::countNonZero(stage.glow) > 0) {
        cv::Mat small, halo;
        // The halo is blurred at quarter resolution with sigma u/128 (at least 1). Scaled back up,
        // that spreads over about u/32 px of the full image.
        cv::resize(stage.glow, small, cv::Size(std::max(1, w / 4), std::max(1, h / 4)), 0, 0,
                   cv::INTER_AREA);
        cv::GaussianBlur(small, small, cv::Size(0, 0), std::max(1.0, double(u) / 128.0));
        cv::resize(small, halo, stage.image.size(), 0, 0, cv::INTER_LINEAR);
        const float strength = style.night ? 1.f : style.daylight == Daylight::Dusk ? 0.7f : 0.35f;
        blendColour(stage.image, halo, Rgb::mix(style.palette.accent, Rgb{1.f, 0.85f, 0.5f}, 0.5f),
                    strength);
    }
    if (style.fog) {
        for (int y = 0; y < h; ++y) {
            // Fog weighs 0.6 at the top and falls to 0.27 at the bottom. Its colour is scaled by
            // the light's green, no lower than 0.4, so night fog is dim but not black.
            const float amount = 0.6f * (1.f - 0.55f * float(y) / float(h));
            const cv::Scalar haze =
                Pen::scalar(Rgb::mix(style.palette.skyHorizon, Rgb{0.9f, 0.92f, 0.95f}, 0.4f) *
                            std::max(0.4f, style.light.g));
            auto *row = stage.image.ptr<cv::Vec3b>(y);
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k)
                    row[x][k] =
                        cv::saturate_cast<uchar>(row[x][k] + (haze[k] - row[x][k]) * amount);
        }
    }
    cv::Mat overlay(h, w, CV_8U, cv::Scalar(0));
    if (style.rain || style.storm) {
        // The drop count follows the image area: 1024×1024 at detail 0.5 gives 1048576/700 × 1.0 ≈
        // 1497. x starts at -0.1 of the width, so the slanted streaks also reach the left edge.
        const int drops = int(float(w) * float(h) / 700.f * (0.7f + 0.6f * detail));
        for (int i = 0; i < drops; ++i) {
            const float x = random.range(-0.1f, 1.f) * float(w), y = random.unit() * float(h),
                        length = u * random.range(0.03f, 0.07f);
            cv::line(overlay, cv::Point(int(x), int(y)),
                     cv::Point(int(x + length * 0.2f), int(y + length)), cv::Scalar(200), 1,
                     cv::LINE_AA);
        }
        blendColour(stage.image, overlay, {0.85f, 0.88f, 0.95f}, 0.55f);
        // The single overlay mask is cleared after each effect so the next one starts empty.
        overlay.setTo(0);
    }
    if (style.snow) {
        const int flakes = int(float(w) * float(h) / 650.f * (0.7f + 0.6f * detail));
        for (int i = 0; i < flakes; ++i) {
            // Flakes are at least 1 px across the radius; for u = 1024 they range over 1.6–5.6 px.
            const float r = std::max(1.f, u / 512.f * random.range(0.8f, 2.8f));
            cv::circle(overlay, cv::Point(random.below(w), random.below(h)), int(r),
                       cv::Scalar(255), cv::FILLED, cv::LINE_AA);
        }
        blendColour(stage.image, overlay, {1, 1, 1}, 0.9f);
        overlay.setTo(0);
    }
    if (style.storm) {
        std::vector<cv::Point> bolt;
        float x = random.range(0.2f, 0.8f) * float(w);
        // The bolt zig-zags down to 0.6 of the height in steps of 3–7% of u, drifting up to 5% of
        // u sideways at each step.
        for (float y = 0; y < float(h) * 0.6f; y += u * random.range(0.03f, 0.07f)) {
            bolt.emplace_back(int(x), int(y));
            x += u * random.range(-0.05f, 0.05f);
        }
        cv::polylines(overlay, bolt, false, cv::Scalar(255), std::max(1, int(u / 200.f)),
                      cv::LINE_AA);
        cv::Mat halo;
        cv::GaussianBlur(overlay, halo, cv::Size(0, 0), u / 60.f);
        // Taking the max of the sharp line and the doubled blur keeps a bright core inside a glow;
        // the doubling saturates at 255.
        cv::max(overlay, halo * 2, overlay);
        blendColour(stage.image, overlay, {0.9f, 0.92f, 1.f}, 1.f);
        overlay.setTo(0);
    }
    if (style.neon && cv::countNonZero(stage.subjects) > 0) {
        // Neon tubes along the subjects' outlines, magenta on the left, cyan on the right.
        cv::morphologyEx(stage.subjects, overlay, cv::MORPH_GRADIENT,
                         cv::getStructuringElement(cv::MORPH_ELLIPSE, {5, 5}));
        cv::Mat halo;
        cv::GaussianBlur(overlay, halo, cv::Size(0, 0), u / 120.f);
        cv::max(overlay, halo * 2, overlay);
        cv::Mat left = overlay.clone(), right = overlay.clone();
        left.colRange(w / 2, w).setTo(0);
        right.colRange(0, w / 2).setTo(0);
        blendColour(stage.image, left, {1.f, 0.25f, 0.85f}, 0.9f);
        blendColour(stage.image, right, {0.25f, 0.95f, 1.f}, 0.9f);
    }
}
} // namespace

// Each pixel moves toward colour by its alpha times strength, capped at 1; pixels with zero alpha
// are skipped. For example, alpha 128 with strength 0.55 gives t ≈ 0.276.
void blendColour(cv::Mat &image, const cv::Mat &alpha, Rgb colour, float strength)
{
    const cv::Scalar target = Pen::scalar(colour);
    for (int y = 0; y < image.rows; ++y) {
        auto *row = image.ptr<cv::Vec3b>(y);
        const uchar *a = alpha.ptr<uchar>(y);
        for (int x = 0; x < image.cols; ++x) {
            if (!a[x])
                continue;
            const float t = std::min(1.f, float(a[x]) / 255.f * strength);
            for (int k = 0; k < 3; ++k)
                row[x][k] = cv::saturate_cast<uchar>(float(row[x][k]) +
                                                     (float(target[k]) - float(row[x][k])) * t);
        }
    }
}

Stage paintStage(int width, int height, SceneContext &c, float detail)
{
    Canvas canvas(width, height);
    // Only a prompt that names a setting or a thing gets a backdrop and subjects; otherwise
    // paintScene paints the whole canvas and no subjects are placed.
    const bool named = c.style.setting || !c.style.things.empty();
    const char *setting = settingOf(c.style);
    float horizon = c.random.range(0.58f, 0.66f);
    Light light{float(width) * 0.7f, float(height) * 0.2f, canvas.unit() * 0.06f};
    if (named)
        light = paintBackdrop(canvas, c, setting, horizon);
    else
        paintScene(canvas, c);

    Stage stage;
    // The canvas colours in 0..1 are scaled to 0..255, with saturation, in the 8-bit image that
    // every later OpenCV step draws on.
    floatView(canvas).convertTo(stage.image, CV_8UC3, 255.0);
    stage.subjects = cv::Mat::zeros(height, width, CV_8U);
    stage.glow = cv::Mat::zeros(height, width, CV_8U);
    if (named) {
        // The river is drawn after the conversion and before placeSubjects, so subjects stand over
        // the water.
        if (std::strcmp(setting, "river") == 0)
            paintRiver(stage, c, horizon);
        if (std::strcmp(setting, "sky") == 0)
            paintCloudBank(stage, c);
        placeSubjects(stage, c, setting, horizon, light);
    }
    // weather runs for every picture. On a free scene the masks stay empty, so the halo and neon
    // steps are skipped by their countNonZero checks.
    weather(stage, c, detail);
    return stage;
}
