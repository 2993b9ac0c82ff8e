// Animals, people and creatures of the subject table, drawn from flat shapes in two or three
// tones so that their outline reads at a glance.
#include "shapes.h"

namespace
{
const Rgb Skin{0.93f, 0.76f, 0.62f};

// Proportions of a four-legged animal seen from the side.
struct Build {
    // The field order here is the order of the aggregate initialisers below: body, legs, head,
    // snout, neck lift, ear size, ear kind, tail length, width and lift. The flags after them
    // default to false and are set by name.
    float bodyLength, bodyHeight, legLength, legWidth;
    float head, snout, neck, ear;
    enum Ears { Pointed, Floppy, Round } ears;
    float tailLength, tailWidth, tailLift;
    bool whiteTailTip = false, darkSocks = false, mane = false, antlers = false, horn = false,
         tuft = false;
};

// Draws the animal side-on, facing +x, with its feet at y = 0 and y rising. Parts are painted back
// to front, so later shapes cover earlier ones. Worked for the cat: legTop = 0.3 + 0.105 = 0.405,
// bodyY = 0.45, headX = 0.36 + 0.126 = 0.486, headY = 0.3 + 0.225 + 0.08 = 0.605.
void quadruped(const Pen &pen, const Appearance &a, const Build &b)
{
    const Rgb fur = a.colour, far = shade(fur, 0.72f), belly = tintToward(fur, White, 0.55f);
    // The legs reach 35% of the body height above the body's lowest point (bodyY − bodyHeight/2 =
    // legLength), so the leg tops are hidden under the body ellipse.
    const float legTop = b.legLength + b.bodyHeight * 0.35f,
                bodyY = b.legLength + b.bodyHeight * 0.5f;
    const float half = b.bodyLength * 0.5f;
    const float headX = half + b.head * 0.35f, headY = b.legLength + b.bodyHeight * 0.75f + b.neck;
    // Near-leg socks are Dark when darkSocks is set, and otherwise the same darker shade used for
    // the far legs.
    const Rgb sock = b.darkSocks ? Dark : far;
    // Far legs, then the body and the near legs.
    for (float x : {half * 0.62f, -half * 0.55f})
        pen.rect(x - b.legWidth * 0.5f, 0, x + b.legWidth * 0.5f, legTop,
                 b.darkSocks ? Dark : shade(far, 0.85f));
    // The tail, as a tapering chain of ellipses curving from the rump.
    const float tx = -half * 0.92f, ty = b.legLength + b.bodyHeight * 0.75f;
    // Maps t in [0, 1] to a point on the tail. x runs back from the rump, and y rises by
    // tailLift·t plus a bend: upward 0.6·t² when the lift is above 0.5, otherwise −0.2·t. Cat
    // (lift 1.3, length 0.55): the tip sits 0.55·1.9 ≈ 1.05 above ty. Wolf (lift −0.5, length
    // 0.5): the tip hangs 0.35 below ty.
    auto tailAt = [&](float t) {
        return cv::Point2f(
            tx - b.tailLength * t,
            ty + b.tailLength * (b.tailLift * t + (b.tailLift > 0.5f ? 0.6f * t * t : -0.2f * t)));
    };
    for (int i = 0; i < 8; ++i) {
        const float t = float(i) / 7.f;
        const cv::Point2f at = tailAt(t);
        // A tailWidth above 0.1 selects the bushy kind, used by the fox and wolf. The width swells
        // in the middle: for the fox at t = 0.5, w ≈ 0.16·1.2 = 0.19. Only i = 6 and 7 pass t >
        // 0.8, so two tufts turn white.
        if (b.tailWidth > 0.1f) { // a bushy tail of overlapping tufts
            const float w = b.tailWidth * (0.6f + std::sin(t * 3.1f) * 0.6f);
            pen.ellipse(at.x, at.y, w * 1.1f, w, 20.f, b.whiteTailTip && t > 0.8f ? White : fur);
        } else if (i > 0) { // a slender one, tapering
            const cv::Point2f from = tailAt(float(i - 1) / 7.f);
            pen.line(from.x, from.y, at.x, at.y, b.tailWidth * (1.4f - 0.7f * t), fur);
        }
    }
    // The tuft's y equals tailAt(1) only when tailLift is at most 0.5, as it is for the lion
    // (0.3).
    if (b.tuft)
        pen.circle(tx - b.tailLength, ty + b.tailLength * (b.tailLift - 0.2f), b.tailWidth * 2.f,
                   shade(fur, 0.5f));
    // The belly ellipse spans from bodyY − 0.46h up, and the fur ellipse drawn next covers it down
    // to bodyY − 0.28h, leaving only a pale band under the body.
    pen.ellipse(0, bodyY, half, b.bodyHeight * 0.5f, 0, fur);
    pen.ellipse(half * 0.1f, bodyY - b.bodyHeight * 0.18f, half * 0.7f, b.bodyHeight * 0.28f, 0,
                belly);
    pen.ellipse(half * 0.15f, bodyY + b.bodyHeight * 0.1f, half * 0.85f, b.bodyHeight * 0.38f, 0,
                fur);
    // The near legs stand slightly further out than the far pair (0.78 and −0.72 against 0.62 and
    // −0.55 of half). Their socks are a little wider and cover the bottom quarter.
    for (float x : {half * 0.78f, -half * 0.72f}) {
        pen.rect(x - b.legWidth * 0.5f, 0, x + b.legWidth * 0.5f, legTop, fur);
        pen.rect(x - b.legWidth * 0.55f, 0, x + b.legWidth * 0.55f, b.legLength * 0.25f, sock);
    }
    // Neck and head.
    pen.polygon({{half * 0.45f, bodyY + b.bodyHeight * 0.35f},
                 {half * 0.95f, bodyY - b.bodyHeight * 0.1f},
                 {headX + b.head * 0.2f, headY - b.head * 0.3f},
                 {headX - b.head * 0.45f, headY + b.head * 0.25f}},
                fur);
    // The mane is a darker strip along the top of the neck, drawn before the head so the head
    // covers its upper end.
    if (b.mane) {
        pen.polygon({{half * 0.3f, bodyY + b.bodyHeight * 0.4f},
                     {headX - b.head * 0.5f, headY + b.head * 0.45f},
                     {headX - b.head * 0.1f, headY + b.head * 0.4f},
                     {half * 0.65f, bodyY + b.bodyHeight * 0.3f}},
                    shade(fur, 0.45f));
    }
    // Round and pointed ears are drawn before the head ellipse, so their bases are hidden by it.
    // Of the pointed pair, the rear one (dx −0.3) takes the far shade.
    if (b.ears == Build::Round) {
        pen.circle(headX - b.head * 0.25f, headY + b.head * 0.42f, b.ear, shade(fur, 0.8f));
    } else if (b.ears == Build::Pointed) {
        for (float dx : {-0.3f, 0.f})
            pen.polygon({{headX + (dx - 0.2f) * b.head, headY + b.head * 0.2f},
                         {headX + (dx + 0.18f) * b.head, headY + b.head * 0.3f},
                         {headX + (dx - 0.12f) * b.head, headY + b.head * 0.3f + b.ear}},
                        dx < 0 ? far : fur);
    }
    // The floppy ear is drawn after the head, so it hangs over it; its size comes from head alone,
    // and ear goes unused, which is why the dog passes ear = 0.
    pen.ellipse(headX, headY, b.head * 0.55f, b.head * 0.45f, 0, fur);
    // The muzzle offset grows with snout length. Even the cat's snout of 0 gets a muzzle 0.18·head
    // across, with the nose at its tip and one eye and highlight on the head.
    const float snoutX = headX + b.head * 0.45f + b.snout * 0.4f;
    pen.ellipse(snoutX, headY - b.head * 0.12f, b.head * 0.18f + b.snout * 0.5f, b.head * 0.22f,
                -8.f, fur);
    pen.ellipse(snoutX + b.snout * 0.1f, headY - b.head * 0.22f, b.head * 0.12f + b.snout * 0.4f,
                b.head * 0.12f, -8.f, belly);
    pen.circle(snoutX + b.head * 0.16f + b.snout * 0.5f, headY - b.head * 0.08f, b.head * 0.08f,
               Dark);
    pen.circle(headX + b.head * 0.18f, headY + b.head * 0.1f, b.head * 0.09f, Dark);
    pen.circle(headX + b.head * 0.2f, headY + b.head * 0.13f, b.head * 0.03f, White);
    if (b.ears == Build::Floppy)
        pen.ellipse(headX - b.head * 0.3f, headY - b.head * 0.05f, b.head * 0.16f, b.head * 0.38f,
                    -15.f, shade(fur, 0.6f));
    // The horn is a pale yellow triangle rising forward from the forehead, reaching 1.3·head above
    // headY.
    if (b.horn)
        pen.polygon({{headX + b.head * 0.05f, headY + b.head * 0.4f},
                     {headX + b.head * 0.25f, headY + b.head * 0.35f},
                     {headX + b.head * 0.45f, headY + b.head * 1.3f}},
                    {1.f, 0.9f, 0.55f});
    if (b.antlers) {
        const Rgb bone{0.55f, 0.42f, 0.3f};
        // There are two racks of three strokes each. The stroke widths are fixed and do not scale
        // with head.
        for (float side : {-0.25f, 0.05f}) {
            const float x = headX + side * b.head, y = headY + b.head * 0.4f;
            pen.line(x, y, x - b.head * 0.3f, y + b.head * 1.1f, 0.022f, bone);
            pen.line(x - b.head * 0.12f, y + b.head * 0.45f, x + b.head * 0.3f, y + b.head * 0.85f,
                     0.018f, bone);
            pen.line(x - b.head * 0.22f, y + b.head * 0.8f, x - b.head * 0.65f, y + b.head * 1.1f,
                     0.018f, bone);
        }
    }
}
} // namespace

