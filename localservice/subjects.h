#pragma once

#include "pen.h"
#include "valuenoise.h"

#include <QString>
#include <initializer_list>

// The things a prompt can name and how each is drawn. A setting is the ground the scene stands
// on (its backdrop); the others are shapes placed into it.
enum class Place {
    Setting, // sea, mountains, forest, ...: the backdrop, not a shape
    Sky,     // sun, moon, planet, rainbow: always up in the sky
    Ground,  // stands on the ground
    Air,     // flies: up in the sky unless it is the main subject
    Water,   // floats on or swims in water, which it brings along
};

// How one drawing of a subject looks: its main colour (a colour word may have changed it), which
// of the subject's words named it, and the scene's state.
struct Appearance {
    Rgb colour;
    int variant = 0;
    bool night = false;
    bool snow = false;
    bool autumn = false;
    Procedural::Random &random;
};

struct Subject {
    const char *name;
    std::initializer_list<const char *> words;
    Place place;
    int size;     // rank of its size in the world: the largest thing named is the main subject
    float height; // its height as a main subject, as a fraction of the picture's shorter side
    Rgb colour;   // its usual colour
    void (*draw)(const Pen &, const Appearance &);
};

// The subject a word names, or nullptr; variant is the index of the word among the subject's.
const Subject *findSubject(const QString &word, int *variant);
const Subject &subjectNamed(const char *name);
