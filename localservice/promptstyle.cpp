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
    for (const char *candidate : list)
        if (words.contains(QLatin1String(candidate)))
            return true;
    return false;
}

uint64_t hashWords(const QStringList &words, uint64_t start)
{
    uint64_t h = start;
    for (const QString &word : words)
        for (QChar c : word)
            h = Procedural::mix64(h ^ c.unicode());
    return h;
}

// A palette for prompts that name no mood: hues drawn from the words themselves.
Palette paletteFromHash(uint64_t hash)
{
    Procedural::Random random(hash);
    const float hue = random.unit();
    const float turn = random.range(0.08f, 0.18f);
    return {Rgb::hsv(hue, 0.65f, 0.35f), Rgb::hsv(hue + turn, 0.35f, 0.95f), Rgb::hsv(hue + turn * 0.5f, 0.45f, 0.6f),
            Rgb::hsv(hue - turn, 0.6f, 0.18f), Rgb::hsv(hue + 0.5f, 0.55f, 1.0f)};
}

// Pulls the palette's lights toward a named hue, keeping each colour's brightness.
void tint(Palette &palette, float hue, float amount)
{
    for (Rgb *colour : {&palette.skyHorizon, &palette.far, &palette.accent}) {
        const Rgb target = Rgb::hsv(hue, 0.7f, std::max(0.25f, colour->luma() * 1.2f));
        *colour = Rgb::mix(*colour, target, amount);
    }
}
} // namespace

QStringList promptWords(const QString &text)
{
    QStringList words;
    QString word;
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
    for (const QString &word : words)
        if (!avoided.contains(word))
            wanted.append(word);

    PromptStyle style;
    style.hash = hashWords(avoided, hashWords(words, 0x5eed) ^ 0xa5a5);

    const Mood *mood = nullptr;
    for (const Mood &candidate : moods())
        if (contains(wanted, candidate.words)) {
            mood = &candidate;
            break;
        }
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
        style.scene = fallback[style.hash % fallback.size()];
    }
    style.night = contains(wanted, {"night", "moon", "dark", "midnight", "space", "galaxy", "stars", "starry"});
    style.water = contains(wanted, {"lake", "river", "reflection", "water", "pond"});
    style.snow = contains(wanted, {"snow", "winter", "ice", "frozen", "snowy"});
    style.fog = contains(wanted, {"fog", "mist", "misty", "foggy", "haze", "ethereal"});
    return style;
}
