#pragma once

#include "advanced.h"
#include "appoptions.h"

#include <QString>
#include <memory>

class AdvancedImage;
class AdvancedNegativePromptSearch;
class AdvancedPromptStrength;
class AdvancedRatio;
class AdvancedSeedText;
class AdvancedStep;
class AdvancedTheme;

// The advanced screen opened from the home screen without a window: each command-line setting
// goes through the control that sets it on the screen, so the two cannot drift apart.
class HeadlessAdvanced {
public:
    HeadlessAdvanced(ModelManager &manager, Navigator &navigator);
    ~HeadlessAdvanced();

    // Applies the settings in the screen's order; stops at the first value its control would
    // refuse, with a message naming the option.
    bool apply(const AppOptions::Advanced &settings, QString *error);
    Advanced &screen() { return m_screen; }

private:
    bool readInput(const QString &file, QString *error);

    Advanced m_screen;
    std::unique_ptr<AdvancedNegativePromptSearch> m_negative;
    std::unique_ptr<AdvancedRatio> m_ratio;
    std::unique_ptr<AdvancedStep> m_steps;
    std::unique_ptr<AdvancedPromptStrength> m_strength;
    std::unique_ptr<AdvancedTheme> m_theme;
    std::unique_ptr<AdvancedImage> m_image;
    std::unique_ptr<AdvancedSeedText> m_seed;
};
