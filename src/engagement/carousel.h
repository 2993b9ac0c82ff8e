#pragma once

#include "carouselgeometry.h"
#include "catalogue.h"

#include <QAbstractListModel>
#include <QImage>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class ThumbnailCache;

// The onboarding's endless strip of sample pictures (the catalogue's onboarding samples):
// 1000 rows, row i showing sample i mod n. The view reports its size and scrolling; the strip
// answers each cell's opacity, the offsets to start at and to come to rest at, and which
// sample is centred (promptCentred carries its prompt).
class Carousel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the onboarding page")
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY geometryChanged)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY geometryChanged)
    Q_PROPERTY(qreal devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY
                   geometryChanged)
    Q_PROPERTY(qreal cellWidth READ cellWidth NOTIFY geometryChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int entries READ entries CONSTANT)
public:
    enum Role { EntryRole = Qt::UserRole + 1, PromptRole, PictureRole };

    Carousel(QList<OnboardingSample> samples, ThumbnailCache &thumbnails,
             QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QSizeF viewSize() const { return {m_geometry.width, m_geometry.height}; }
    void setViewSize(QSizeF size);
    qreal spacing() const { return m_geometry.spacing; }
    void setSpacing(qreal spacing);
    qreal devicePixelRatio() const { return m_devicePixelRatio; }
    void setDevicePixelRatio(qreal ratio);
    qreal cellWidth() const { return m_geometry.cellWidth(); }
    const CarouselGeometry &geometry() const { return m_geometry; }
    // The sample of the centred cell.
    int currentIndex() const { return m_currentIndex; }
    int entries() const { return int(m_samples.size()); }

    // The offset of the first display: the sample 0 cell near the middle, centred.
    Q_INVOKABLE qreal initialOffset() const;
    // The fade-and-centre update after every scroll and layout: the centred cell's sample
    // becomes current and its prompt is announced.
    Q_INVOKABLE void scrolled(qreal offset);
    // A cell's opacity at its distance from the centre.
    Q_INVOKABLE qreal alphaAt(int row, qreal offset) const;
    // Where a drag released at offset with velocity (points per second) comes to rest.
    Q_INVOKABLE qreal restingOffset(qreal offset, qreal velocity) const;

signals:
    void geometryChanged();
    void currentIndexChanged();
    // A cell came to the centre; prompt is its sample's prompt (never announced when empty).
    void promptCentred(const QString &prompt);

private:
    QList<OnboardingSample> m_samples;
    ThumbnailCache &m_thumbnails;
    CarouselGeometry m_geometry;
    qreal m_devicePixelRatio = 1;
    int m_currentIndex = 0;
};
