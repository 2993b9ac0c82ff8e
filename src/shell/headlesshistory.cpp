/*
 * Runs the history commands without a window. Request::from turns the command-line options into
 * one verb and a query. run first sweeps the bin, then either lists the matching projects or
 * applies one verb through the HistoryBin and waits for the saves. Listing prints tab-separated
 * lines or a JSON array, and takes a project's creation time from the project or, when it has
 * none, from its first picture file in the image directory given to the constructor.
 */
#include "headlesshistory.h"

#include "historyfilter.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// An empty clock lets the bin use its own; a given one is handed to it.
HeadlessHistory::HeadlessHistory(ModelManager &manager, QString imageDirectory, QTextStream &out,
                                 QTextStream &err, HistoryBin::Clock clock)
    : m_manager(manager),
      m_bin(clock ? HistoryBin(manager, std::move(clock)) : HistoryBin(manager)),
      m_imageDirectory(std::move(imageDirectory)), m_out(out), m_err(err)
{
}

HeadlessHistory::Request HeadlessHistory::Request::from(const AppOptions::History &options)
{
    Request request;
    request.query = {options.search.value_or(QString()), options.favourites, options.deleted};
    request.json = options.json;
    // When several verbs are given, the last one found in this order wins, since each overwrites
    // verb and id: --favourite a with --purge b purges b. With none, verb stays list.
    const std::pair<const std::optional<QString> &, Verb> verbs[] = {
        {options.favourite, favourite},
        {options.moveToBin, moveToBin},
        {options.restore, restore},
        {options.purge, purge},
    };
    for (const auto &[id, verb] : verbs) {
        if (id) {
            request.verb = verb;
            request.id = *id;
        }
    }
    return request;
}

HeadlessHistory::Status HeadlessHistory::run(const Request &request)
{
    // The sweep comes before listing or finding, so projects too long in the bin are already gone,
    // as at start.
    m_bin.sweep();
    if (request.verb == Request::list) {
        list(request);
        return done;
    }
    const ProjectPtr project = HistoryBin::find(m_manager.history(), request.id);
    // An unknown id is refused with status 2 and nothing changes.
    if (!project) {
        m_err << "dreamloom: no project has the id " << request.id << Qt::endl;
        return refused;
    }
    const bool inBin = project->deletedAt.has_value();
    // Only restore and purge need a binned project; moving a binned project to the bin is still
    // done and reported as already there.
    if ((request.verb == Request::restore || request.verb == Request::purge) && !inBin) {
        m_err << "dreamloom: the project " << project->id << " is not in the bin" << Qt::endl;
        return refused;
    }
    QString outcome;
    switch (request.verb) {
    case Request::favourite:
        // setFavourite toggles the flag, and the outcome reads it afterwards, so it names the new
        // value.
        m_bin.setFavourite(project, !project->favourite);
        outcome = project->favourite ? QStringLiteral("is a favourite")
                                     : QStringLiteral("is no longer a favourite");
        break;
    case Request::moveToBin:
        m_bin.moveToBin(project);
        outcome = inBin ? QStringLiteral("was in the bin already")
                        : QStringLiteral("went into the bin");
        break;
    case Request::restore:
        m_bin.restore(project);
        outcome = QStringLiteral("is back from the bin");
        break;
    case Request::purge:
        m_bin.purge(project);
        outcome = QStringLiteral("is deleted for good");
        break;
    // The list verb returned earlier and never reaches this switch.
    case Request::list:
        break;
    }
    // Every verb changes the history, so the saves are awaited first; a failed save prints no
    // outcome and gives status 1.
    if (const std::optional<QString> failure = m_manager.waitForSaves()) {
        m_err << "dreamloom: " << ModelManager::saveFailureMessage(*failure) << Qt::endl;
        return failed;
    }
    m_out << project->id << ' ' << outcome << Qt::endl;
    return done;
}

// For each generation, takes the full picture if its file exists, else its preview; a generation
// with neither adds nothing, so the list can be shorter than re_generate.
QStringList HeadlessHistory::picturePaths(const Project &project) const
{
    QStringList paths;
    for (const ModelPtr &model : project.re_generate) {
        for (const auto &name : {model->imageOutputName, model->imageOutputPreviewName}) {
            const QString path = name ? m_imageDirectory + QLatin1Char('/') + *name : QString();
            if (!path.isEmpty() && QFileInfo::exists(path)) {
                paths << QFileInfo(path).absoluteFilePath();
                break;
            }
        }
    }
    return paths;
}

QDateTime HeadlessHistory::createdOf(const Project &project) const
{
    if (project.created)
        return *project.created;
    // A project of an earlier version: when its first picture was written.
    const QStringList paths = picturePaths(project);
    // Without a creation time or any picture file, the result is invalid, which the listing shows
    // as an empty date or a JSON null.
    return paths.isEmpty() ? QDateTime() : QFileInfo(paths.first()).lastModified().toUTC();
}

void HeadlessHistory::list(const Request &request)
{
    const QList<ProjectPtr> projects = HistoryFilter::apply(m_manager.history(), request.query);
    const auto dateText = [](const QDateTime &time) {
        // Every date is printed in UTC ISO form; an invalid one becomes empty text.
        return time.isValid() ? time.toUTC().toString(Qt::ISODate) : QString();
    };
    if (!request.json) {
        // simplified folds newlines and runs of spaces in the prompt, so each project stays on one
        // tab-separated line.
        for (const ProjectPtr &project : projects) {
            m_out << project->id << '\t' << dateText(createdOf(*project)) << '\t'
                  << (project->favourite ? "favourite" : "-") << '\t'
                  << (project->deletedAt ? "deleted" : "-") << '\t'
                  << project->currentModel()->prompt.simplified() << '\n';
        }
        m_out.flush();
        return;
    }
    QJsonArray array;
    for (const ProjectPtr &project : projects) {
        const ModelPtr model = project->currentModel();
        const QDateTime created = createdOf(*project);
        QJsonObject object{
            {"id", project->id},
            {"created", created.isValid() ? QJsonValue(dateText(created)) : QJsonValue()},
            {"prompt", model->prompt},
            {"negative_prompt", model->negative_prompt},
            {"seed", model->seed},
            {"favourite", project->favourite},
            {"deleted", project->deletedAt.has_value()},
            {"pictures", QJsonArray::fromStringList(picturePaths(*project))},
        };
        // deleted_at is added only for a binned project.
        if (project->deletedAt)
            object.insert("deleted_at", dateText(*project->deletedAt));
        array.append(object);
    }
    m_out << QJsonDocument(array).toJson(QJsonDocument::Indented);
    m_out.flush();
}
