// Buildings, vehicles, plants, lights and things of the sky of the subject table.
#include "shapes.h"

#include <array>

namespace
{
// Lamp is the warm colour of every lit thing here: night windows, lamp rooms, headlights, bridge
// lamps and doors. Glass is the daytime window colour, and Wood is used for doors, masts, frames
// and arms.
const Rgb Lamp{1.f, 0.82f, 0.42f};
const Rgb Glass{0.55f, 0.72f, 0.85f};
const Rgb Wood{0.45f, 0.28f, 0.15f};

// A window: lit and glowing at night, sky-coloured glass by day.
void window(const Pen &p, const Appearance &a, float x0, float y0, float x1, float y1)
{
    // a.night is passed both to pick the colour and as the rect's last flag, so the flag is set
    // only for night windows. By day the pane is plain Glass.
    p.rect(x0, y0, x1, y1, a.night ? Lamp : Glass, a.night);
}

// The upper half of an ellipse as a closed outline (a dome, an arch, a mushroom cap).
std::vector<cv::Point2f> dome(float x, float y, float rx, float ry)
{
    // The loop makes 21 points with t running from 0 to π, so the outline starts at (x + rx, y),
    // passes (x, y + ry) at i = 10 and ends at (x − rx, y). Filling it as a polygon closes it
    // along the base. The planet passes a negative ry, which puts the outline on the other side of
    // y.
    std::vector<cv::Point2f> points;
    for (int i = 0; i <= 20; ++i) {
        const float t = float(CV_PI) * float(i) / 20.f;
        points.push_back({x + rx * std::cos(t), y + ry * std::sin(t)});
    }
    return points;
}

// The roof outline is filled in White only when the scene has snow. Otherwise it draws nothing, so
// callers can call it whatever the weather.
void snowOn(const Pen &p, const Appearance &a, std::initializer_list<cv::Point2f> roof)
{
    if (a.snow)
        p.polygon(roof, White);
}

void conicalRoof(const Pen &p, float x0, float x1, float y, float top, Rgb colour)
{
    // The triangle overhangs the wall by 0.03 on each side. For x0 = −0.14 and x1 = 0.14 the base
    // runs from −0.17 to 0.17 with the apex at the centre. The second triangle repaints the right
    // half at 0.75, matching the darker right-hand faces of the buildings.
    p.polygon({{x0 - 0.03f, y}, {x1 + 0.03f, y}, {(x0 + x1) / 2, top}}, colour);
    p.polygon({{(x0 + x1) / 2, y}, {x1 + 0.03f, y}, {(x0 + x1) / 2, top}}, shade(colour, 0.75f));
}

void crenellations(const Pen &p, float x0, float x1, float y, float merlon, Rgb colour)
{
    // Each merlon is merlon wide, with gaps of the same width. The loop stops once less than half
    // a merlon is left, and std::min clips the last one at x1. For the castle (−0.42 to 0.42,
    // merlon 0.06) this places 7 merlons, from −0.42 to 0.30.
    for (float x = x0; x < x1 - merlon * 0.5f; x += merlon * 2.f)
        p.rect(x, y, std::min(x1, x + merlon), y + merlon, colour);
}
} // namespace

