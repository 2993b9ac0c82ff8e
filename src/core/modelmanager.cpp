/*
 * Keeps the project history behind one mutex and runs its load and every write as jobs on one
 * serial worker. The load job runs ahead of any save queued after it. Readers block on a condition
 * variable until the load job marks the history loaded, while firstProjects returns the early
 * partial list without blocking. Writers copy the list, change the copy and swap it in under the
 * mutex, then queue persist, which hands the whole snapshot to HistoryPersistence and records any
 * failure. Results reach this object's thread through postTo, as signals or notifications.
 */
#include "modelmanager.h"

#include "handoff.h"

#include <QCoreApplication>

namespace {
std::shared_ptr<HistoryPersistence> &defaultPersistence()
{
    // Stays empty until setDefaultPersistence is called; shared() reads it once, on first access.
    static std::shared_ptr<HistoryPersistence> persistence;
    return persistence;
}
// A copy that shares no list storage with the original. Lists handed between threads are always
// copied this way, so no implicitly shared array is ever detached on two threads at once.
QList<ProjectPtr> detachedCopy(const QList<ProjectPtr> &list)
{
    return QList<ProjectPtr>(list.cbegin(), list.cend());
}
} // namespace

ModelManager::ModelManager(std::shared_ptr<HistoryPersistence> persistence,
                           NotificationCenter *center, QObject *parent)
    : QObject(parent), m_persistence(std::move(persistence)), m_center(center)
{
    // With no persistence there is nothing to load: the history counts as loaded at once, so
    // readers never block and loadHistoryInBackground returns without queuing a job.
    m_loaded = m_loadStarted = !m_persistence;
}

void ModelManager::loadHistoryInBackground()
{
    {
        std::lock_guard lock(m_historyMutex);
        // The flag is tested and set under the mutex, so two threads calling at once queue only
        // one load.
        if (m_loadStarted)
            return;
        m_loadStarted = true;
    }
    // A job of the worker that runs every save, so no save can overtake it.
    m_saveWorker.submit([this] {
        // What the first screen shows is read first, then everything.
        if (QList<ProjectPtr> first = m_persistence->loadFirstProjects(firstScreenCount);
            !first.isEmpty()) {
            {
                std::lock_guard lock(m_historyMutex);
                m_firstProjects = detachedCopy(first);
            }
            postTo(this, [this] { emit firstProjectsLoaded(); });
        }
        QList<ProjectPtr> loaded = detachedCopy(m_persistence->loadHistory());
        {
            std::lock_guard lock(m_historyMutex);
            m_history = std::move(loaded);
            // The early list is dropped once the full one is in; firstProjects then answers from
            // m_history.
            m_firstProjects.clear();
            m_loaded = true;
        }
        // Wakes every reader blocked in waitForLoad; this runs after the lock scope ends.
        m_historyLoaded.notify_all();
        postTo(this, [this] { emit historyLoaded(); });
    });
}

ModelManager::~ModelManager()
{
    // Queued jobs capture this, so every one of them must finish before the members they use are
    // destroyed.
    m_saveWorker.drain();
}

void ModelManager::setDefaultPersistence(std::shared_ptr<HistoryPersistence> persistence)
{
    defaultPersistence() = std::move(persistence);
}

ModelManager &ModelManager::shared()
{
    static ModelManager *instance = [] {
        // Never deleted, so the post routine below can still reach it during teardown.
        auto *manager = new ModelManager(defaultPersistence());
        // Saves still queued when the application quits are written before it exits, and the
        // history load (or a save) never outlives the application, however main returns.
        if (auto *app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, manager,
                             [manager] { manager->waitForSaves(); });
            qAddPostRoutine([] { shared().waitForSaves(); });
        }
        return manager;
    }();
    return *instance;
}

QList<ProjectPtr> ModelManager::history() const
{
    // Reading is what starts a load nobody started yet; the list read is the same either way.
    const_cast<ModelManager *>(this)->loadHistoryInBackground();
    std::unique_lock lock(m_historyMutex);
    waitForLoad(lock);
    return detachedCopy(m_history);
}

