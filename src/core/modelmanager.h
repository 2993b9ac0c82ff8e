#pragma once

#include "changekind.h"
#include "discover.h"
#include "historypersistence.h"
#include "notificationcenter.h"
#include "project.h"
#include "serialworker.h"

#include <QObject>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// The state the screens share: the model being edited, the saved history, the open project,
// the edit model, the brush settings and the discover feed.
class ModelManager : public QObject {
    Q_OBJECT
public:
    // Settings of the mask brush, each a fraction in 0 ... 1.
    struct Value {
        double size = 0.5;
        double hardness = 1.0;
        double opacity = 0.5;
    };

    // The history is read through persistence (none: an empty history that is never written).
    // It loads on the save worker, started by loadHistoryInBackground() or by the first reader
    // that needs it, so that start-up does not wait for it.
    explicit ModelManager(std::shared_ptr<HistoryPersistence> persistence = {},
                          NotificationCenter *center = &NotificationCenter::defaultCenter(),
                          QObject *parent = nullptr);
    ~ModelManager() override;

    // The process-wide instance, created on first access with the default persistence.
    static ModelManager &shared();
    // The persistence the shared instance will use; set before its first access.
    static void setDefaultPersistence(std::shared_ptr<HistoryPersistence> persistence);

    Discover discover;
    ModelPtr _model = Model::create();
    ProjectPtr _openProject;
    ModelPtr _editModel;
    Value brushValue;

    // A snapshot of the saved projects, newest first; waits for the load when it is still running.
    QList<ProjectPtr> history() const;
    // Whether history() answers at once; historyLoaded() is emitted on this thread when it does.
    bool isHistoryLoaded() const;
    // What can be shown at once: the history once loaded; before, the first projects of the
    // load (firstProjectsLoaded() is emitted on this thread when they are read), which the
    // loaded history then lists as the same objects. Never waits.
    QList<ProjectPtr> firstProjects() const;
    // How many projects the load reads first: a tablet's first screen of the gallery.
    static constexpr qsizetype firstScreenCount = 40;
    // Starts the load on the save worker unless it started already (the app does so once its
    // first screen is up). Saves queued later run after it.
    void loadHistoryInBackground();
    // Changes the history under the one guard shared by every writer and publishes the result
    // in one step; the new list is then written by the save worker.
    void updateHistory(const std::function<void(QList<ProjectPtr> &)> &change);

    // Replaces every project with the same id, or inserts it at the front, on the save worker;
    // writes the store; then posts "home.yourarts.update" with its position on this thread.
    // A save that does not reach the disk is announced with saveFailed; the project stays in
    // the history, and the next save writes it again.
    // written, when given, is called on this thread once the save is over: true when it reached
    // the disk.
    void saveProject(const ProjectPtr &project, std::function<void(bool written)> written = {});
    // Blocks until every queued save has been written; returns why the last of them failed,
    // or nothing when it reached the disk.
    std::optional<QString> waitForSaves();

    // What the user is told when a save failed.
    static QString saveFailureMessage(const QString &reason);

    void postChange(ChangeKind kind, NotificationObject object = {});
    void postChange(int code, NotificationObject object = {});

    NotificationCenter &notifications() const { return *m_center; }

signals:
    // A save did not reach the disk; emitted on this object's thread.
    void saveFailed(const QString &message);
    void historyLoaded();
    void firstProjectsLoaded();

private:
    bool persist(const ProjectPtr &changed);
    void waitForLoad(std::unique_lock<std::mutex> &lock) const;

    std::shared_ptr<HistoryPersistence> m_persistence;
    NotificationCenter *m_center;
    mutable std::mutex m_historyMutex;
    mutable std::condition_variable m_historyLoaded;
    bool m_loaded = false;
    bool m_loadStarted = false;
    QList<ProjectPtr> m_history;
    QList<ProjectPtr> m_firstProjects; // until the history is loaded
    std::optional<QString> m_lastSaveFailure; // guarded by m_historyMutex
    SerialWorker m_saveWorker;
};
