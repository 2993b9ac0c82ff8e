#include "homeyourartscollection.h"

#include "device.h"
#include "fonts.h"
#include "navigator.h"

HomeYourArtsCollection::HomeYourArtsCollection(QObject *parent)
    : HomeYourArtsCollection(ModelManager::shared(), ThumbnailLoader::shared(), parent)
{
}

HomeYourArtsCollection::HomeYourArtsCollection(ModelManager &manager, ThumbnailLoader &loader,
                                               QObject *parent)
    : ImageCollection(manager.notifications(), loader, parent), m_manager(manager)
{
    colDelegate = this;
    setProperty("restorationIdentifier", identifier);
    setProperty("enableDelete", true);
    // The history loads in the background at start-up; the gallery shows its first screen's
    // projects as soon as they are read, and fills in when the whole history arrives.
    if (m_manager.isHistoryLoaded()) {
        rebuildModels();
    } else {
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
    const auto columns = [this] { setNumberOfColumn(Device::shared().isTablet() ? 5 : 2); };
    columns();
    connect(&Device::shared(), &Device::kindChanged, this, columns);
    setProperty("fontCell", Fonts::font(QStringLiteral("Gelion-Regular"), 10));
    reloadData();
    NotificationCenter &center = notifications();
    center.addObserver(Notifications::yourArtsUpdate, this,
                       [this](const Notification &n) { historyUpdated(n); });
    center.addObserver(deleteNotification, this,
                       [this](const Notification &n) { deleteRequested(n); });
    center.addObserver(QStringLiteral("home.tabSegment.switch"), this,
                       [this](const Notification &) { hide(); });
}

QSizeF HomeYourArtsCollection::itemSize(qsizetype row) const
{
    return m_models.at(row)->size;
}

QStringList HomeYourArtsCollection::itemTexts(qsizetype row) const
{
    return {m_models.at(row)->prompt};
}

void HomeYourArtsCollection::itemSelected(IndexPath indexPath, QRectF pictureRect)
{
    if (indexPath.item >= m_projects.size())
        return;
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

void HomeYourArtsCollection::rebuildModels()
{
    showProjects(m_manager.history());
}

void HomeYourArtsCollection::showProjects(QList<ProjectPtr> projects)
{
    m_projects = std::move(projects);
    m_models.clear();
    m_models.reserve(m_projects.size());
    for (const ProjectPtr &project : std::as_const(m_projects))
        m_models.append(project->currentModel());
    setNumberOfItems(int(m_models.size()));
}

void HomeYourArtsCollection::historyUpdated(const Notification &notification)
{
    const qsizetype before = m_models.size();
    rebuildModels();
    // One row is reloaded alone only when no row came or went; otherwise every position moved.
    const auto row = notification.position();
    if (row && before == m_models.size() && *row >= 0 && *row < m_models.size())
        reloadItem(*row);
    else
        reloadData();
}

void HomeYourArtsCollection::deleteRequested(const Notification &notification)
{
    const auto *item = std::get_if<GalleryItem>(&notification.object);
    if (!item || item->id != identifier || item->row < 0 || item->row >= m_projects.size())
        return;
    const ProjectPtr project = m_projects.at(item->row);
    m_manager.updateHistory([&project](QList<ProjectPtr> &history) {
        history.removeIf([&project](const ProjectPtr &entry) { return entry == project; });
    });
    rebuildModels();
}
