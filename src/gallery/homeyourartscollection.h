#pragma once

#include "historybin.h"
#include "historyfilter.h"
#include "imagecollection.h"
#include "modelmanager.h"
#include "projectdetails.h"

#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The home screen's gallery of the user's saved projects, newest first (or oldest first): each
// cell shows the project's current generation with its prompt and its star. A search, the
// favourites filter and the bin ("Recently deleted") narrow what it shows as they are set. A tap
// opens the project in the result screen's art mode, zooming out of the cell (in the bin: its
// details); delete mode moves projects into the bin, which the message that follows undoes for
// 5 s. It follows the history live through "home.yourarts.update".
class HomeYourArtsCollection : public ImageCollection, private ImageCollectionDelegate {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY queryChanged)
    Q_PROPERTY(bool favouritesOnly READ favouritesOnly WRITE setFavouritesOnly NOTIFY queryChanged)
    Q_PROPERTY(bool showingBin READ showingBin WRITE setShowingBin NOTIFY queryChanged)
    Q_PROPERTY(bool oldestFirst READ oldestFirst WRITE setOldestFirst NOTIFY queryChanged)
    Q_PROPERTY(bool historyEmpty READ historyEmpty NOTIFY historyEmptyChanged)
    Q_PROPERTY(QString undoMessage READ undoMessage NOTIFY undoChanged)
    Q_PROPERTY(ProjectDetails *details READ details CONSTANT)
public:
    static inline const QString identifier = QStringLiteral("yourArts");
    // How long a move into the bin can be undone from its message.
    static constexpr int undoMs = 5000;

    // The app's gallery: the shared state and the app's thumbnail loader.
    explicit HomeYourArtsCollection(QObject *parent = nullptr);
    HomeYourArtsCollection(ModelManager &manager, ThumbnailLoader &loader,
                           QObject *parent = nullptr);

    // The current generation of every project shown, in the order shown.
    const QList<ModelPtr> &models() const { return m_models; }
    const QList<ProjectPtr> &projects() const { return m_projects; }

    QString searchText() const { return m_filter.query().text; }
    void setSearchText(const QString &text);
    bool favouritesOnly() const { return m_filter.query().favouritesOnly; }
    void setFavouritesOnly(bool on);
    bool showingBin() const { return m_filter.query().deleted; }
    void setShowingBin(bool on);
    bool oldestFirst() const { return m_filter.query().oldestFirst; }
    void setOldestFirst(bool on);
    // Whether the history has no project, not even in the bin.
    bool historyEmpty() const { return m_historyEmpty; }
    QString undoMessage() const { return m_undoMessage; }
    ProjectDetails *details() { return &m_details; }

    // First display: columns for the device, the caption font, the notifications (once).
    Q_INVOKABLE void appear();
    // The star of a cell (or of the result screen's project).
    Q_INVOKABLE void toggleFavourite(int row);
    // The details of a row's project.
    Q_INVOKABLE void openDetails(int row);
    // Takes the project the last message is about out of the bin again.
    Q_INVOKABLE void undoDelete();
    // The message goes before its time; the project stays in the bin.
    Q_INVOKABLE void closeUndo();
    // How long the undo lasts (undoMs unless a test shortens it).
    void setUndoInterval(int ms) { m_undoTimer.setInterval(ms); }

signals:
    void queryChanged();
    void undoChanged();
    void historyEmptyChanged();

private:
    QSizeF itemSize(qsizetype row) const override;
    QStringList itemTexts(qsizetype row) const override;
    void itemSelected(IndexPath indexPath, QRectF pictureRect) override;
    LazyImage configureImage(qsizetype row) const override;
    QString itemKey(qsizetype row) const override;
    QString itemId(qsizetype row) const override;
    std::optional<bool> itemStarred(qsizetype row) const override;

    // Shows the history (waiting for its load), or the projects given.
    void rebuildModels();
    void showProjects(QList<ProjectPtr> projects);
    void setQuery(const HistoryQuery &query);
    void showFiltered();
    void historyUpdated(const Notification &notification);
    void deleteRequested(const Notification &notification);

    ModelManager &m_manager;
    HistoryBin m_bin;
    HistoryFilter m_filter;
    ProjectDetails m_details;
    QList<ProjectPtr> m_projects;
    QList<ModelPtr> m_models;
    bool m_historyEmpty = true;
    bool m_didLoad = false;
    QString m_undoMessage;
    ProjectPtr m_undoProject;
    QTimer m_undoTimer;
};
