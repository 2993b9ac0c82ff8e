#include "headlessremix.h"

#include "catalogue.h"
#include "crop.h"
#include "picturetext.h"
#include "recipe.h"

#include <algorithm>

namespace {
// The recipe's settings as the command line would give them; notes what it leaves out.
AppOptions::Advanced settingsOf(const Recipe &recipe, QStringList *notes)
{
    AppOptions::Advanced settings;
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
        const auto &themes = Catalogue::shared().themes();
        if (std::any_of(themes.begin(), themes.end(), [&](const auto &t) { return t->name == *recipe.theme; }))
            settings.theme = recipe.theme;
        else
            notes->append(QStringLiteral("Theme \"%1\" is not one of ours and was left out.").arg(*recipe.theme));
    }
    return settings;
}

// Each setting given wins over the one read.
void applyOverrides(AppOptions::Advanced &settings, const AppOptions::Advanced &given)
{
    for (auto field : {&AppOptions::Advanced::negative, &AppOptions::Advanced::ratio,
                       &AppOptions::Advanced::steps, &AppOptions::Advanced::promptStrength,
                       &AppOptions::Advanced::seed, &AppOptions::Advanced::theme,
                       &AppOptions::Advanced::input, &AppOptions::Advanced::inputStrength})
        if (given.*field)
            settings.*field = given.*field;
}
} // namespace

HeadlessRemix::HeadlessRemix(ModelManager &manager, Navigator &navigator, QTextStream &out, QTextStream &err)
    : m_manager(manager), m_navigator(navigator), m_out(out), m_err(err)
{
}

HeadlessGenerate::Status HeadlessRemix::run(const Request &request)
{
    QString error;
    const PictureText::Read read = PictureText::readFile(request.picture, &error);
    if (!error.isEmpty()) {
        m_err << error << '\n';
        return HeadlessGenerate::refused;
    }
    if (!read.isPicture) {
        m_err << request.picture << " is not a picture.\n";
        return HeadlessGenerate::refused;
    }
    QStringList notes;
    const std::optional<Recipe> recipe =
        read.text ? Recipe::read(*read.text, &error, &notes) : std::nullopt;
    if (!recipe || recipe->prompt.trimmed().isEmpty()) {
        m_err << request.picture << " carries no recipe to remix"
              << (error.isEmpty() || !read.text ? QStringLiteral(": it has no settings.")
                                                : QStringLiteral(": ") + error)
              << '\n';
        return HeadlessGenerate::refused;
    }

    AppOptions::Advanced settings = settingsOf(*recipe, &notes);
    // The input picture is not in the recipe; its strength is, for an input given here.
    if (request.overrides.input && recipe->inputStrength)
        settings.inputStrength = QString::number(*recipe->inputStrength);
    applyOverrides(settings, request.overrides);
    m_err << "Read from " << request.picture << ": " << recipe->found().join(QStringLiteral(", ")) << '\n';
    for (const QString &note : std::as_const(notes))
        m_err << note << '\n';
    HeadlessGenerate job(m_manager, m_navigator, m_out, m_err);
    return job.run({recipe->prompt, request.outFile, request.save, settings});
}
