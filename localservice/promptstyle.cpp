/*
 * Turns a prompt and its negative prompt into a PromptStyle. analysePrompt splits both into
 * lowercase words, drops from the prompt every word the negative prompt holds, and matches the
 * rest against fixed word tables: the first mood found picks a palette (or a hash of the words
 * makes one), colour words tint it, the first scene list found picks the scene, and look words are
 * scored. It then reads subjects and a setting word by word through findSubject; when any is
 * found, time of day and weather set a light and stagePalette rebuilds the palette for that stage.
 * Negative colour words become hues to avoid.
 */
#include "promptstyle.h"

#include "valuenoise.h"

#include <QStringList>
#include <array>
#include <optional>

namespace {
struct Mood {
    std::initializer_list<const char *> words;
    Palette palette;
};

// Moods in priority order: the first mood a prompt names sets the palette.
const std::array<Mood, 13> &moods()
{
    // Rows are checked in order and the first with any word present wins, so "a snowy forest at
    // sunset" takes the first row's palette through "sunset"; "snowy" is in no row.
    static const std::array<Mood, 13> table{{
        {{"sunset", "dusk", "evening", "autumn", "sunrise", "dawn", "warm", "orange"},
         {Rgb::hex(0x2b1a4a), Rgb::hex(0xff8c5a), Rgb::hex(0x8a4a6e), Rgb::hex(0x2a1630), Rgb::hex(0xffd27a)}},
        {{"night", "moon", "space", "galaxy", "star", "stars", "cosmic", "nebula", "universe", "planet"},
         {Rgb::hex(0x050716), Rgb::hex(0x2a2f6e), Rgb::hex(0x262a55), Rgb::hex(0x0b0c1e), Rgb::hex(0xbfd4ff)}},
        {{"ocean", "sea", "water", "beach", "lake", "river", "underwater", "wave", "waves", "island"},
         {Rgb::hex(0x0d3b66), Rgb::hex(0x9ad7e8), Rgb::hex(0x3f88a6), Rgb::hex(0x0a2a3d), Rgb::hex(0xfff1c1)}},
        {{"forest", "tree", "trees", "jungle", "nature", "garden", "moss", "woods", "green", "meadow"},
         {Rgb::hex(0x2f5d50), Rgb::hex(0xd8f0c0), Rgb::hex(0x5c8a5a), Rgb::hex(0x15301f), Rgb::hex(0xfff4b0)}},
        {{"fire", "lava", "volcano", "dragon", "hell", "flame", "flames", "red", "blood", "demon"},
         {Rgb::hex(0x1a0505), Rgb::hex(0xff5a1f), Rgb::hex(0x7a1d12), Rgb::hex(0x140404), Rgb::hex(0xffc94a)}},
        {{"snow", "ice", "winter", "frozen", "crystal", "arctic", "glacier", "white", "frost"},
         {Rgb::hex(0x7fa7c9), Rgb::hex(0xf2f7fb), Rgb::hex(0xbcd3e6), Rgb::hex(0x5d7d99), Rgb::hex(0xffffff)}},
        {{"desert", "sand", "dune", "dunes", "egypt", "canyon", "dry", "safari"},
         {Rgb::hex(0x3d8bd1), Rgb::hex(0xf7dca6), Rgb::hex(0xd9a25f), Rgb::hex(0x8a5a2b), Rgb::hex(0xfff6d8)}},
        {{"city", "cyberpunk", "neon", "street", "future", "futuristic", "robot", "sci", "tokyo", "building"},
         {Rgb::hex(0x0e0b2a), Rgb::hex(0xc2399b), Rgb::hex(0x3b2a78), Rgb::hex(0x080616), Rgb::hex(0x3ef2ff)}},
        {{"flower", "flowers", "rose", "pink", "cherry", "blossom", "love", "spring", "petal", "sakura"},
         {Rgb::hex(0xf6a6c1), Rgb::hex(0xfff0f5), Rgb::hex(0xe27fa5), Rgb::hex(0x7a2e52), Rgb::hex(0xfffbe0)}},
        {{"gold", "golden", "king", "queen", "treasure", "royal", "luxury", "palace", "crown"},
         {Rgb::hex(0x3a2410), Rgb::hex(0xf5c35b), Rgb::hex(0x9c6a24), Rgb::hex(0x2a1808), Rgb::hex(0xfff0b3)}},
        {{"dream", "fantasy", "magic", "fairy", "unicorn", "rainbow", "pastel", "cute", "wizard"},
         {Rgb::hex(0x6b5bd6), Rgb::hex(0xffd6f0), Rgb::hex(0xa78bfa), Rgb::hex(0x3b2f7a), Rgb::hex(0xfffde0)}},
        {{"storm", "rain", "cloud", "clouds", "fog", "mist", "gray", "grey", "rainy", "thunder"},
         {Rgb::hex(0x3b4552), Rgb::hex(0xa9b4bf), Rgb::hex(0x6d7885), Rgb::hex(0x1f252c), Rgb::hex(0xe8eef2)}},
        {{"castle", "medieval", "ruins", "stone", "mountain", "mountains", "ancient", "temple", "valley"},
         {Rgb::hex(0x4a6fa5), Rgb::hex(0xe9d8c4), Rgb::hex(0x7b8aa6), Rgb::hex(0x2c3440), Rgb::hex(0xfff2d6)}},
    }};
    return table;
}

struct SceneWords {
    std::initializer_list<const char *> words;
    SceneKind scene;
};

const std::array<SceneWords, 7> &sceneWords()
{
    // The first row with a word present wins, so Subject words beat every scene, and "snowy forest
    // at sunset" becomes Forest though "sunset" sits in the Landscape row below.
    static const std::array<SceneWords, 7> table{{
        {{"portrait", "face", "girl", "woman", "man", "boy", "cat", "dog", "animal", "character",
          "person", "owl", "fox", "bird", "lion", "wolf", "head", "robot", "astronaut"},
         SceneKind::Subject},
        {{"space", "galaxy", "nebula", "cosmic", "universe", "planet", "stars"}, SceneKind::Cosmos},
        {{"city", "cyberpunk", "street", "tokyo", "building", "buildings", "skyline", "town"}, SceneKind::City},
        {{"ocean", "sea", "beach", "waves", "wave", "island", "coast"}, SceneKind::Seascape},
        {{"forest", "tree", "trees", "jungle", "woods"}, SceneKind::Forest},
        {{"abstract", "pattern", "fractal", "fluid", "marble", "swirl", "psychedelic", "texture"},
         SceneKind::Flow},
        {{"mountain", "mountains", "landscape", "valley", "hills", "desert", "canyon", "lake", "sunset"},
         SceneKind::Landscape},
    }};
    return table;
}

// Hue of a colour word, as a fraction of the colour wheel.
std::optional<float> colourHue(const QString &word)
{
    // Hues run from 0 to 1 around the wheel; only these exact lowercase words match, so "pink" or
    // "crimson" give nothing.
    static const std::array<std::pair<const char *, float>, 11> hues{{
        {"red", 0.0f}, {"orange", 0.07f}, {"yellow", 0.15f}, {"lime", 0.25f}, {"green", 0.33f},
        {"teal", 0.47f}, {"cyan", 0.5f}, {"blue", 0.6f}, {"indigo", 0.68f}, {"purple", 0.78f},
        {"violet", 0.8f},
    }};
    for (const auto &[name, hue] : hues)
        if (word == QLatin1String(name))
            return hue;
    return std::nullopt;
}

bool contains(const QStringList &words, std::initializer_list<const char *> list)
{
    // True when any listed word is present as a whole word; an empty list gives false.
    for (const char *candidate : list)
        if (words.contains(QLatin1String(candidate)))
            return true;
    return false;
}

uint64_t hashWords(const QStringList &words, uint64_t start)
{
    // Each character code is folded in through mix64 in order, so the same words in the same order
    // always give the same hash.
    uint64_t h = start;
    for (const QString &word : words)
        for (QChar c : word)
            h = Procedural::mix64(h ^ c.unicode());
    return h;
}

// A palette for prompts that name no mood: hues drawn from the words themselves.
Palette paletteFromHash(uint64_t hash)
{
    // Seeded from the hash, so the same words give the same palette. The second and third colours
    // turn away from the base hue by turn and by half of it, the fourth turns the other way, and
    // the last sits opposite at hue + 0.5.
    Procedural::Random random(hash);
    const float hue = random.unit();
    const float turn = random.range(0.08f, 0.18f);
    return {Rgb::hsv(hue, 0.65f, 0.35f), Rgb::hsv(hue + turn, 0.35f, 0.95f), Rgb::hsv(hue + turn * 0.5f, 0.45f, 0.6f),
            Rgb::hsv(hue - turn, 0.6f, 0.18f), Rgb::hsv(hue + 0.5f, 0.55f, 1.0f)};
}

// Pulls the palette's lights toward a named hue, keeping each colour's brightness.
void tint(Palette &palette, float hue, float amount)
{
    // Only skyHorizon, far and accent are pulled; skyTop and near keep their hue.
    for (Rgb *colour : {&palette.skyHorizon, &palette.far, &palette.accent}) {
        // The target's value is 1.2 times the colour's luma, at least 0.25: a colour of luma 0.5
        // is pulled toward the hue at value 0.6 and saturation 0.7.
        const Rgb target = Rgb::hsv(hue, 0.7f, std::max(0.25f, colour->luma() * 1.2f));
        *colour = Rgb::mix(*colour, target, amount);
    }
}

struct LookWords {
    Look look;
    std::initializer_list<const char *> strong; // a word that names the look
    std::initializer_list<const char *> weak;    // a word that hints at it
};

const std::array<LookWords, 14> &lookWords()
{
    // In namedLook each naming word scores 3 and each hint 1.
    static const std::array<LookWords, 14> table{{
        {Look::Sketch, {"sketch", "pencil", "sketchbook", "drawing", "charcoal"}, {"ink", "hatching", "sepia", "pen", "lineart"}},
        {Look::Watercolour, {"watercolor", "watercolour", "aquarelle"}, {"washes", "wash", "brushwork", "paper"}},
        {Look::Oil, {"oil", "impasto"}, {"canvas", "strokes", "classical"}},
        {Look::Woodblock, {"ukiyo", "woodblock", "linocut", "hokusai", "hiroshige"}, {"edo", "washi", "print"}},
        {Look::LowPoly, {"poly", "polygonal", "lowpoly"}, {"faceted", "geometry", "isometric"}},
        {Look::StainedGlass, {"stained", "leaded"}, {"glass", "jewel", "mosaic"}},
        {Look::PixelArt, {"pixel", "pixelart", "8bit"}, {"pixels", "retro", "bit", "16"}},
        {Look::Anime, {"anime", "manga"}, {"cel", "ghibli"}},
        {Look::Comic, {"comic", "halftone"}, {"cartoon", "panel"}},
        {Look::Photo, {"photograph", "photo", "photography", "photorealistic"}, {"50mm", "lens", "dslr", "bokeh"}},
        {Look::Rendered, {"render", "octane", "blender"}, {"3d", "cgi", "illumination"}},
        {Look::Clay, {"claymation", "plasticine", "clay"}, {"stop", "handmade", "fingerprints"}},
        {Look::Dreamscape, {"dreamscape", "surreal", "surrealism", "dreamlike"}, {"ethereal", "floating", "impossible"}},
        {Look::Fantasy, {"fantasy"}, {"magical", "epic", "matte", "magic"}},
    }};
    return table;
}

// The look the words name most strongly; ties go to the earlier look of the table.
std::optional<Look> namedLook(const QStringList &words)
{
    // The total must exceed 2: one naming word (3) is enough, and so are three hints (3), while
    // two hints (2) are not. "oil painting on canvas" scores Oil 3 + 1 = 4.
    int best = 2; // a look needs a word that names it; hints alone do not make it
    std::optional<Look> found;
    auto score = [&](const LookWords &candidate) {
        int total = 0;
        for (const char *word : candidate.strong)
            total += words.contains(QLatin1String(word)) ? 3 : 0;
        for (const char *word : candidate.weak)
            total += words.contains(QLatin1String(word)) ? 1 : 0;
        return total;
    };
    for (const LookWords &candidate : lookWords())
        if (const int total = score(candidate); total > best) {
            best = total;
            found = candidate.look;
        }
    // Two genres that are looks too, unless another look was named.
    if (!found && contains(words, {"cyberpunk"}))
        found = Look::Cyberpunk;
    if (!found && contains(words, {"steampunk"}))
        found = Look::Steampunk;
    return found;
}

// A colour a word gives a subject ("a red fox", "a white horse").
std::optional<Rgb> colourOf(const QString &word)
{
    // These names give fixed colours and are tried first, so "red" takes its fixed colour here;
    // other hue words fall back to colourHue at saturation 0.75 and value 0.85, so "teal" still
    // colours a subject.
    static const std::array<std::pair<const char *, unsigned>, 12> named{{
        {"white", 0xf2f0ea}, {"black", 0x1e1c1e}, {"grey", 0x8a8c90}, {"gray", 0x8a8c90}, {"brown", 0x7a4a26},
        {"golden", 0xe0b030}, {"gold", 0xe0b030}, {"silver", 0xc4c8d0}, {"pink", 0xf08cb4}, {"red", 0xd42a1e},
        {"orange", 0xf07a1e}, {"yellow", 0xf0d23a},
    }};
    for (const auto &[name, value] : named)
        if (word == QLatin1String(name))
            return Rgb::hex(value);
    if (const auto hue = colourHue(word))
        return Rgb::hsv(*hue, 0.75f, 0.85f);
    return std::nullopt;
}

// The sky and ground of a scene of subjects: the time of day and the weather choose the sky,
// the setting chooses the ground.
Palette stagePalette(const PromptStyle &style)
{
    Palette p;
    // Daylight sets the sky; later steps overwrite it in this order: snow, forest, space, storm or
    // rain, then neon, so for each colour the last step that applies wins.
    switch (style.daylight) {
    case Daylight::Day: p = {Rgb::hex(0x3d78c4), Rgb::hex(0xb9dcf2), Rgb::hex(0x8aa2b8), {}, Rgb::hex(0xfff2c0)}; break;
    case Daylight::Dawn: p = {Rgb::hex(0x6b78b8), Rgb::hex(0xffc6a5), Rgb::hex(0xb08ea8), {}, Rgb::hex(0xffe2a8)}; break;
    case Daylight::Dusk: p = {Rgb::hex(0x2b1a4a), Rgb::hex(0xff8c5a), Rgb::hex(0x8a4a6e), {}, Rgb::hex(0xffd27a)}; break;
    case Daylight::Night: p = {Rgb::hex(0x060a1c), Rgb::hex(0x22305e), Rgb::hex(0x2a3560), {}, Rgb::hex(0xdfe8ff)}; break;
    }
    // With no setting word the ground is the field's.
    const QLatin1String setting(style.setting ? style.setting->name : "field");
    struct Ground {
        const char *setting;
        unsigned near, far;
    };
    static const Ground grounds[] = {{"sea", 0x1d5a7a, 0x4d93b0}, {"mountain", 0x3d4e5e, 0x8496ad}, {"desert", 0xc98a4b, 0xe0b27a},
                                     {"city", 0x2a2d3a, 0x6a7088}, {"forest", 0x1f3a24, 0x5c7a5a}, {"sky", 0xf2f4f8, 0xdfe6ef},
                                     {"space", 0x2a1a4a, 0x2a3a7a}, {"field", 0x4f8a3a, 0x8fb070}};
    Rgb near = Rgb::hex(0x4f8a3a), far = Rgb::hex(0x8fb070);
    // A setting name missing from the table keeps the field colours set just above.
    for (const Ground &g : grounds)
        if (setting == QLatin1String(g.setting)) {
            near = Rgb::hex(g.near);
            far = Rgb::hex(g.far);
        }
    // Autumn recolours only forest and field ground.
    if (style.autumn && (setting == QLatin1String("forest") || setting == QLatin1String("field"))) {
        near = Rgb::hex(0x8a4a18);
        far = Rgb::hex(0xc08040);
    }
    // Snow covers every ground except sea and space, and only a day sky turns pale with it.
    if (style.snow && setting != QLatin1String("sea") && setting != QLatin1String("space")) {
        near = Rgb::hex(0xe6edf5);
        far = Rgb::hex(0xc3d3e3);
        if (style.daylight == Daylight::Day) {
            p.skyTop = Rgb::hex(0x8fb0cf);
            p.skyHorizon = Rgb::hex(0xe9f0f6);
        }
    }
    if (setting == QLatin1String("forest")) // the forest's own green light among the trunks
        p.skyHorizon = Rgb::mix(p.skyHorizon, Rgb::hex(0xb8e09a) * std::max(0.3f, style.light.g), 0.65f);
    if (setting == QLatin1String("space"))
        p = {Rgb::hex(0x070818), Rgb::hex(0x4a2a7a), far, near, Rgb::hex(0xffd0f0)};
    if (style.storm || style.rain) {
        p.skyTop = Rgb::hex(0x39424f);
        p.skyHorizon = Rgb::hex(0x8d98a3);
        p.accent = Rgb::hex(0xe8eef2);
    }
    if (style.neon) {
        p.skyTop = Rgb::hex(0x12082e);
        p.skyHorizon = Rgb::hex(0x7a1f7e);
        p.accent = Rgb::hex(0x3ef2ff);
    }
    // The ground takes the sky's light: dark and blue at night, warm at dusk.
    p.near = near * style.light;
    // far is lit like near and then pulled 35% toward the horizon colour.
    p.far = Rgb::mix(far * style.light, p.skyHorizon, 0.35f);
    return p;
}
} // namespace

