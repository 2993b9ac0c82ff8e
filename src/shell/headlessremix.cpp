/*
 * Reads the recipe a picture file carries, turns it into advanced settings, lets the command-line
 * overrides replace what was read, and runs an ordinary HeadlessGenerate job with the recipe's
 * prompt. Every refusal comes before any request is made.
 */
#include "headlessremix.h"

#include "picturetext.h"
#include "recipe.h"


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
    // A recipe with a blank prompt is refused too. The parser's error is shown only when the
    // picture had text and reading it failed; otherwise the reason is "it has no settings."
    if (!recipe || recipe->prompt.trimmed().isEmpty()) {
        m_err << request.picture << " carries no recipe to remix"
              << (error.isEmpty() || !read.text ? QStringLiteral(": it has no settings.")
                                                : QStringLiteral(": ") + error)
              << '\n';
        return HeadlessGenerate::refused;
    }

    AdvancedSettings settings = AdvancedSettings::fromRecipe(*recipe, &notes);
    // The input picture is not in the recipe; its strength is, for an input given here.
    if (request.overrides.input && recipe->inputStrength)
        settings.inputStrength = QString::number(*recipe->inputStrength);
    // The overrides are taken last, so a setting given on the command line replaces the one read.
    settings.takeGiven(request.overrides);
    m_err << "Read from " << request.picture << ": " << recipe->found().join(QStringLiteral(", ")) << '\n';
    for (const QString &note : std::as_const(notes))
        m_err << note << '\n';
    HeadlessGenerate job(m_manager, m_navigator, m_out, m_err);
    return job.run({recipe->prompt, request.outFile, request.save, settings});
}
