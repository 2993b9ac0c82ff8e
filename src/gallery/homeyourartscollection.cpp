/*
 * Feeds the gallery of the user's projects. The manager's history is kept in a filter, and the
 * shown projects and their current models sit in two parallel lists that answer the base
 * collection's per-row calls. The history is either already loaded or arrives in two steps: the
 * first projects, then the whole list. Each query setter changes one field of the filter's query
 * and refreshes the lists. Favourites, moving to the bin with a timed undo, and details go through
 * m_bin and m_details, and opening a project goes through the manager. appear() sets the columns
 * and subscribes to notifications once.
 */
#include "homeyourartscollection.h"

#include "device.h"
#include "fonts.h"
#include "navigator.h"

#include <QQmlEngine>

namespace {
// The query with one of its fields changed.
template <typename Field>
HistoryQuery withField(HistoryQuery query, Field HistoryQuery::*field, Field value)
{
    // The query arrives by value, so only the copy changes and the filter's own query is left as
    // it was.
    query.*field = std::move(value);
    return query;
}
} // namespace

HomeYourArtsCollection::HomeYourArtsCollection(QObject *parent)
    : HomeYourArtsCollection(ModelManager::shared(), ThumbnailLoader::shared(), parent)
{
}

HomeYourArtsCollection::HomeYourArtsCollection(ModelManager &manager, ThumbnailLoader &loader,
                                               QObject *parent)
    : ImageCollection(manager.notifications(), loader, parent), m_manager(manager),
      m_bin(manager), m_details(manager)
{
    // The collection serves as its own delegate for the per-row calls below.
    colDelegate = this;
    // m_details is destroyed with this object, so QML must not take ownership of it when it is
    // handed out.
    QQmlEngine::setObjectOwnership(&m_details, QQmlEngine::CppOwnership); // a member
    setProperty("restorationIdentifier", identifier);
    setProperty("enableDelete", true);
    m_undoTimer.setSingleShot(true);
    m_undoTimer.setInterval(undoMs);
    connect(&m_undoTimer, &QTimer::timeout, this, &HomeYourArtsCollection::closeUndo);
    // The history loads in the background at start-up; the gallery shows its first screen's
    // projects as soon as they are read, and fills in when the whole history arrives.
    if (m_manager.isHistoryLoaded()) {
        // There is no reload here; appear() calls reloadData when the view first shows.
        rebuildModels();
    } else {
        // The first screen's projects are shown at once; the later historyLoaded replaces them
        // with the whole history.
        connect(&m_manager, &ModelManager::firstProjectsLoaded, this, [this] {
            showProjects(m_manager.firstProjects());
            reloadData();
        });
        connect(&m_manager, &ModelManager::historyLoaded, this, [this] {
            rebuildModels();
            reloadData();
        });
    }
}

void HomeYourArtsCollection::appear()
{
    if (m_didLoad)
        return;
    m_didLoad = true;
    // Five columns on a tablet and two otherwise, evaluated again whenever the device kind
    // changes.
    const auto columns = [this] { setNumberOfColumn(Device::shared().isTablet() ? 5 : 2); };
    columns();
    connect(&Device::shared(), &Device::kindChanged, this, columns);
    setProperty("fontCell", Fonts::font(QStringLiteral("Gelion-Regular"), 10));
    reloadData();
    NotificationCenter &center = notifications();
    // m_didLoad makes sure these observers are added only once.
    center.addObserver(Notifications::yourArtsUpdate, this,
                       [this](const Notification &n) { historyUpdated(n); });
    center.addObserver(deleteNotification, this,
                       [this](const Notification &n) { deleteRequested(n); });
    center.addObserver(QStringLiteral("home.tabSegment.switch"), this,
                       [this](const Notification &) { hide(); });
}

void HomeYourArtsCollection::setSearchText(const QString &text)
{
    // The other fields of the current query carry over, so searching keeps the favourites, bin and
    // order settings.
    setQuery(withField(m_filter.query(), &HistoryQuery::text, text));
}

void HomeYourArtsCollection::setFavouritesOnly(bool on)
{
    setQuery(withField(m_filter.query(), &HistoryQuery::favouritesOnly, on));
}

void HomeYourArtsCollection::setShowingBin(bool on)
{
    setQuery(withField(m_filter.query(), &HistoryQuery::deleted, on));
}

void HomeYourArtsCollection::setOldestFirst(bool on)
{
    setQuery(withField(m_filter.query(), &HistoryQuery::oldestFirst, on));
}

void HomeYourArtsCollection::setQuery(const HistoryQuery &query)
{
    // An unchanged query does nothing, so a repeated setter causes no reload and no queryChanged.
    if (query == m_filter.query())
        return;
    hide();
    m_filter.setQuery(query);
    showFiltered();
    reloadData();
    emit queryChanged();
}

void HomeYourArtsCollection::toggleFavourite(int row)
{
    if (row < 0 || row >= m_projects.size())
        return;
    const ProjectPtr project = m_projects.at(row);
    // When only favourites are shown, unstarring removes the row, so the lists are rebuilt;
    // otherwise only the stars change.
    m_bin.setFavourite(project, !project->favourite);
    if (favouritesOnly()) {
        rebuildModels();
        reloadData();
    } else {
        reloadStars();
    }
}

