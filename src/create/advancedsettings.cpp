/*
 * Builds AdvancedSettings from a picture's recipe or from a fresh Model's defaults, and merges two
 * settings objects field by field. Every value is kept as text; the advanced controls check it
 * when it is applied.
 */
#include "advancedsettings.h"

#include "catalogue.h"
#include "crop.h"
#include "model.h"
#include "recipe.h"

#include <algorithm>

AdvancedSettings AdvancedSettings::fromRecipe(const Recipe &recipe, QStringList *notes)
{
    AdvancedSettings settings;
    settings.negative = recipe.negativePrompt;
    if (recipe.size)
        settings.ratio = Crops::headerText(Crops::closestCrop(QSizeF(*recipe.size)));
    if (recipe.steps)
        settings.steps = QString::number(*recipe.steps);
    if (recipe.promptStrength)
        settings.promptStrength = QString::number(*recipe.promptStrength);
    if (recipe.seed)
        settings.seed = QString::number(*recipe.seed);
    if (recipe.theme) {
        // A theme is kept only if its name matches a theme of the shared catalogue. If it is not
        // kept, a note is appended, so notes must not be null whenever the recipe names a theme or
        // a model.
        const auto &themes = Catalogue::shared().themes();
        if (std::any_of(themes.begin(), themes.end(), [&](const auto &t) { return t->name == *recipe.theme; }))
            settings.theme = recipe.theme;
        else
            notes->append(QStringLiteral("Theme \"%1\" is not one of ours and was left out.").arg(*recipe.theme));
    }
    // A theme of ours brings its own model.
    if (recipe.model && !settings.theme) {
        // A model name counts as ours only if parsing it and writing it back gives the same text.
        // An empty name never counts.
        const bool ours = !recipe.model->isEmpty() &&
                          Defaults::rawValue(Defaults::modelNameFromRaw(*recipe.model)) == *recipe.model;
        if (ours)
            settings.model = recipe.model;
        else
            notes->append(QStringLiteral("Model \"%1\" is not one of ours and was left out.").arg(*recipe.model));
    }
    return settings;
}

AdvancedSettings AdvancedSettings::defaults()
{
    // The values come from a default-constructed Model. Seed, theme, input, input strength and
    // model stay unset, so takeGiven never overwrites anything with them.
    const Model fresh;
    AdvancedSettings settings;
    settings.negative = fresh.negative_prompt;
    settings.ratio = Crops::headerText(Crops::closestCrop(fresh.size));
    settings.steps = QString::number(fresh.num_inference_steps);
    settings.promptStrength = QString::number(fresh.scale);
    return settings;
}

void AdvancedSettings::takeGiven(const AdvancedSettings &other)
{
    // The loop walks pointers to members, so a field added to the struct must also be added to
    // this list. Example: this has steps "20", other has no steps but seed "7"; the result keeps
    // steps "20" and takes seed "7".
    for (auto field : {&AdvancedSettings::negative, &AdvancedSettings::ratio, &AdvancedSettings::steps,
                       &AdvancedSettings::promptStrength, &AdvancedSettings::seed,
                       &AdvancedSettings::theme, &AdvancedSettings::input,
                       &AdvancedSettings::inputStrength, &AdvancedSettings::model})
        if (other.*field)
            this->*field = other.*field;
}
