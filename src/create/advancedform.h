#pragma once

#include "advanced.h"
#include "advancedsettings.h"

#include <QImage>
#include <QString>
#include <memory>

class AdvancedImage;
class AdvancedNegativePromptSearch;
class AdvancedPromptStrength;
class AdvancedRatio;
class AdvancedSeedText;
class AdvancedStep;
class AdvancedTheme;
struct Recipe;

// The advanced screen's controls without their views: each setting goes through the control
// that sets it on the screen, so the command line, a picture's recipe and the screen cannot
// drift apart.
class AdvancedForm {
public:
    // Edits the model of screen (an advanced screen); without one, that of a screen of its own
    // opened from the home screen (the shared current model).
    AdvancedForm(ModelManager &manager, Navigator &navigator, QObject *screen = nullptr);
    ~AdvancedForm();

    // Applies the settings in the screen's order; stops at the first value its control would
    // refuse, with a message naming the option.
    bool apply(const AdvancedSettings &settings, QString *error);
    // Puts the recipe in place of the model's prompt and settings: what it names, and the
    // defaults for the rest (a new seed, no theme, no input picture). Notes what was left out.
    void applyRecipe(const Recipe &recipe, QStringList *notes);
    // Takes picture as the input image, with strength (0 ... 1).
    void useInput(const QImage &picture, double strength);
    Advanced &screen() { return *m_screen; }

private:
    bool readInput(const QString &file, QString *error);

    std::unique_ptr<Advanced> m_ownScreen;
    Advanced *m_screen;
    ModelManager &m_manager;
    std::unique_ptr<AdvancedNegativePromptSearch> m_negative;
    std::unique_ptr<AdvancedRatio> m_ratio;
    std::unique_ptr<AdvancedStep> m_steps;
    std::unique_ptr<AdvancedPromptStrength> m_strength;
    std::unique_ptr<AdvancedTheme> m_theme;
    std::unique_ptr<AdvancedImage> m_image;
    std::unique_ptr<AdvancedSeedText> m_seed;
};
