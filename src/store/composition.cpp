/*
 * Builds the JSON parameters of one generation request from a Model. With a theme, the theme's
 * prompt templates wrap the user's texts and the theme sets the scale; without one, short texts
 * get the quality suffixes and the model's own scale is used. composeRequest fixes a random seed
 * on the model before composing, so the request and the stored model agree.
 */
#include "composition.h"

#include "identifiers.h"

#include <QDateTime>
#include <QTextBoundaryFinder>

namespace Composition {
qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // toNextBoundary returns the next boundary position, or -1 at the end. Each positive position
    // closes one cluster, so "e" followed by a combining accent counts as 1.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString applyTemplate(const QString &templateText, const QString &text)
{
    return QString(templateText).replace(QStringLiteral("{text}"), text);
}
} // namespace Composition

namespace {
double secondsNow()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

QString withSuffix(const QString &text, const QString &suffix)
{
    // Only texts of at most 29 clusters get the suffix: a 29-cluster text gets it, while a
    // 30-cluster text is left as it is.
    return Composition::graphemeCount(text) <= Composition::shortTextLength ? text + suffix : text;
}
} // namespace

QJsonObject composeParameters(const Model &model)
{
    QJsonObject parameters;
    if (const Constants::ThemePtr &theme = model.theme()) {
        parameters.insert("prompt", Composition::applyTemplate(theme->prompt, model.prompt));
        parameters.insert("negative_prompt",
                          Composition::applyTemplate(theme->negativePrompt, model.negative_prompt));
        parameters.insert("scale", theme->cfgScale);
        // The content filter is switched off only for a theme named exactly "Anime".
        parameters.insert("hide_nsfw", theme->name != QStringLiteral("Anime"));
    } else {
        parameters.insert("prompt", withSuffix(model.prompt, Composition::qualitySuffix));
        parameters.insert("negative_prompt",
                          withSuffix(model.negative_prompt, Composition::negativeSuffix));
        parameters.insert("scale", model.scale);
        parameters.insert("hide_nsfw", true);
    }
    parameters.insert("num_inference_steps", model.num_inference_steps);
    // Without composeRequest, a random seed is drawn anew on each call and is not stored.
    parameters.insert("seed", model.isSeedRandom ? RandomDraw::seed() : model.seed);
    parameters.insert("width", model.size.width());
    parameters.insert("height", model.size.height());
    parameters.insert("scheduler", model.scheduler());
    parameters.insert("model_name", Defaults::rawValue(model.modelName));
    // The timestamps are seconds since the epoch as fractions, giving a window from one second ago
    // to sixty seconds from now.
    parameters.insert("iat", secondsNow() - 1);
    parameters.insert("exp", secondsNow() + 60);
    parameters.insert("upscale", true);
    if (model.imageInput)
        parameters.insert("strength", model.imageInput->strength);
    return parameters;
}

QJsonObject composeRequest(Model &model)
{
    if (model.isSeedRandom) {
        model.seed = RandomDraw::seed();
        model.isSeedRandom = false;
    }
    return composeParameters(model);
}
