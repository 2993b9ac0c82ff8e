#pragma once

#include <QString>
#include <QStringList>
#include <optional>

struct Recipe;

// The advanced screen's settings as typed (its controls check them when they are applied):
// what the command line gives, or what a picture's recipe names.
struct AdvancedSettings {
    std::optional<QString> negative, ratio, steps, promptStrength, seed, theme, input,
        inputStrength;
    // A service model of ours, for a recipe that names one without naming a theme of ours.
    std::optional<QString> model;

    bool any() const
    {
        return negative || ratio || steps || promptStrength || seed || theme || input ||
               inputStrength || model;
    }

    // The settings a recipe names; what it names that is not ours (a theme or model of
    // another app) is left out with a note.
    static AdvancedSettings fromRecipe(const Recipe &recipe, QStringList *notes);
    // The screen's defaults for every setting but the seed and the input.
    static AdvancedSettings defaults();
    // Each setting given in other wins over this one's.
    void takeGiven(const AdvancedSettings &other);
};
