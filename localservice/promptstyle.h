#pragma once

#include "canvas.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// What a prompt's words say about a picture: its palette, the kind of scene and a few
// atmosphere flags. Words of the negative prompt take moods and colours away.
enum class SceneKind { Landscape, Seascape, City, Cosmos, Forest, Flow, Subject };

struct Palette {
    Rgb skyTop;
    Rgb skyHorizon;
    Rgb far;    // distant forms, hazy
    Rgb near;   // foreground forms
    Rgb accent; // sun, lights, highlights
};

struct PromptStyle {
    Palette palette;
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