QStringList promptWords(const QString &text)
{
    QStringList words;
    QString word;
    // Lowercases, then splits on anything that is not a letter or digit: "Sci-Fi, 8bit!" gives
    // sci, fi and 8bit.
    for (const QChar c : text.toLower()) {
        if (c.isLetterOrNumber()) {
            word.append(c);
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

PromptStyle analysePrompt(const QString &prompt, const QString &negativePrompt)
{
    const QStringList words = promptWords(prompt);
    const QStringList avoided = promptWords(negativePrompt);
    QStringList wanted;
    // A word of the negative prompt is dropped wherever it occurs in the prompt; the hash below
    // still uses every word of both.
    for (const QString &word : words)
        if (!avoided.contains(word))
            wanted.append(word);

    PromptStyle style;
    // The prompt's words are folded in first and the avoided ones after, so changing either prompt
    // changes style.hash and with it the fallback scene below.
    style.hash = hashWords(avoided, hashWords(words, 0x5eed) ^ 0xa5a5);

    const Mood *mood = nullptr;
    for (const Mood &candidate : moods())
        if (contains(wanted, candidate.words)) {
            mood = &candidate;
            break;
        }
    // The palette hash uses its own seed and only the wanted words.
    style.palette = mood ? mood->palette : paletteFromHash(hashWords(wanted, 0xc0102));

    int colourWords = 0;
    for (const QString &word : wanted)
        if (const auto hue = colourHue(word))
            tint(style.palette, *hue, colourWords++ == 0 ? 0.45f : 0.2f);

    style.scene = SceneKind::Flow;
    bool sceneNamed = false;
    for (const SceneWords &candidate : sceneWords())
        if (contains(wanted, candidate.words)) {
            style.scene = candidate.scene;
            sceneNamed = true;
            break;
        }
    if (!sceneNamed) {
        // No scene named: the words still pick one, so different prompts look different.
        static const std::array<SceneKind, 6> fallback{SceneKind::Landscape, SceneKind::Flow,
                                                      SceneKind::Landscape, SceneKind::Seascape,
                                                      SceneKind::Cosmos, SceneKind::Forest};
        // Landscape fills two of the six slots, so about one unnamed prompt in three lands there.
        style.scene = fallback[style.hash % fallback.size()];
    }
    // These flags read the wanted words only; night is set again below once a subject or setting
    // is found.
    style.night = contains(wanted, {"night", "moon", "dark", "midnight", "space", "galaxy", "stars", "starry"});
    style.water = contains(wanted, {"lake", "river", "reflection", "water", "pond"});
    style.snow = contains(wanted, {"snow", "winter", "ice", "frozen", "snowy"});
    style.fog = contains(wanted, {"fog", "mist", "misty", "foggy", "haze", "ethereal"});
    style.look = namedLook(wanted);
    auto says = [&](std::initializer_list<const char *> list) { return contains(wanted, list); };
    style.rain = says({"rain", "rainy", "raining", "soaked", "drizzle", "downpour"});
    style.storm = says({"storm", "stormy", "thunder", "thunderstorm", "lightning", "tempest"});
    style.neon = says({"neon", "cyberpunk"});
    style.autumn = says({"autumn", "fall", "autumnal"});
    // Further words also turn on snow and fog; either list is enough.
    style.snow = style.snow || says({"snowfall", "snowing", "blizzard", "icy"});
    style.fog = style.fog || says({"fog", "foggy", "hazy"});

    // Subjects in the prompt's order; a colour word colours the next subject named, and the
    // picture's light when no subject follows it.
    std::optional<Rgb> pendingColour;
    QString pendingWord;
    QStringList looseColours;
    for (const QString &word : wanted) {
        int variant = 0;
        const Subject *subject = findSubject(word, &variant);
        // When the whole word is not found, it is tried without its final s: if "cats" is not
        // found, "cat" is.
        if (!subject && word.endsWith(QLatin1Char('s')))
            subject = findSubject(word.chopped(1), &variant);
        if (subject) {
            if (subject->place == Place::Setting) {
                // The largest setting wins; on equal size the first one named stays.
                if (!style.setting || subject->size > style.setting->size)
                    style.setting = subject;
            } else {
                // Plural means a final s but not ss, so "grass" counts as one.
                const bool plural = word.endsWith(QLatin1Char('s')) && !word.endsWith(QLatin1String("ss"));
                style.things.push_back({subject, variant, pendingColour, plural});
            }
            // A setting word also uses up a pending colour: that colour is neither given to a
            // subject nor kept as loose, so in "green forest" the green colours nothing.
            pendingColour.reset();
        } else if (const auto colour = colourOf(word)) {
            // A colour followed by another colour before any subject becomes loose: in "red blue
            // fox" red is loose and blue colours the fox.
            if (pendingColour)
                looseColours.append(pendingWord);
            pendingColour = colour;
            pendingWord = word;
        }
    }
    if (pendingColour)
        looseColours.append(pendingWord);
    // Only prompts with a subject or a setting get a staged sky; others keep the mood or hash
    // palette.
    if (style.setting || !style.things.empty()) {
        // Order decides: night words or a space setting first, then dusk, then dawn, and "moon"
        // last, so "moon at dawn" is Dawn; with none of them daylight keeps its default.
        if (says({"night", "midnight", "moonlit", "starry", "dark", "nighttime", "stars", "star"}) ||
            (style.setting && QLatin1String(style.setting->name) == QLatin1String("space")))
            style.daylight = Daylight::Night;
        else if (says({"dusk", "sunset", "evening", "twilight", "golden"}))
            style.daylight = Daylight::Dusk;
        else if (says({"dawn", "sunrise", "morning", "daybreak"}))
            style.daylight = Daylight::Dawn;
        else if (says({"moon"}))
            style.daylight = Daylight::Night;
        style.night = style.daylight == Daylight::Night;
        // lights is indexed by the Daylight value, so its order must follow the enum's.
        static const Rgb lights[] = {{1, 1, 1}, {1.f, 0.92f, 0.88f}, {1.f, 0.78f, 0.62f}, {0.35f, 0.38f, 0.52f}};
        style.light = lights[int(style.daylight)];
        // Storm or rain dims each channel to 75% and neon then shifts the light toward blue: with
        // both, a light of (1, 1, 1) becomes (0.45, 0.375, 0.5625).
        if (style.storm || style.rain)
            style.light = style.light * 0.75f;
        if (style.neon)
            style.light = style.light * Rgb{0.6f, 0.5f, 0.75f};
        style.palette = stagePalette(style);
        // Loose colours tint at 30%, but only hue words do: a loose "white" or "brown" changes
        // nothing.
        for (const QString &word : looseColours)
            if (const auto hue = colourHue(word))
                tint(style.palette, *hue, 0.3f);
    }
    for (const QString &word : avoided)
        if (const auto hue = colourHue(word == QLatin1String("pink") ? QStringLiteral("red") : word))
            style.avoidedHues.push_back(*hue);
    return style;
}