QList<ProjectPtr> ModelManager::firstProjects() const
{
    std::lock_guard lock(m_historyMutex);
    return detachedCopy(m_loaded ? m_history : m_firstProjects);
}

bool ModelManager::isHistoryLoaded() const
{
    std::lock_guard lock(m_historyMutex);
    return m_loaded;
}

void ModelManager::waitForLoad(std::unique_lock<std::mutex> &lock) const
{
    // The predicate covers spurious wake-ups and returns at once when the load is already done.
    m_historyLoaded.wait(lock, [this] { return m_loaded; });
}

void ModelManager::updateHistory(const std::function<void(QList<ProjectPtr> &)> &change)
{
    loadHistoryInBackground();
    {
        std::unique_lock lock(m_historyMutex);
        waitForLoad(lock);
        // The change works on a private copy, so a snapshot handed out earlier never sees a
        // half-made change.
        QList<ProjectPtr> updated = detachedCopy(m_history);
        change(updated);
        m_history = std::move(updated);
    }
    m_saveWorker.submit([this] { persist(nullptr); });
}

void ModelManager::saveProject(const ProjectPtr &project, std::function<void(bool written)> written)
{
    loadHistoryInBackground();
    // prepareSave runs on the caller's thread, before the job is queued.
    if (m_persistence)
        m_persistence->prepareSave(project);
    m_saveWorker.submit([this, project, written = std::move(written)] {
        {
            // No wait for the load is needed: loadHistoryInBackground above ensured the load job
            // is queued ahead of this one on the same worker.
            std::lock_guard lock(m_historyMutex);
            QList<ProjectPtr> updated = detachedCopy(m_history);
            bool replaced = false;
            for (ProjectPtr &entry : updated) {
                if (entry->id == project->id) {
                    entry = project;
                    replaced = true;
                }
            }
            // A project with a new id goes to the front, keeping the history newest first.
            if (!replaced)
                updated.prepend(project);
            m_history = std::move(updated);
        }
        const bool reached = persist(project);
        // The position is looked up again on this thread from a fresh snapshot, because later jobs
        // may have moved the project.
        postTo(this, [this, id = project->id, reached, written] {
            if (written)
                written(reached);
            const QList<ProjectPtr> projects = history();
            // Stays empty, with no position, when the project is no longer in the history.
            NotificationObject position;
            for (qsizetype i = 0; i < projects.size(); ++i) {
                if (projects.at(i)->id == id) {
                    position = qint64(i);
                    break;
                }
            }
            m_center->post(Notifications::yourArtsUpdate, position);
        });
    });
}

bool ModelManager::persist(const ProjectPtr &changed)
{
    if (!m_persistence)
        return true;
    // history() does not block here: this job runs on the worker after the load job.
    std::optional<QString> failure = m_persistence->saveHistory(changed, history());
    {
        std::lock_guard lock(m_historyMutex);
        // Each save overwrites this, a success with nothing, so waitForSaves reports only the last
        // save.
        m_lastSaveFailure = failure;
    }
    if (failure)
        postTo(this, [this, message = saveFailureMessage(*failure)] { emit saveFailed(message); });
    return !failure;
}

std::optional<QString> ModelManager::waitForSaves()
{
    // Draining first makes the failure read below belong to the last queued save.
    m_saveWorker.drain();
    std::lock_guard lock(m_historyMutex);
    return m_lastSaveFailure;
}

QString ModelManager::saveFailureMessage(const QString &reason)
{
    return QStringLiteral("Your work could not be saved: %1").arg(reason);
}

void ModelManager::postChange(ChangeKind kind, NotificationObject object)
{
    m_center->post(changeName(kind), std::move(object));
}

void ModelManager::postChange(int code, NotificationObject object)
{
    m_center->post(changeName(code), std::move(object));
}