namespace Shapes
{
// A slender tail (width 0.045) with a lift of 1.3 curls up over the back.
void cat(const Pen &p, const Appearance &a)
{
    quadruped(
        p, a,
        {0.72f, 0.3f, 0.3f, 0.07f, 0.36f, 0.0f, 0.08f, 0.16f, Build::Pointed, 0.55f, 0.045f, 1.3f});
}
// A long snout and floppy ears. The tail lift of 0.9 bends the tail upward.
void dog(const Pen &p, const Appearance &a)
{
    quadruped(
        p, a,
        {0.8f, 0.32f, 0.33f, 0.09f, 0.34f, 0.2f, 0.12f, 0.f, Build::Floppy, 0.3f, 0.05f, 0.9f});
}
// Its tail width of 0.16 gives a bushy tail, tipped white, and the near legs get dark socks.
void fox(const Pen &p, const Appearance &a)
{
    Build b{0.8f, 0.28f, 0.27f,          0.07f, 0.33f, 0.2f,
            0.1f, 0.2f,  Build::Pointed, 0.62f, 0.16f, 0.15f};
    b.whiteTailTip = b.darkSocks = true;
    quadruped(p, a, b);
}
// The negative lift hangs the bushy tail low.
void wolf(const Pen &p, const Appearance &a)
{
    quadruped(p, a,
              {0.95f, 0.34f, 0.34f, 0.09f, 0.34f, 0.22f, 0.12f, 0.17f, Build::Pointed, 0.5f, 0.12f,
               -0.5f});
}
// Variant 3 adds the horn and swaps the colour for near-white with variant 0. It keeps the night,
// snow, autumn and random fields.
void horse(const Pen &p, const Appearance &a)
{
    Build b{0.95f, 0.36f, 0.48f,          0.08f, 0.3f,  0.3f,
            0.38f, 0.1f,  Build::Pointed, 0.5f,  0.07f, -0.9f};
    b.mane = true;
    b.horn = a.variant == 3; // unicorn
    quadruped(
        p, b.horn ? Appearance{{0.95f, 0.94f, 0.97f}, 0, a.night, a.snow, a.autumn, a.random} : a,
        b);
}
// A stub tail and no neck lift, so the head sits low on the body.
void bear(const Pen &p, const Appearance &a)
{
    quadruped(
        p, a,
        {1.0f, 0.5f, 0.26f, 0.16f, 0.38f, 0.14f, 0.f, 0.09f, Build::Round, 0.05f, 0.06f, 0.f});
}
void deer(const Pen &p, const Appearance &a)
{
    Build b{0.8f, 0.3f, 0.48f, 0.05f, 0.28f, 0.18f, 0.3f, 0.13f, Build::Pointed, 0.1f, 0.05f, 0.6f};
    b.antlers = true;
    quadruped(p, a, b);
}
// headX and headY repeat quadruped's head formula with the Build values below (half 0.45, head
// 0.36, legs 0.34, body height 0.36, neck 0.08), giving 0.576 and 0.69. Changing those values
// means updating these, or the mane circle drifts off the head.
void lion(const Pen &p, const Appearance &a)
{
    const float headX = 0.45f + 0.36f * 0.35f, headY = 0.34f + 0.36f * 0.75f + 0.08f;
    p.circle(headX - 0.03f, headY, 0.3f, shade(a.colour, 0.55f)); // the mane behind the head
    Build b{0.9f,  0.36f, 0.34f,        0.1f,  0.36f,  0.16f,
            0.08f, 0.08f, Build::Round, 0.55f, 0.035f, 0.3f};
    b.tuft = true;
    quadruped(p, a, b);
}
// Drawn directly, without quadruped, because it sits upright: body, white tail, foot, two ears,
// then the head. The rotation −12 + dx·120 tilts the ears to −12° and 0°.
void rabbit(const Pen &p, const Appearance &a)
{
    const Rgb fur = a.colour, inner{0.95f, 0.7f, 0.72f};
    p.ellipse(-0.05f, 0.3f, 0.34f, 0.3f, 0, fur);
    p.circle(-0.36f, 0.32f, 0.09f, White);
    p.ellipse(0.18f, 0.08f, 0.16f, 0.07f, 0, shade(fur, 0.85f));
    for (float dx : {0.f, 0.1f}) {
        p.ellipse(0.14f + dx, 0.95f, 0.065f, 0.25f, -12.f + dx * 120.f,
                  dx > 0 ? fur : shade(fur, 0.8f));
        p.ellipse(0.14f + dx, 0.95f, 0.03f, 0.18f, -12.f + dx * 120.f, inner);
    }
    p.ellipse(0.22f, 0.62f, 0.2f, 0.17f, 0, fur);
    p.circle(0.3f, 0.66f, 0.03f, Dark);
    p.circle(0.41f, 0.6f, 0.025f, inner);
}
// A negative variant draws the flying silhouette and returns early. Otherwise the bird perches:
// legs first so the body covers their tops, then tail, body, breast, wing, head, beak and eye.
void bird(const Pen &p, const Appearance &a)
{
    const Rgb feathers = a.colour;
    if (a.variant < 0) { // in flight, seen from below: a body and two raised wings
        p.ellipse(0, 0.5f, 0.22f, 0.08f, 0, feathers);
        p.polygon({{-0.05f, 0.52f}, {0.08f, 0.52f}, {-0.2f, 0.95f}, {-0.35f, 0.9f}},
                  shade(feathers, 0.8f));
        p.polygon({{-0.05f, 0.52f}, {0.08f, 0.52f}, {0.3f, 0.9f}, {0.15f, 0.98f}}, feathers);
        p.polygon({{0.2f, 0.53f}, {0.32f, 0.5f}, {0.2f, 0.47f}}, {0.95f, 0.7f, 0.2f});
        return;
    }
    p.line(-0.02f, 0.3f, -0.05f, 0.f, 0.025f, Dark);
    p.line(0.08f, 0.3f, 0.08f, 0.f, 0.025f, Dark);
    p.polygon({{-0.3f, 0.45f}, {-0.7f, 0.35f}, {-0.68f, 0.48f}}, shade(feathers, 0.6f));
    p.ellipse(0, 0.45f, 0.35f, 0.22f, 12.f, feathers);
    p.ellipse(0.05f, 0.38f, 0.25f, 0.12f, 10.f, tintToward(feathers, White, 0.5f));
    p.ellipse(-0.08f, 0.5f, 0.28f, 0.13f, 18.f, shade(feathers, 0.7f));
    p.circle(0.3f, 0.68f, 0.16f, feathers);
    p.polygon({{0.42f, 0.72f}, {0.62f, 0.66f}, {0.42f, 0.62f}}, {0.95f, 0.7f, 0.2f});
    p.circle(0.35f, 0.72f, 0.035f, Dark);
}
// The irises pass a.night as circle's last argument, where the dragon's eye and the robot's lights
// pass true.
void owl(const Pen &p, const Appearance &a)
{
    const Rgb f = a.colour, disc = tintToward(f, White, 0.45f), amber{1.f, 0.7f, 0.15f};
    p.polygon({{-0.3f, 0.8f}, {-0.18f, 0.88f}, {-0.3f, 1.02f}}, shade(f, 0.7f));
    p.polygon({{0.3f, 0.8f}, {0.18f, 0.88f}, {0.3f, 1.02f}}, shade(f, 0.7f));
    p.ellipse(0, 0.47f, 0.33f, 0.45f, 0, f);
    p.ellipse(-0.27f, 0.4f, 0.12f, 0.3f, -10.f, shade(f, 0.65f));
    p.ellipse(0.27f, 0.4f, 0.12f, 0.3f, 10.f, shade(f, 0.65f));
    p.ellipse(0, 0.3f, 0.2f, 0.22f, 0, disc);
    for (float x : {-0.13f, 0.13f}) {
        p.circle(x, 0.68f, 0.14f, disc);
        p.circle(x, 0.68f, 0.09f, amber, a.night);
        p.circle(x, 0.68f, 0.045f, Dark);
    }
    p.polygon({{-0.04f, 0.6f}, {0.04f, 0.6f}, {0, 0.5f}}, {0.85f, 0.65f, 0.25f});
    for (float x : {-0.1f, 0.1f})
        p.ellipse(x, 0.02f, 0.06f, 0.03f, 0, {0.85f, 0.65f, 0.25f});
}
// Variant 1 adds two white patches over the body. The gill line is drawn last so that it shows on
// top.
void fish(const Pen &p, const Appearance &a)
{
    const Rgb scales = a.colour;
    p.polygon({{-0.35f, 0.5f}, {-0.7f, 0.78f}, {-0.62f, 0.5f}, {-0.7f, 0.22f}},
              shade(scales, 0.8f));
    p.polygon({{-0.1f, 0.68f}, {0.15f, 0.68f}, {-0.2f, 0.86f}}, shade(scales, 0.8f));
    p.ellipse(0, 0.5f, 0.5f, 0.22f, 0, scales);
    p.ellipse(0.08f, 0.42f, 0.3f, 0.1f, 0, tintToward(scales, White, 0.5f));
    if (a.variant == 1) { // koi: white patches
        p.ellipse(-0.12f, 0.58f, 0.14f, 0.09f, 10.f, White);
        p.ellipse(0.22f, 0.52f, 0.08f, 0.07f, 0, White);
    }
    p.circle(0.3f, 0.54f, 0.045f, Dark);
    p.line(0.2f, 0.62f, 0.2f, 0.38f, 0.012f, shade(scales, 0.6f));
}
// The forked tail is drawn first so the body, tilted −3°, covers its root. A pale underside, a
// flipper, an eye and the mouth line follow.
void whale(const Pen &p, const Appearance &a)
{
    const Rgb skin = a.colour;
    p.polygon({{-0.7f, 0.4f},
               {-1.0f, 0.75f},
               {-1.05f, 0.62f},
               {-0.92f, 0.45f},
               {-1.1f, 0.3f},
               {-1.0f, 0.22f}},
              shade(skin, 0.8f));
    p.ellipse(0, 0.38f, 0.85f, 0.3f, -3.f, skin);
    p.ellipse(0.1f, 0.25f, 0.7f, 0.14f, -3.f, tintToward(skin, White, 0.6f));
    p.polygon({{0.05f, 0.22f}, {0.3f, 0.22f}, {-0.05f, 0.0f}}, shade(skin, 0.7f));
    p.circle(0.55f, 0.4f, 0.035f, Dark);
    p.line(0.6f, 0.3f, 0.85f, 0.34f, 0.015f, shade(skin, 0.5f));
}
// Each side is mirrored through side = ±1, which also flips the sign of each wing's rotation.
void butterfly(const Pen &p, const Appearance &a)
{
    const Rgb wing = a.colour, spot = tintToward(wing, White, 0.6f);
    for (float side : {-1.f, 1.f}) {
        p.ellipse(side * 0.28f, 0.68f, 0.28f, 0.22f, side * 30.f, wing);
        p.ellipse(side * 0.2f, 0.36f, 0.18f, 0.16f, side * -25.f, shade(wing, 0.8f));
        p.circle(side * 0.32f, 0.72f, 0.08f, spot);
        p.circle(side * 0.22f, 0.34f, 0.05f, Dark);
        p.line(side * 0.02f, 0.78f, side * 0.14f, 0.98f, 0.012f, Dark);
    }
    p.ellipse(0, 0.55f, 0.035f, 0.25f, 0, Dark);
}
void dragon(const Pen &p, const Appearance &a)
{
    const Rgb scales = a.colour, wing = shade(scales, 0.6f), belly{0.95f, 0.8f, 0.45f};
    // Wings, spread up behind the body.
    p.polygon({{-0.1f, 0.6f},
               {-0.55f, 1.15f},
               {-0.45f, 0.85f},
               {-0.75f, 0.95f},
               {-0.55f, 0.7f},
               {-0.8f, 0.7f},
               {-0.3f, 0.5f}},
              wing);
    p.polygon({{0.05f, 0.62f},
               {0.1f, 1.25f},
               {0.2f, 0.95f},
               {0.4f, 1.1f},
               {0.3f, 0.8f},
               {0.5f, 0.82f},
               {0.2f, 0.55f}},
              shade(wing, 1.2f));
    // Tail with spikes, legs, body, neck and head.
    for (int i = 0; i < 9; ++i) {
        // Nine tail discs run from x −0.4 to −1.0 with a gentle wave. Their radius shrinks from
        // 0.09 to 0.027, each carrying a spike in the wing colour.
        const float t = float(i) / 8.f, x = -0.4f - 0.6f * t,
                    y = 0.35f - 0.2f * t + 0.15f * std::sin(t * 5.f);
        p.circle(x, y, 0.09f * (1.f - 0.7f * t), scales);
        p.polygon(
            {{x - 0.04f, y + 0.06f}, {x + 0.04f, y + 0.06f}, {x, y + 0.15f * (1.f - 0.6f * t)}},
            wing);
    }
    // The legs are drawn after the tail and before the body, so the body covers their tops.
    for (float x : {-0.3f, 0.25f})
        p.polygon({{x - 0.08f, 0.35f}, {x + 0.08f, 0.35f}, {x + 0.1f, 0.f}, {x - 0.02f, 0.f}},
                  shade(scales, 0.8f));
    p.ellipse(0, 0.42f, 0.45f, 0.2f, 0, scales);
    p.ellipse(0.05f, 0.34f, 0.35f, 0.1f, 0, belly);
    p.polygon({{0.25f, 0.5f}, {0.4f, 0.35f}, {0.6f, 0.75f}, {0.48f, 0.82f}}, scales);
    p.ellipse(0.58f, 0.82f, 0.14f, 0.09f, -10.f, scales);
    p.polygon({{0.65f, 0.86f}, {0.85f, 0.8f}, {0.82f, 0.74f}, {0.62f, 0.74f}}, scales);
    p.polygon({{0.5f, 0.88f}, {0.42f, 1.05f}, {0.56f, 0.9f}}, belly);
    p.polygon({{0.58f, 0.89f}, {0.55f, 1.06f}, {0.64f, 0.9f}}, belly);
    p.circle(0.62f, 0.85f, 0.025f, {1.f, 0.85f, 0.1f}, true);
}
void person(const Pen &p, const Appearance &a)
{
    // Variants by word (see the subject table): dresses, robes, armour and a space suit.
    const Rgb cloth = a.colour, hair{0.3f, 0.2f, 0.12f};
    // The variant picks the outfit: 5 is the astronaut, 6 and 11 the wizard, 7, 12 and 15 the
    // knight, and 1, 2, 10 and 14 a dress. Every other value gets trousers and a tunic.
    const int v = a.variant;
    const bool astronaut = v == 5, wizard = v == 6 || v == 11,
               knight = v == 7 || v == 12 || v == 15;
    const bool dress = v == 1 || v == 2 || v == 10 || v == 14;
    // The suit is white for the astronaut and grey metal for the knight. All other outfits use the
    // appearance colour.
    const Rgb suit = astronaut ? White : knight ? Rgb{0.62f, 0.64f, 0.68f} : cloth;
    if (astronaut)
        p.rect(-0.17f, 0.42f, 0.17f, 0.72f, shade(suit, 0.7f)); // backpack
    // Only trousered figures get separate legs. Robes and dresses are single trapezoids instead.
    if (!wizard && !dress) {
        p.rect(-0.11f, 0, -0.02f, 0.45f, astronaut || knight ? suit : Rgb{0.2f, 0.22f, 0.3f});
        p.rect(0.02f, 0, 0.11f, 0.45f,
               astronaut || knight ? shade(suit, 0.85f) : Rgb{0.16f, 0.18f, 0.25f});
    }
    // A robe reaches the ground (y = 0). A dress stops at 0.12 and shows skin-toned legs below it.
    if (wizard || dress)
        p.polygon({{-0.08f, 0.75f},
                   {0.08f, 0.75f},
                   {0.22f, wizard ? 0.f : 0.12f},
                   {-0.22f, wizard ? 0.f : 0.12f}},
                  suit);
    else
        p.polygon({{-0.13f, 0.75f}, {0.13f, 0.75f}, {0.12f, 0.4f}, {-0.12f, 0.4f}}, suit);
    if (dress)
        p.rect(-0.06f, 0, 0.06f, 0.12f, Skin);
    p.line(-0.12f, 0.72f, -0.2f, 0.42f, 0.065f, shade(suit, 0.85f));
    p.line(0.12f, 0.72f, 0.21f, 0.44f, 0.065f, shade(suit, 0.85f));
    p.circle(-0.2f, 0.41f, 0.035f, astronaut || knight ? suit : Skin);
    p.circle(0.21f, 0.43f, 0.035f, astronaut || knight ? suit : Skin);
    if (wizard)
        p.line(0.23f, 0.f, 0.23f, 0.95f, 0.025f, {0.45f, 0.3f, 0.15f});
    if (knight)
        p.line(0.3f, 0.35f, 0.3f, 0.95f, 0.03f, {0.85f, 0.87f, 0.9f});
    // The astronaut ends with a helmet and visor, skipping the hair, face and hat drawn below.
    if (astronaut) {
        p.circle(0, 0.87f, 0.15f, suit);
        p.ellipse(0.02f, 0.88f, 0.1f, 0.075f, 0, {0.15f, 0.2f, 0.35f});
        p.ellipse(-0.02f, 0.91f, 0.035f, 0.02f, 20.f, {0.8f, 0.9f, 1.f});
        return;
    }
    // Long hair, for dresses and variants 8 and 13, goes behind the head; the knight gets a helmet
    // slit instead of a fringe.
    const bool longHair = dress || v == 8 || v == 13;
    if (longHair)
        p.ellipse(0, 0.78f, 0.13f, 0.2f, 0, hair);
    p.rect(-0.035f, 0.72f, 0.035f, 0.8f, Skin);
    p.circle(0, 0.87f, 0.1f, knight ? suit : Skin);
    if (!knight)
        p.ellipse(0, 0.93f, 0.105f, 0.06f, 0, hair);
    else
        p.rect(-0.07f, 0.85f, 0.07f, 0.875f, Dark);
    p.circle(-0.035f, 0.87f, 0.014f, Dark);
    p.circle(0.035f, 0.87f, 0.014f, Dark);
    // The wizard adds a pointed hat and a white beard, both drawn over the face.
    if (wizard) {
        p.polygon({{-0.17f, 0.93f}, {0.17f, 0.93f}, {0.04f, 1.25f}}, shade(cloth, 0.7f));
        p.polygon({{-0.05f, 0.84f}, {0.05f, 0.84f}, {0, 0.68f}}, White); // beard
    }
}
// A head-and-shoulders portrait. The back hair goes first so the face covers it, and the fringe
// goes after the face so it overlaps the forehead.
void face(const Pen &p, const Appearance &a)
{
    const Rgb cloth = a.colour, hair{0.25f, 0.16f, 0.1f}, lips{0.78f, 0.35f, 0.35f},
              iris{0.3f, 0.45f, 0.55f};
    p.ellipse(0, 0.0f, 0.48f, 0.22f, 0, cloth); // shoulders
    p.ellipse(0, 0.66f, 0.33f, 0.38f, 0, hair);
    p.rect(-0.09f, 0.12f, 0.09f, 0.35f, shade(Skin, 0.85f));
    p.circle(-0.255f, 0.55f, 0.05f, shade(Skin, 0.9f));
    p.circle(0.255f, 0.55f, 0.05f, shade(Skin, 0.9f));
    p.ellipse(0, 0.55f, 0.25f, 0.31f, 0, Skin);
    p.ellipse(0, 0.83f, 0.27f, 0.1f, 0, hair);
    for (float x : {-0.1f, 0.1f}) {
        p.ellipse(x, 0.6f, 0.065f, 0.032f, 0, White);
        p.circle(x, 0.6f, 0.028f, iris);
        p.circle(x, 0.6f, 0.013f, Dark);
        p.line(x - 0.06f, 0.67f, x + 0.06f, 0.685f, 0.014f, hair);
        p.circle(x, 0.47f, 0.04f, {0.95f, 0.68f, 0.62f});
    }
    p.polygon({{-0.01f, 0.58f}, {0.03f, 0.46f}, {-0.03f, 0.45f}}, shade(Skin, 0.8f));
    p.ellipse(0, 0.37f, 0.07f, 0.025f, 0, lips);
}
// Built from rectangles: legs, feet, arms and torso, then a panel with three lights. The head,
// antenna, eyes and mouth grille are drawn last.
void robot(const Pen &p, const Appearance &a)
{
    const Rgb metal = a.colour, dark = shade(metal, 0.55f), light{0.3f, 0.95f, 1.f};
    p.rect(-0.16f, 0, -0.05f, 0.35f, dark);
    p.rect(0.05f, 0, 0.16f, 0.35f, dark);
    p.rect(-0.2f, 0, -0.03f, 0.05f, shade(metal, 0.7f));
    p.rect(0.03f, 0, 0.2f, 0.05f, shade(metal, 0.7f));
    p.line(-0.24f, 0.62f, -0.33f, 0.35f, 0.06f, dark);
    p.line(0.24f, 0.62f, 0.33f, 0.35f, 0.06f, dark);
    p.circle(-0.33f, 0.33f, 0.05f, metal);
    p.circle(0.33f, 0.33f, 0.05f, metal);
    p.rect(-0.24f, 0.33f, 0.24f, 0.68f, metal);
    p.rect(-0.12f, 0.42f, 0.12f, 0.58f, dark);
    p.circle(-0.06f, 0.5f, 0.025f, {1.f, 0.3f, 0.3f}, true);
    p.circle(0.0f, 0.5f, 0.025f, {1.f, 0.85f, 0.2f}, true);
    p.circle(0.06f, 0.5f, 0.025f, light, true);
    p.rect(-0.04f, 0.68f, 0.04f, 0.72f, dark);
    p.rect(-0.17f, 0.72f, 0.17f, 0.95f, metal);
    p.line(0, 0.95f, 0, 1.05f, 0.015f, dark);
    p.circle(0, 1.06f, 0.025f, {1.f, 0.3f, 0.3f}, true);
    p.circle(-0.07f, 0.85f, 0.04f, light, true);
    p.circle(0.07f, 0.85f, 0.04f, light, true);
    for (float x : {-0.06f, -0.02f, 0.02f, 0.06f})
        p.line(x, 0.76f, x, 0.79f, 0.01f, dark);
}
} // namespace Shapes