void HomeYourArtsCollection::openDetails(int row)
{
    if (row >= 0 && row < m_projects.size())
        m_details.show(m_projects.at(row));
}

void HomeYourArtsCollection::undoDelete()
{
    // Once the timer or closeUndo has cleared the project, undo does nothing.
    if (!m_undoProject)
        return;
    m_bin.restore(m_undoProject);
    closeUndo();
    rebuildModels();
    reloadData();
}

void HomeYourArtsCollection::closeUndo()
{
    m_undoTimer.stop();
    m_undoProject.reset();
    // undoChanged is emitted only when a message was showing.
    if (m_undoMessage.isEmpty())
        return;
    m_undoMessage.clear();
    emit undoChanged();
}

QSizeF HomeYourArtsCollection::itemSize(qsizetype row) const
{
    // The row is not checked here. showFiltered keeps m_models the same length as m_projects.
    return m_models.at(row)->size;
}

QStringList HomeYourArtsCollection::itemTexts(qsizetype row) const
{
    return {m_models.at(row)->prompt};
}

void HomeYourArtsCollection::itemSelected(IndexPath indexPath, QRectF pictureRect)
{
    // Only the upper bound is checked here.
    if (indexPath.item >= m_projects.size())
        return;
    // A project in the bin is not opened for work: its details offer to restore it.
    if (showingBin()) {
        m_details.show(m_projects.at(indexPath.item));
        return;
    }
    // The chosen project is stored on the manager before the result screen is opened from
    // pictureRect.
    m_manager._openProject = m_projects.at(indexPath.item);
    Navigator::shared().openResult(Navigator::Art, pictureRect);
}

LazyImage HomeYourArtsCollection::configureImage(qsizetype row) const
{
    return m_models.at(row)->storedImageOutputPreview();
}

QString HomeYourArtsCollection::itemKey(qsizetype row) const
{
    return m_models.at(row)->id;
}

QString HomeYourArtsCollection::itemId(qsizetype row) const
{
    return m_projects.at(row)->id;
}

std::optional<bool> HomeYourArtsCollection::itemStarred(qsizetype row) const
{
    // The only row accessor that checks its bound; past the end it returns no value.
    if (row >= m_projects.size())
        return std::nullopt;
    return m_projects.at(row)->favourite;
}

void HomeYourArtsCollection::rebuildModels()
{
    showProjects(m_manager.history());
}

void HomeYourArtsCollection::showProjects(QList<ProjectPtr> projects)
{
    // historyEmpty describes the whole history, not the filtered list. If projects exist but none
    // is a favourite, it stays false.
    if (m_historyEmpty != projects.isEmpty()) {
        m_historyEmpty = projects.isEmpty();
        emit historyEmptyChanged();
    }
    m_filter.setHistory(std::move(projects));
    showFiltered();
}

void HomeYourArtsCollection::showFiltered()
{
    m_projects = m_filter.shown();
    m_models.clear();
    m_models.reserve(m_projects.size());
    // Each shown project adds its current model, so row n means the same project in both lists.
    for (const ProjectPtr &project : std::as_const(m_projects))
        m_models.append(project->currentModel());
    setNumberOfItems(int(m_models.size()));
    // The details view is refreshed because the shown projects may have changed.
    m_details.refresh();
}

void HomeYourArtsCollection::historyUpdated(const Notification &notification)
{
    const QList<ProjectPtr> before = m_projects;
    rebuildModels();
    // When the same projects are shown in the same order, only the changed one is reloaded;
    // otherwise every position moved.
    if (before == m_projects) {
        // The position indexes the full history, not the shown rows. For example, history position
        // 7 may be row 2 under a filter, so it is mapped through indexOf. A project that is
        // filtered out gives -1, and no row is reloaded.
        if (const auto position = notification.position()) {
            const QList<ProjectPtr> history = m_manager.history();
            if (*position >= 0 && *position < history.size())
                if (const qsizetype row = m_projects.indexOf(history.at(*position)); row >= 0)
                    reloadItem(row);
        }
        // The stars are reloaded even when the notification carries no position.
        reloadStars();
    } else {
        reloadData();
    }
}

void HomeYourArtsCollection::deleteRequested(const Notification &notification)
{
    const auto *item = std::get_if<GalleryItem>(&notification.object);
    // Only delete requests for this collection's identifier and for a row in range are handled.
    if (!item || item->id != identifier || item->row < 0 || item->row >= m_projects.size())
        return;
    const ProjectPtr project = m_projects.at(item->row);
    // "Delete" moves the project into the bin; the message that says so can undo it.
    m_bin.moveToBin(project);
    m_undoProject = project;
    m_undoMessage = QStringLiteral("Moved to Recently deleted");
    // Each delete replaces any pending undo and restarts the timer; after undoMs the timer calls
    // closeUndo.
    m_undoTimer.start();
    emit undoChanged();
    rebuildModels();
}
