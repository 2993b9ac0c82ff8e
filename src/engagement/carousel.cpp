/*
 * Presents the samples as an endless list model over CarouselGeometry: the row count is the
 * geometry's fixed item count (zero without samples), row i shows sample i mod n, and pictures
 * come from the thumbnail cache at the cell's pixel size. The view feeds size, spacing and pixel
 * ratio into the geometry, and those that change picture size refresh every picture. scrolled()
 * turns an offset into the current sample and its prompt.
 */
#include "carousel.h"

#include "thumbnailcache.h"

#include <QtMath>

Carousel::Carousel(QList<OnboardingSample> samples, ThumbnailCache &thumbnails, QObject *parent)
    : QAbstractListModel(parent), m_samples(std::move(samples)), m_thumbnails(thumbnails)
{
}

int Carousel::rowCount(const QModelIndex &parent) const
{
    // With no samples the list is empty, so entryOf never divides by zero in data().
    return parent.isValid() || m_samples.isEmpty() ? 0 : CarouselGeometry::itemCount;
}

QVariant Carousel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int entry = CarouselGeometry::entryOf(index.row(), entries());
    const OnboardingSample &sample = m_samples.at(entry);
    switch (role) {
    case EntryRole:
        return entry;
    case PromptRole:
        return sample.prompt;
    case PictureRole: {
        // Decoded at the cell's size: just large enough to fill it.
        const QSize source = sample.picture.size();
        const QSizeF cell = QSizeF(cellWidth(), m_geometry.height) * m_devicePixelRatio;
        if (!sample.picture.isPresent() || source.isEmpty() || cell.isEmpty())
            return QImage();
        // The larger ratio wins, so the picture covers the cell: a 400x200 source for a
        // 100x100-pixel cell scales by 0.5 to 200x100.
        const qreal scale = qMax(cell.width() / source.width(), cell.height() / source.height());
        const QSize fill(qCeil(source.width() * scale), qCeil(source.height() * scale));
        return m_thumbnails.thumbnail(sample.picture, fill);
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> Carousel::roleNames() const
{
    return {{EntryRole, "entry"}, {PromptRole, "prompt"}, {PictureRole, "picture"}};
}

void Carousel::setViewSize(QSizeF size)
{
    if (size == viewSize())
        return;
    // Cell width comes from height alone, so only a new height changes the decoded size; a new
    // width only moves the centre.
    const bool newHeight = size.height() != m_geometry.height;
    m_geometry.width = size.width();
    m_geometry.height = size.height();
    emit geometryChanged();
    if (newHeight && rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {PictureRole});
}

void Carousel::setSpacing(qreal spacing)
{
    if (spacing == m_geometry.spacing)
        return;
    m_geometry.spacing = spacing;
    emit geometryChanged();
}

void Carousel::setDevicePixelRatio(qreal ratio)
{
    if (ratio == m_devicePixelRatio || ratio <= 0)
        return;
    m_devicePixelRatio = ratio;
    emit geometryChanged();
    // The ratio sets the pixel size of each decoded picture, so every row's picture is refreshed.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {PictureRole});
}

qreal Carousel::initialOffset() const
{
    if (m_samples.isEmpty())
        return 0;
    return m_geometry.centringOffset(CarouselGeometry::initialItem(entries()));
}

void Carousel::scrolled(qreal offset)
{
    if (m_samples.isEmpty())
        return;
    const std::optional<int> item = m_geometry.centredItem(offset);
    // Between cells, with none within half a cell of the centre, nothing changes.
    if (!item)
        return;
    const int entry = CarouselGeometry::entryOf(*item, entries());
    if (entry != m_currentIndex) {
        m_currentIndex = entry;
        emit currentIndexChanged();
    }
    // The prompt goes out on every centred update, even when the same sample stays centred.
    const QString &prompt = m_samples.at(entry).prompt;
    if (!prompt.isEmpty())
        emit promptCentred(prompt);
}

qreal Carousel::alphaAt(int row, qreal offset) const
{
    return m_geometry.alpha(m_geometry.distance(row, offset));
}

qreal Carousel::restingOffset(qreal offset, qreal velocity) const
{
    return m_geometry.snapTarget(CarouselGeometry::projectedOffset(offset, velocity));
}
