#pragma once

#include "imagecollection.h"
#include "modelmanager.h"

#include <QtQml/qqmlregistration.h>

// The home screen's gallery of the user's saved projects, newest first: each cell shows the
// project's current generation with its prompt. A tap opens the project in the result screen's
// art mode, zooming out of the cell; delete mode removes projects from the history. It follows
// the history live through "home.yourarts.update".
class HomeYourArtsCollection : public ImageCollection, private ImageCollectionDelegate {
    Q_OBJECT
    QML_ELEMENT
public:
    static inline const QString identifier = QStringLiteral("yourArts");

    // The app's gallery: the shared state and the app's thumbnail loader.
    explicit HomeYourArtsCollection(QObject *parent = nullptr);
    HomeYourArtsCollection(ModelManager &manager, ThumbnailLoader &loader,
                           QObject *parent = nullptr);

    // The current generation of every project of the history, in history order.
    const QList<ModelPtr> &models() const { return m_models; }

    // First display: columns for the device, the caption font, the notifications (once).
    Q_INVOKABLE void appear();

private:
    QSizeF itemSize(qsizetype row) const override;
    QStringList itemTexts(qsizetype row) const override;
    void itemSelected(IndexPath indexPath, QRectF pictureRect) override;
    LazyImage configureImage(qsizetype row) const override;
    QString itemKey(qsizetype row) const override;
    QString itemId(qsizetype row) const override;

    // Shows the history (waiting for its load), or the projects given.
    void rebuildModels();
    void showProjects(QList<ProjectPtr> projects);
    void historyUpdated(const Notification &notification);
    void deleteRequested(const Notification &notification);

    ModelManager &m_manager;
    QList<ProjectPtr> m_projects;
    QList<ModelPtr> m_models;
    bool m_didLoad = false;
};
