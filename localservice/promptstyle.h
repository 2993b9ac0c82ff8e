#pragma once

#include "canvas.h"
#include "subjects.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// What a prompt's words say about a picture: its look, its subjects and setting, its palette,
// the light and the weather. Words of the negative prompt take subjects, moods and colours away.
enum class SceneKind { Landscape, Seascape, City, Cosmos, Forest, Flow, Subject };

struct Palette {
    Rgb skyTop;
    Rgb skyHorizon;
    Rgb far;    // distant forms, hazy
    Rgb near;   // foreground forms
    Rgb accent; // sun, lights, highlights
};

// The looks a prompt can ask for by name (the themes' words) or through its model.
enum class Look {
    Painting,
    Cinematic,
    Anime,
    Rendered, // the four models' own looks
    Sketch,
    Watercolour,
    Oil,
    Woodblock,
    LowPoly,
    StainedGlass,
    PixelArt,
    Comic,
    Photo,
    Fantasy,
    Cyberpunk,
    Steampunk,
    Dreamscape,
    Clay,
};

enum class Daylight { Day, Dawn, Dusk, Night };

// A subject the prompt names, with the colour a colour word before it gave it.
struct Mention {
    const Subject *subject;
    int variant = 0;
    std::optional<Rgb> colour;
    bool plural = false;
};

struct PromptStyle {
    Palette palette;
    std::optional<Look> look; // when the words name one
    Daylight daylight = Daylight::Day;
    const Subject *setting = nullptr; // the largest setting named
    std::vector<Mention> things;      // in the prompt's order, settings left out
    std::vector<float> avoidedHues;   // colours the negative prompt names
    Rgb light{1, 1, 1};               // what the scene's light does to a lit surface
    bool rain = false;
    bool storm = false;
    bool neon = false;
    bool autumn = false;
    SceneKind scene = SceneKind::Landscape;
    bool night = false;
    bool water = false;
    bool snow = false;
    bool fog = false;
    uint64_t hash = 0; // of both prompts' words, for variation
};

PromptStyle analysePrompt(const QString &prompt, const QString &negativePrompt);

// The words of a prompt in lower case: runs of letters and digits.
QStringList promptWords(const QString &text);
