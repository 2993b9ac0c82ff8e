/*
 * Holds the one project whose details sheet is open and turns it into texts for the view: the
 * current generation's prompts, a list of alternating labels and values, and one line per
 * generation. Actions go through the HistoryBin (star, restore, purge) or through the model
 * manager and clipboard, and each one that changes what is shown emits changed. Purging takes two
 * steps: askPurge, allowed only for a project in the bin, then purge; show, close and cancelPurge
 * clear the question.
 */
#include "projectdetails.h"

#include "navigator.h"
#include "pasteboard.h"

#include <QLocale>

namespace {
QString dateText(const std::optional<QDateTime> &time)
{
    // An absent time gives an empty text; otherwise the local time is shown in the locale's short
    // format.
    return time ? QLocale().toString(time->toLocalTime(), QLocale::ShortFormat) : QString();
}

QString sizeText(QSizeF size)
{
    // Rounded to whole units: 511.6 by 768 gives "512 × 768".
    return QStringLiteral("%1 × %2").arg(qRound(size.width())).arg(qRound(size.height()));
}
} // namespace

ProjectDetails::ProjectDetails(ModelManager &manager, QObject *parent)
    : QObject(parent), m_manager(manager), m_bin(manager)
{
}

void ProjectDetails::show(const ProjectPtr &project)
{
    m_project = project;
    // A newly shown project never inherits the previous one's purge question.
    m_purgeQuestion = false;
    emit changed();
}

void ProjectDetails::refresh()
{
    if (!m_project)
        return;
    // A project that left the history (deleted for good) takes its details and question along.
    if (!m_manager.firstProjects().contains(m_project)) {
        close();
        return;
    }
    emit changed();
}

QString ProjectDetails::prompt() const
{
    return m_project ? m_project->currentModel()->prompt : QString();
}

QString ProjectDetails::negativePrompt() const
{
    return m_project ? m_project->currentModel()->negative_prompt : QString();
}

QStringList ProjectDetails::facts() const
{
    if (!m_project)
        return {};
    const ModelPtr model = m_project->currentModel();
    const QString modelName = Defaults::rawValue(model->modelName);
    // Alternating label and value, such as "Steps", "30", so the view reads them in pairs; an
    // empty raw model name shows as Default.
    QStringList facts{
        QStringLiteral("Theme"), model->theme() ? model->theme()->name : QStringLiteral("None"),
        QStringLiteral("Model"), modelName.isEmpty() ? QStringLiteral("Default") : modelName,
        QStringLiteral("Steps"), QString::number(model->num_inference_steps),
        QStringLiteral("Prompt strength"), QString::number(model->scale),
        QStringLiteral("Seed"), QString::number(model->seed),
        QStringLiteral("Size"), sizeText(model->size),
    };
    // The stored output's size is listed only when it has one.
    if (const QSize picture = model->storedImageOutput().size(); !picture.isEmpty())
        facts << QStringLiteral("Picture") << sizeText(picture);
    if (m_project->created)
        facts << QStringLiteral("Created") << dateText(m_project->created);
    if (m_project->deletedAt)
        facts << QStringLiteral("Deleted") << dateText(m_project->deletedAt);
    return facts;
}

QStringList ProjectDetails::generations() const
{
    QStringList lines;
    if (!m_project)
        return lines;
    for (qsizetype i = 0; i < m_project->re_generate.size(); ++i) {
        const ModelPtr &model = m_project->re_generate.at(i);
        QStringList parts{QStringLiteral("%1.").arg(i + 1), sizeText(model->size),
                          QStringLiteral("seed %1").arg(model->seed)};
        if (model->created)
            parts << dateText(model->created);
        if (!model->laterSteps.isEmpty())
            parts << model->laterSteps.join(QStringLiteral(", "));
        // Marks the generation the project's index points to, as in "2. 512 × 768 seed 42
        // (shown)".
        if (i == m_project->index)
            parts << QStringLiteral("(shown)");
        lines << parts.join(QLatin1Char(' '));
    }
    return lines;
}

void ProjectDetails::close()
{
    if (!m_project)
        return;
    m_project.reset();
    m_purgeQuestion = false;
    emit changed();
}

void ProjectDetails::copyPrompt()
{
    if (!m_project)
        return;
    Pasteboard::general()->setText(prompt());
    emit toastRequested(QStringLiteral("Copied to clipboard!"));
}

void ProjectDetails::useSettings()
{
    if (!m_project)
        return;
    ModelPtr settings = m_project->currentModel()->duplicate(false);
    // An input record of its own: a strength set there must not reach the stored generation.
    if (settings->imageInput)
        settings->imageInput = std::make_shared<ModelImageInput>(*settings->imageInput);
    // The copy replaces the manager's _model, then the sheet closes before the advanced screen is
    // opened.
    m_manager._model = std::move(settings);
    close();
    Navigator::shared().openAdvanced();
}

void ProjectDetails::toggleFavourite()
{
    if (!m_project)
        return;
    // The star goes through the bin, then the sheet reads the new state.
    m_bin.setFavourite(m_project, !m_project->favourite);
    emit changed();
}

void ProjectDetails::restore()
{
    if (!m_project)
        return;
    m_bin.restore(m_project);
    close();
}

void ProjectDetails::askPurge()
{
    // Only a project in the bin can be asked about purging.
    if (!m_project || !m_project->deletedAt)
        return;
    m_purgeQuestion = true;
    emit changed();
}

void ProjectDetails::purge()
{
    // Purge goes ahead only after askPurge; the sheet then closes.
    if (!m_project || !m_purgeQuestion)
        return;
    m_bin.purge(m_project);
    close();
}

void ProjectDetails::cancelPurge()
{
    if (!m_purgeQuestion)
        return;
    m_purgeQuestion = false;
    emit changed();
}
