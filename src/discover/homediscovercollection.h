#pragma once

#include "imagecollection.h"
#include "modelmanager.h"

#include <QtQml/qqmlregistration.h>

// The home screen's grid of discover samples. Picking one turns a copy of it into a new open
// project and opens the result screen in its discover mode, zooming out of the picked picture;
// the samples themselves never change.
class HomeDiscoverCollection : public ImageCollection, private ImageCollectionDelegate {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit HomeDiscoverCollection(QObject *parent = nullptr);
    HomeDiscoverCollection(ModelManager &manager, ThumbnailLoader &loader,
                           QObject *parent = nullptr);

    // First draw: columns for the device, then the feed is rebuilt from the catalogue (once).
    Q_INVOKABLE void appear();

private:
    QSizeF itemSize(qsizetype row) const override;
    QStringList itemTexts(qsizetype row) const override;
    void itemSelected(IndexPath indexPath, QRectF pictureRect) override;
    LazyImage configureImage(qsizetype row) const override;
    QString itemKey(qsizetype row) const override;

    ModelManager &m_manager;
    Discover &m_model;
    bool m_didLoad = false;
};