namespace Shapes
{
// Shapes are drawn in the shape's own units, with y = 0 at the base and larger y higher up. Later
// calls paint over earlier ones, which is why the chimney comes first so that the roof covers its
// foot.
void house(const Pen &p, const Appearance &a)
{
    const Rgb wall = a.colour, roof{0.62f, 0.22f, 0.15f};
    p.rect(0.22f, 0.6f, 0.32f, 0.92f, shade(wall, 0.6f)); // chimney
    p.rect(-0.45f, 0, 0.45f, 0.55f, wall);
    // The right part of the wall is repainted at 0.85 to give the house a shaded side.
    p.rect(0.1f, 0, 0.45f, 0.55f, shade(wall, 0.85f));
    p.polygon({{-0.56f, 0.52f}, {0.56f, 0.52f}, {0, 0.95f}}, roof);
    // The cap is drawn after the roof so that it lies on top of it. Its peak at 0.97 sits just
    // above the roof's apex at 0.95.
    snowOn(p, a,
           {{-0.56f, 0.52f}, {-0.4f, 0.6f}, {0, 0.9f}, {0.4f, 0.6f}, {0.56f, 0.52f}, {0, 0.97f}});
    p.rect(-0.08f, 0, 0.08f, 0.3f, Wood);
    window(p, a, -0.35f, 0.22f, -0.18f, 0.4f);
    window(p, a, 0.2f, 0.22f, 0.37f, 0.4f);
    window(p, a, -0.06f, 0.6f, 0.06f, 0.72f);
}
void castle(const Pen &p, const Appearance &a)
{
    const Rgb stone = a.colour, roof{0.25f, 0.35f, 0.6f}, flag{0.85f, 0.2f, 0.2f};
    // The keep, its roof and its flag come first, so the wall drawn next hides the keep's lower
    // part.
    p.rect(-0.14f, 0.6f, 0.14f, 0.95f, shade(stone, 0.9f));
    conicalRoof(p, -0.14f, 0.14f, 0.95f, 1.2f, roof);
    p.line(0, 1.2f, 0, 1.3f, 0.008f, Dark);
    p.polygon({{0, 1.3f}, {0.1f, 1.27f}, {0, 1.24f}}, flag);
    p.rect(-0.42f, 0, 0.42f, 0.6f, stone);
    crenellations(p, -0.42f, 0.42f, 0.6f, 0.06f, stone);
    // There are two side towers, at x = ±0.55. The right one is shaded at 0.8, like every
    // right-hand face here.
    for (float x : {-0.55f, 0.55f}) {
        p.rect(x - 0.13f, 0, x + 0.13f, 0.8f, x > 0 ? shade(stone, 0.8f) : stone);
        conicalRoof(p, x - 0.13f, x + 0.13f, 0.8f, 1.08f, roof);
        window(p, a, x - 0.03f, 0.45f, x + 0.03f, 0.58f);
    }
    // The half-ellipse on top of the dark rect makes an arched gate 0.24 wide.
    p.polygon(dome(0, 0.18f, 0.12f, 0.1f), Dark);
    p.rect(-0.12f, 0, 0.12f, 0.18f, Dark);
    window(p, a, -0.04f, 0.7f, 0.04f, 0.82f);
    window(p, a, -0.28f, 0.35f, -0.22f, 0.45f);
    window(p, a, 0.22f, 0.35f, 0.28f, 0.45f);
}
void tower(const Pen &p, const Appearance &a)
{
    const Rgb stone = a.colour;
    // The outline tapers from half-width 0.17 at the base to 0.14 at 0.78. The second polygon
    // repaints the part right of x = 0.02 as the shaded side.
    p.polygon({{-0.17f, 0}, {0.17f, 0}, {0.14f, 0.78f}, {-0.14f, 0.78f}}, stone);
    p.polygon({{0.02f, 0}, {0.17f, 0}, {0.14f, 0.78f}, {0.02f, 0.78f}}, shade(stone, 0.8f));
    p.rect(-0.18f, 0.76f, 0.18f, 0.8f, shade(stone, 0.7f));
    conicalRoof(p, -0.18f, 0.18f, 0.8f, 1.12f, {0.4f, 0.25f, 0.6f});
    p.polygon(dome(0, 0.12f, 0.06f, 0.05f), Dark);
    p.rect(-0.06f, 0, 0.06f, 0.12f, Dark);
    for (float y : {0.3f, 0.5f, 0.66f})
        window(p, a, -0.03f, y, 0.03f, y + 0.07f);
}
void lighthouse(const Pen &p, const Appearance &a)
{
    const Rgb red = a.colour, rock{0.35f, 0.33f, 0.32f};
    // The beam is drawn first and only at night. It runs from the lamp height (0.79) out to x =
    // 2.6, where it spreads from 0.65 to 0.95, and the tower drawn next hides its root.
    if (a.night)
        p.beam({{0, 0.79f}, {2.6f, 0.95f}, {2.6f, 0.65f}});
    p.ellipse(0, 0.02f, 0.4f, 0.1f, 0, rock);
    p.polygon({{-0.14f, 0.04f}, {0.14f, 0.04f}, {0.09f, 0.7f}, {-0.09f, 0.7f}}, White);
    p.polygon({{0.03f, 0.04f}, {0.14f, 0.04f}, {0.09f, 0.7f}, {0.02f, 0.7f}}, shade(White, 0.8f));
    for (float y : {0.14f, 0.4f}) {
        // The band's half-widths follow the tower's taper from 0.14 at y = 0 to 0.09 at y = 0.7.
        // For y = 0.14, w0 = 0.13 and w1 ≈ 0.121.
        const float w0 = 0.14f - 0.05f * y / 0.7f, w1 = 0.14f - 0.05f * (y + 0.12f) / 0.7f;
        p.polygon({{-w0, y}, {w0, y}, {w1, y + 0.12f}, {-w1, y + 0.12f}}, red);
        p.polygon({{0.03f, y}, {w0, y}, {w1, y + 0.12f}, {0.025f, y + 0.12f}}, shade(red, 0.8f));
    }
    p.rect(-0.13f, 0.7f, 0.13f, 0.73f, Dark);
    // The lamp room is drawn with the flag set, and the dark line over it is the lamp's frame.
    p.rect(-0.07f, 0.73f, 0.07f, 0.84f, Lamp, true);
    p.line(0, 0.73f, 0, 0.84f, 0.012f, Dark);
    p.polygon({{-0.09f, 0.84f}, {0.09f, 0.84f}, {0, 0.94f}}, red);
    p.rect(-0.025f, 0.05f, 0.025f, 0.13f, Dark);
}
void windmill(const Pen &p, const Appearance &a)
{
    const Rgb wall = a.colour;
    p.polygon({{-0.2f, 0}, {0.2f, 0}, {0.12f, 0.62f}, {-0.12f, 0.62f}}, wall);
    p.polygon({{-0.15f, 0.62f}, {0.15f, 0.62f}, {0, 0.78f}}, {0.5f, 0.25f, 0.2f});
    p.rect(-0.05f, 0, 0.05f, 0.15f, Wood);
    window(p, a, -0.03f, 0.35f, 0.03f, 0.43f);
    for (int i = 0; i < 4; ++i) {
        // The four arms are π/2 apart and offset by 0.4 rad, so none lies along an axis. Each runs
        // 0.5 from the hub at (0, 0.66).
        const float angle = 0.4f + float(i) * float(CV_PI) / 2.f;
        const float c = std::cos(angle), s = std::sin(angle), cx = 0, cy = 0.66f;
        p.line(cx, cy, cx + c * 0.5f, cy + s * 0.5f, 0.015f, Wood);
        // (nx, ny) is the arm's direction turned a quarter turn and scaled to 0.07. The sail is
        // the strip from 0.12 to 0.5 along the arm, moved sideways by that amount.
        const float nx = -s * 0.07f, ny = c * 0.07f;
        p.polygon({{cx + c * 0.12f, cy + s * 0.12f},
                   {cx + c * 0.5f, cy + s * 0.5f},
                   {cx + c * 0.5f + nx, cy + s * 0.5f + ny},
                   {cx + c * 0.12f + nx, cy + s * 0.12f + ny}},
                  {0.9f, 0.88f, 0.8f});
    }
    // The hub is drawn last so that it covers the arm roots.
    p.circle(0, 0.66f, 0.03f, Dark);
}
void pyramid(const Pen &p, const Appearance &a)
{
    const Rgb sand = a.colour;
    p.polygon({{-0.75f, 0}, {0.75f, 0}, {0, 0.8f}}, sand);
    // The right face runs from x = 0.1 to the right corner and is shaded at 0.7.
    p.polygon({{0.1f, 0}, {0.75f, 0}, {0, 0.8f}}, shade(sand, 0.7f));
    for (int i = 1; i < 8; ++i) {
        // Course lines sit at y = 0.1 … 0.7, each reaching the sloping sides: w = 0.75·(1 −
        // y/0.8). At y = 0.4 that gives w = 0.375.
        const float y = 0.1f * float(i), w = 0.75f * (1.f - y / 0.8f);
        p.line(-w, y, w, y, 0.004f, shade(sand, 0.6f));
    }
}
void bridge(const Pen &p, const Appearance &a)
{
    const Rgb stone = a.colour;
    // The deck spans x from −3 to 3, well beyond the usual unit width, so a bridge reaches across
    // the scene.
    p.rect(-3.f, 0.5f, 3.f, 0.62f, stone);
    p.rect(-3.f, 0.62f, 3.f, 0.66f, shade(stone, 0.7f));
    // There are seven piers, at x = −2.4 … 2.4, 0.8 apart. Each arch is centred 0.4 to the right
    // of its pier, midway to the next one.
    for (int i = -3; i <= 3; ++i) {
        const float x = float(i) * 0.8f;
        p.rect(x - 0.1f, 0, x + 0.1f, 0.5f, shade(stone, 0.85f));
        p.arc(x + 0.4f, 0.12f, 0.3f, 0.38f, 0, 180, 0.1f, stone);
    }
    // The balusters are 0.04 wide and spaced 0.16 apart along the parapet.
    for (float x = -3.f; x < 3.f; x += 0.16f)
        p.rect(x, 0.66f, x + 0.04f, 0.74f, shade(stone, 0.8f));
    // At night, lamps stand at x = −2.4, −0.8, 0.8 and 2.4, and each globe is drawn with the flag
    // set.
    if (a.night)
        for (float x = -2.4f; x < 3.f; x += 1.6f) {
            p.line(x, 0.66f, x, 0.88f, 0.01f, Dark);
            p.circle(x, 0.9f, 0.025f, Lamp, true);
        }
}
void ship(const Pen &p, const Appearance &a)
{
    const Rgb hull = a.colour, sail{0.95f, 0.92f, 0.82f};
    // A variant of 2 or more, meaning a later word among the subject's words, gives a small boat.
    // It has one mast of height 0.7, one sail and no flag.
    const bool boat = a.variant >= 2;
    p.line(-0.1f, 0.25f, -0.1f, boat ? 0.7f : 1.0f, 0.018f, Wood);
    if (!boat)
        p.line(0.3f, 0.25f, 0.3f, 0.82f, 0.016f, Wood);
    p.polygon({{-0.08f, boat ? 0.68f : 0.95f}, {-0.08f, 0.32f}, {0.25f, 0.32f}}, sail);
    if (!boat) {
        p.polygon({{-0.38f, 0.88f}, {-0.12f, 0.9f}, {-0.12f, 0.38f}, {-0.45f, 0.36f}}, sail);
        p.polygon({{0.32f, 0.8f}, {0.32f, 0.34f}, {0.62f, 0.34f}}, shade(sail, 0.9f));
        p.polygon({{-0.1f, 1.0f}, {0.05f, 0.97f}, {-0.1f, 0.94f}}, {0.8f, 0.15f, 0.15f});
    }
    p.polygon({{-0.6f, 0.3f}, {0.7f, 0.3f}, {0.52f, 0.02f}, {-0.48f, 0.02f}}, hull);
    // The strip along the top of the hull is lightened by 1.35 to make the gunwale.
    p.polygon({{-0.6f, 0.3f}, {0.7f, 0.3f}, {0.67f, 0.25f}, {-0.58f, 0.25f}}, shade(hull, 1.35f));
    // The portholes are Lamp-coloured with the flag set at night, and Dark by day.
    for (float x : {-0.3f, -0.1f, 0.1f, 0.3f})
        p.circle(x, 0.17f, 0.025f, a.night ? Lamp : Dark, a.night);
}
void train(const Pen &p, const Appearance &a)
{
    const Rgb body = a.colour, trim{0.75f, 0.15f, 0.12f}, metal{0.2f, 0.2f, 0.22f};
    // The four puffs rise and grow as i increases, from radius 0.08 at (0.6, 0.85) to 0.2 at
    // (−0.06, 1.15). They are drawn first, so the engine covers their base.
    for (int i = 0; i < 4; ++i) // smoke
        p.circle(0.6f - float(i) * 0.22f, 0.85f + float(i) * 0.1f, 0.08f + 0.04f * float(i),
                 {0.88f, 0.88f, 0.88f});
    p.rect(-1.75f, 0.12f, -0.78f, 0.7f, shade(body, 0.85f));
    // The carriage windows start at −1.65 and are spaced 0.22 apart while x < −0.9, which gives 4
    // windows.
    for (float x = -1.65f; x < -0.9f; x += 0.22f)
        window(p, a, x, 0.4f, x + 0.14f, 0.58f);
    p.rect(-0.5f, 0.12f, -0.1f, 0.82f, body);
    p.rect(-0.55f, 0.8f, -0.05f, 0.86f, metal);
    window(p, a, -0.42f, 0.5f, -0.2f, 0.7f);
    p.rect(-0.1f, 0.2f, 0.62f, 0.55f, body);
    p.rect(-0.1f, 0.32f, 0.62f, 0.36f, trim);
    p.rect(0.5f, 0.55f, 0.6f, 0.75f, metal);
    p.circle(0.62f, 0.38f, 0.1f, metal);
    p.circle(0.68f, 0.42f, 0.035f, Lamp, true);
    p.polygon({{0.6f, 0.18f}, {0.8f, 0.02f}, {0.55f, 0.02f}}, trim);
    for (float x : {-1.5f, -1.05f})
        p.circle(x, 0.1f, 0.08f, metal);
    // Each of the three driving wheels is a trim-coloured disc with a metal hub. The rod drawn
    // after them joins the wheels.
    for (float x : {-0.3f, 0.05f, 0.35f}) {
        p.circle(x, 0.13f, 0.13f, trim);
        p.circle(x, 0.13f, 0.04f, metal);
    }
    p.rect(-0.3f, 0.11f, 0.35f, 0.14f, metal);
}
void car(const Pen &p, const Appearance &a)
{
    const Rgb paint = a.colour;
    p.polygon({{-0.85f, 0.12f},
               {0.85f, 0.12f},
               {0.9f, 0.35f},
               {0.55f, 0.42f},
               {-0.8f, 0.42f},
               {-0.9f, 0.3f}},
              paint);
    p.polygon({{-0.45f, 0.4f}, {0.4f, 0.4f}, {0.22f, 0.68f}, {-0.3f, 0.68f}}, paint);
    // The car's windows are always Glass, because they do not go through window(), so they do not
    // light up at night.
    p.polygon({{-0.38f, 0.42f}, {-0.06f, 0.42f}, {-0.06f, 0.62f}, {-0.26f, 0.62f}}, Glass);
    p.polygon({{0.0f, 0.42f}, {0.32f, 0.42f}, {0.18f, 0.62f}, {0.0f, 0.62f}}, Glass);
    p.rect(-0.85f, 0.22f, 0.88f, 0.25f, shade(paint, 0.65f));
    // The headlamp always has the flag set. The tail light gets it only at night.
    p.ellipse(0.84f, 0.3f, 0.05f, 0.035f, 0, Lamp, true);
    p.rect(-0.9f, 0.28f, -0.84f, 0.34f, {0.9f, 0.1f, 0.1f}, a.night);
    for (float x : {-0.52f, 0.52f}) {
        p.circle(x, 0.13f, 0.14f, Dark);
        p.circle(x, 0.13f, 0.06f, {0.75f, 0.76f, 0.78f});
    }
}
void tree(const Pen &p, const Appearance &a)
{
    const Rgb trunk{0.36f, 0.24f, 0.14f};
    Rgb leaves = a.colour;
    // Pine and fir draw four tiers that narrow and lighten upward. Tier i = 0 has w = 0.34 and
    // shade 0.8, and tier i = 3 has w = 0.13 and shade 1.04. With snow, each tier's tip is capped
    // in white.
    if (a.variant == 2 || a.variant == 3) { // pine or fir
        p.rect(-0.04f, 0, 0.04f, 0.2f, trunk);
        for (int i = 0; i < 4; ++i) {
            const float y = 0.12f + float(i) * 0.2f, w = 0.34f - 0.07f * float(i);
            p.polygon({{-w, y}, {w, y}, {0, y + 0.38f}}, shade(leaves, 0.8f + 0.08f * float(i)));
            if (a.snow)
                p.polygon({{-w * 0.4f, y + 0.23f}, {w * 0.4f, y + 0.23f}, {0, y + 0.38f}}, White);
        }
        return;
    }
    // For the palm, six fronds are spaced 1.05 rad apart, about a full turn. They lie along an
    // ellipse of 0.4 by 0.22 around the crown and are dropped by 0.08 so that they droop.
    if (a.variant == 4) { // palm
        p.polygon({{-0.05f, 0}, {0.05f, 0}, {0.14f, 0.8f}, {0.1f, 0.8f}}, trunk);
        for (int i = 0; i < 6; ++i) {
            const float angle = float(i) * 1.05f + 0.3f;
            p.line(0.12f, 0.8f, 0.12f + std::cos(angle) * 0.4f,
                   0.8f + std::sin(angle) * 0.22f - 0.08f, 0.05f, leaves);
        }
        return;
    }
    // Autumn replaces the colour first, and the blossom variants 5 to 7 are checked after it, so a
    // cherry tree stays pink in autumn.
    if (a.autumn)
        leaves = Rgb{0.85f, 0.45f, 0.12f};
    if (a.variant >= 5 && a.variant <= 7) // cherry blossom
        leaves = Rgb{0.98f, 0.72f, 0.82f};
    p.polygon({{-0.07f, 0}, {0.07f, 0}, {0.04f, 0.5f}, {-0.04f, 0.5f}}, trunk);
    p.line(0, 0.4f, -0.2f, 0.6f, 0.04f, trunk);
    p.line(0, 0.45f, 0.18f, 0.62f, 0.035f, trunk);
    const float blobs[][3] = {{-0.2f, 0.62f, 0.2f},
                              {0.2f, 0.64f, 0.2f},
                              {0, 0.75f, 0.26f},
                              {-0.12f, 0.88f, 0.17f},
                              {0.14f, 0.86f, 0.18f}};
    // Every blob is drawn first in shade and then again 0.03 up-left at 0.8 of its radius, which
    // leaves a dark rim toward the lower right.
    for (const auto &b : blobs)
        p.circle(b[0], b[1], b[2], shade(leaves, 0.75f));
    for (const auto &b : blobs)
        p.circle(b[0] - 0.03f, b[1] + 0.03f, b[2] * 0.8f, leaves);
    // The highlight is tinted 85% toward white in snow and 20% otherwise.
    p.circle(-0.08f, 0.85f, 0.1f, tintToward(leaves, White, a.snow ? 0.85f : 0.2f));
}
void flower(const Pen &p, const Appearance &a)
{
    const Rgb stem{0.25f, 0.5f, 0.2f}, petal = a.colour;
    // Variants 4 and 5 draw a sunflower: 12 petals at radius 0.22 around a brown centre of 0.12.
    // The others get 6 petals at radius 0.16 around a yellow centre of 0.06.
    const bool sunflower = a.variant == 4 || a.variant == 5;
    p.line(0, 0, 0, 0.7f, 0.03f, stem);
    p.ellipse(0.1f, 0.3f, 0.12f, 0.04f, 30.f, stem);
    p.ellipse(-0.1f, 0.42f, 0.12f, 0.04f, -30.f, stem);
    const int petals = sunflower ? 12 : 6;
    const float r = sunflower ? 0.22f : 0.16f;
    for (int i = 0; i < petals; ++i) {
        const float angle = float(i) * 2.f * float(CV_PI) / float(petals);
        // Each petal is centred 0.7r out from the flower's centre and turned by its angle in
        // degrees so that it points outward. Odd-numbered petals take the full colour and even
        // ones are shaded.
        p.ellipse(std::cos(angle) * r * 0.7f, 0.75f + std::sin(angle) * r * 0.7f, r * 0.55f,
                  r * 0.25f, angle * 180.f / float(CV_PI), i % 2 ? petal : shade(petal, 0.85f));
    }
    p.circle(0, 0.75f, sunflower ? 0.12f : 0.06f,
             sunflower ? Rgb{0.35f, 0.2f, 0.08f} : Rgb{1.f, 0.85f, 0.2f});
}
void mushroom(const Pen &p, const Appearance &a)
{
    p.polygon({{-0.12f, 0}, {0.12f, 0}, {0.09f, 0.5f}, {-0.09f, 0.5f}}, {0.94f, 0.9f, 0.8f});
    // The cap is the dome shape on top of the pale stem, and its white spots are drawn over it.
    p.polygon(dome(0, 0.45f, 0.42f, 0.4f), a.colour);
    for (const auto &d : {std::array<float, 3>{-0.2f, 0.58f, 0.06f},
                          {0.05f, 0.72f, 0.07f},
                          {0.22f, 0.55f, 0.05f},
                          {-0.05f, 0.52f, 0.04f}})
        p.circle(d[0], d[1], d[2], White);
    if (a.night)
        p.rect(-0.04f, 0.1f, 0.04f, 0.24f, Lamp, true); // a little door, lit
}
void cactus(const Pen &p, const Appearance &a)
{
    const Rgb green = a.colour;
    p.rect(-0.1f, 0, 0.1f, 0.85f, green);
    p.circle(0, 0.85f, 0.1f, green);
    p.rect(-0.32f, 0.35f, -0.1f, 0.45f, green);
    p.rect(-0.32f, 0.35f, -0.22f, 0.65f, green);
    p.circle(-0.27f, 0.65f, 0.05f, green);
    p.rect(0.1f, 0.45f, 0.3f, 0.55f, green);
    p.rect(0.2f, 0.45f, 0.3f, 0.72f, green);
    p.circle(0.25f, 0.72f, 0.05f, green);
    for (float x : {-0.05f, 0.05f})
        p.line(x, 0.02f, x, 0.88f, 0.006f, shade(green, 0.6f));
}
void snowman(const Pen &p, const Appearance &a)
{
    // The shadow is the shaded colour multiplied by a slightly blue tint. The bottom ball is drawn
    // 0.02 to the left over it, leaving a shadow crescent on the right.
    const Rgb snow = a.colour, shadow = shade(snow, 0.8f) * Rgb{0.95f, 0.97f, 1.1f};
    p.circle(0, 0.22f, 0.22f, shadow);
    p.circle(-0.02f, 0.24f, 0.19f, snow);
    p.circle(0, 0.55f, 0.16f, snow);
    p.circle(0, 0.8f, 0.12f, snow);
    p.line(-0.14f, 0.58f, -0.38f, 0.72f, 0.015f, Wood);
    p.line(0.14f, 0.58f, 0.38f, 0.74f, 0.015f, Wood);
    p.rect(-0.13f, 0.67f, 0.13f, 0.71f, {0.8f, 0.15f, 0.15f});
    p.rect(-0.1f, 0.9f, 0.1f, 0.93f, Dark);
    p.rect(-0.07f, 0.93f, 0.07f, 1.08f, Dark);
    p.polygon({{0.02f, 0.8f}, {0.02f, 0.76f}, {0.18f, 0.77f}}, {1.f, 0.5f, 0.1f});
    for (float x : {-0.04f, 0.05f})
        p.circle(x, 0.84f, 0.015f, Dark);
    for (float y : {0.5f, 0.58f})
        p.circle(0, y, 0.015f, Dark);
}
void lantern(const Pen &p, const Appearance &a)
{
    const Rgb paper = a.colour, cap{0.2f, 0.1f, 0.08f};
    p.line(0, 0.9f, 0, 1.4f, 0.008f, cap);
    p.rect(-0.12f, 0.84f, 0.12f, 0.92f, cap);
    p.rect(-0.12f, 0.1f, 0.12f, 0.18f, cap);
    // The paper body, ribs and bands are all drawn with the flag set, so the lantern glows.
    p.ellipse(0, 0.5f, 0.34f, 0.38f, 0, paper, true);
    for (float x : {-0.2f, 0.f, 0.2f})
        p.ellipse(x * 0.7f, 0.5f, 0.012f + std::abs(x) * 0.0f, 0.37f, 0, shade(paper, 0.7f), true);
    for (float y : {0.3f, 0.5f, 0.7f})
        p.line(-0.32f * (1.f - std::abs(y - 0.5f) * 1.4f), y,
               0.32f * (1.f - std::abs(y - 0.5f) * 1.4f), y, 0.008f, shade(paper, 0.75f), true);
    // The tassel hangs from the bottom cap to y = −0.1, below the shape's base.
    p.line(0, 0.1f, 0, -0.1f, 0.02f, {0.9f, 0.7f, 0.2f});
}
void balloon(const Pen &p, const Appearance &a)
{
    const Rgb first = a.colour, second{0.98f, 0.85f, 0.3f};
    p.rect(-0.08f, 0, 0.08f, 0.1f, Wood);
    // The ropes splay from the basket corners out to 2.2 times their x, where they meet the bottom
    // of the envelope.
    for (float x : {-0.08f, 0.08f})
        p.line(x, 0.1f, x * 2.2f, 0.36f, 0.006f, Dark);
    p.polygon({{-0.3f, 0.62f}, {0.3f, 0.62f}, {0.13f, 0.36f}, {-0.13f, 0.36f}}, first);
    p.circle(0, 0.7f, 0.32f, first);
    // The stripes are painted outer to inner: the full envelope in the first colour, a narrower
    // second-colour stripe, then a thin centre stripe in the first colour again.
    p.ellipse(0, 0.7f, 0.2f, 0.32f, 0, second);
    p.polygon({{-0.19f, 0.62f}, {0.19f, 0.62f}, {0.08f, 0.36f}, {-0.08f, 0.36f}}, second);
    p.ellipse(0, 0.7f, 0.07f, 0.32f, 0, first);
    p.polygon({{-0.07f, 0.62f}, {0.07f, 0.62f}, {0.03f, 0.36f}, {-0.03f, 0.36f}}, first);
}
void rocket(const Pen &p, const Appearance &a)
{
    const Rgb body = White, trim = a.colour;
    // The flame below the body is drawn first and with the flag set. Its tip reaches y = −0.15.
    p.polygon({{-0.08f, 0.18f}, {0.08f, 0.18f}, {0, -0.15f}}, {1.f, 0.6f, 0.15f}, true);
    p.polygon({{-0.12f, 0.18f}, {-0.26f, 0.1f}, {-0.22f, 0.4f}, {-0.12f, 0.45f}}, trim);
    p.polygon({{0.12f, 0.18f}, {0.26f, 0.1f}, {0.22f, 0.4f}, {0.12f, 0.45f}}, shade(trim, 0.8f));
    p.rect(-0.12f, 0.18f, 0.12f, 0.75f, body);
    p.rect(0.03f, 0.18f, 0.12f, 0.75f, shade(body, 0.85f));
    p.polygon({{-0.12f, 0.75f}, {0.12f, 0.75f}, {0, 1.0f}}, trim);
    p.circle(0, 0.55f, 0.065f, shade(trim, 0.6f));
    // The porthole glass has the flag set only at night.
    p.circle(0, 0.55f, 0.045f, Glass, a.night);
}
void island(const Pen &p, const Appearance &a)
{
    p.ellipse(0, 0.0f, 0.7f, 0.14f, 0, {0.85f, 0.75f, 0.5f});
    p.ellipse(-0.05f, 0.04f, 0.5f, 0.12f, 0, a.colour);
    // The palm is a tree drawn with variant 4, a fixed green, no autumn, and the scene's night,
    // snow and random. It goes through a second Pen that shares the image, mask and glow, is
    // placed at the point p.screen gives for (0.15, 0.1), and is 0.8 times the size.
    Appearance palm{{0.2f, 0.55f, 0.25f}, 4, a.night, a.snow, false, a.random};
    const Pen on{p.image,       p.mask,     p.glow, p.screen(0.15f, 0.1f),
                 p.size * 0.8f, p.mirrored, p.light};
    tree(on, palm);
}
void waterfall(const Pen &p, const Appearance &a)
{
    const Rgb rock = a.colour, water{0.82f, 0.92f, 1.f};
    // The rock walls leave a gap from −0.22 to 0.22 that the water fills. The right wall is
    // shaded.
    p.polygon({{-1.4f, 0}, {-0.18f, 0}, {-0.22f, 0.9f}, {-0.5f, 1.05f}, {-1.4f, 0.95f}}, rock);
    p.polygon({{0.18f, 0}, {1.4f, 0}, {1.4f, 0.92f}, {0.5f, 1.02f}, {0.22f, 0.9f}},
              shade(rock, 0.8f));
    p.rect(-0.22f, 0.05f, 0.22f, 0.92f, water);
    for (int i = 0; i < 9; ++i) {
        const float x = -0.18f + float(i) * 0.045f;
        // Nine streaks, 0.045 apart, each lean 0.01 to the right from top to bottom.
        p.line(x, 0.9f, x + 0.01f, 0.08f, 0.006f, {0.62f, 0.78f, 0.9f});
    }
    // Seven foam circles along the base alternate between heights 0.04 and 0.07.
    for (int i = 0; i < 7; ++i)
        p.circle(-0.3f + float(i) * 0.1f, 0.04f + 0.03f * float(i % 2), 0.08f, White);
}
void moon(const Pen &p, const Appearance &a)
{
    const Rgb face{0.96f, 0.95f, 0.86f};
    // The disc and every crater are drawn with the flag set, so the whole moon glows. The
    // Appearance is not used.
    p.circle(0, 0.5f, 0.5f, face, true);
    for (const auto &c : {std::array<float, 3>{-0.15f, 0.65f, 0.1f},
                          {0.18f, 0.4f, 0.13f},
                          {0.1f, 0.75f, 0.06f},
                          {-0.2f, 0.3f, 0.07f}})
        p.circle(c[0], c[1], c[2], shade(face, 0.88f), true);
    (void)a;
}
void sun(const Pen &p, const Appearance &a)
{
    const Rgb disc = a.colour;
    // There are twelve rays, 30° apart, running from radius 0.6 to 0.85. The disc drawn after them
    // covers nothing of the rays, because it ends at radius 0.5.
    for (int i = 0; i < 12; ++i) {
        const float angle = float(i) * float(CV_PI) / 6.f;
        p.line(std::cos(angle) * 0.6f, 0.5f + std::sin(angle) * 0.6f, std::cos(angle) * 0.85f,
               0.5f + std::sin(angle) * 0.85f, 0.05f, disc, true);
    }
    p.circle(0, 0.5f, 0.5f, disc, true);
}
void planet(const Pen &p, const Appearance &a)
{
    const Rgb surface = a.colour;
    const bool earth = a.variant == 1;
    // The ring is split in two: the half from 180° to 360° is drawn before the disc, and the half
    // from 0° to 180° after it, so the ring passes behind the planet and then in front. Earth
    // (variant 1) gets only the back half.
    p.arc(0, 0.5f, 0.85f, 0.22f, 180, 360, 0.07f, {0.85f, 0.78f, 0.6f});
    p.circle(0, 0.5f, 0.5f, surface);
    if (earth) {
        p.ellipse(-0.15f, 0.6f, 0.18f, 0.25f, 20.f, {0.3f, 0.6f, 0.3f});
        p.ellipse(0.2f, 0.35f, 0.15f, 0.12f, -10.f, {0.35f, 0.62f, 0.3f});
    } else {
        p.ellipse(0, 0.62f, 0.46f, 0.06f, 0, shade(surface, 0.8f));
        p.ellipse(0, 0.42f, 0.48f, 0.05f, 0, tintToward(surface, White, 0.3f));
    }
    // The negative ry flips the dome onto the other side of the centre, and 0.05 shifts it right.
    // That half is darkened to 0.6 × 0.9 as the planet's night side.
    p.polygon(dome(0.05f, 0.5f, 0.47f, -0.47f), shade(surface, 0.6f) * 0.9f);
    if (!earth)
        p.arc(0, 0.5f, 0.85f, 0.22f, 0, 180, 0.07f, {0.9f, 0.83f, 0.65f});
}
void rainbow(const Pen &p, const Appearance &a)
{
    const Rgb bands[] = {{0.9f, 0.2f, 0.2f},  {0.98f, 0.55f, 0.15f}, {0.98f, 0.9f, 0.25f},
                         {0.3f, 0.75f, 0.3f}, {0.25f, 0.5f, 0.9f},   {0.45f, 0.3f, 0.75f}};
    // Each of the six bands is 0.06 smaller in both radii and 0.06 thick, so they touch. Band i =
    // 5 has radii 0.7 and 0.6.
    for (int i = 0; i < 6; ++i)
        p.arc(0, 0, 1.0f - 0.06f * float(i), 0.9f - 0.06f * float(i), 0, 180, 0.06f, bands[i]);
    (void)a;
}
void cloud(const Pen &p, const Appearance &a)
{
    const Rgb puff = a.colour;
    // The four shaded puffs go underneath. The flat ellipse and one top puff in the full colour
    // are drawn over them.
    for (const auto &c : {std::array<float, 3>{-0.35f, 0.2f, 0.2f},
                          {0.35f, 0.2f, 0.22f},
                          {-0.1f, 0.35f, 0.3f},
                          {0.15f, 0.3f, 0.25f}})
        p.circle(c[0], c[1], c[2], shade(puff, 0.9f));
    p.ellipse(0, 0.15f, 0.55f, 0.15f, 0, puff);
    p.circle(-0.1f, 0.38f, 0.24f, puff);
}
} // namespace Shapes
