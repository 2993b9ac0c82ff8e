/*
 * Builds a Recipe from a generation's Model: its prompt, settings, size, sampler, model name,
 * theme, input strength and later steps. describe turns that Recipe into text, or returns an empty
 * string when the picturesCarryPrompt preference is off; that preference is read with a default of
 * true.
 */
#include "picturemetadata.h"

#include "defaults.h"
#include "preferencekeys.h"
#include "preferencesstore.h"

namespace PictureMetadata {

Recipe recipe(const Model &model)
{
    Recipe recipe;
    recipe.prompt = model.prompt;
    if (!model.negative_prompt.isEmpty())
        recipe.negativePrompt = model.negative_prompt;
    recipe.steps = model.num_inference_steps;
    // When the generation has a theme, the theme's cfgScale is used instead of the model's own
    // scale.
    recipe.promptStrength = model.theme() ? model.theme()->cfgScale : model.scale;
    recipe.seedRandom = model.isSeedRandom;
    if (!model.isSeedRandom)
        recipe.seed = model.seed;
    // The picture's own size, unless a later step changed it.
    const QSize pictureSize = model.storedImageOutput().size();
    // The size is chosen in this order: generatedSize, then the stored picture's size, then
    // model.size. For example, with no generatedSize and a stored 1024×768 picture, the recipe
    // says 1024×768.
    recipe.size = model.generatedSize   ? *model.generatedSize
                  : pictureSize.isValid() ? pictureSize
                                          : model.size.toSize();
    recipe.sampler = model.scheduler();
    const QString modelName = Defaults::rawValue(model.modelName);
    // An empty raw name leaves recipe.model unset.
    if (!modelName.isEmpty())
        recipe.model = modelName;
    if (model.theme())
        recipe.theme = model.theme()->name;
    if (model.imageInput)
        recipe.inputStrength = model.imageInput->strength;
    recipe.laterSteps = model.laterSteps;
    return recipe;
}

QString describe(const Model &model)
{
    if (!PreferencesStore::shared()->flag(PreferenceKeys::picturesCarryPrompt, true))
        return {};
    return recipe(model).text();
}

} // namespace PictureMetadata
