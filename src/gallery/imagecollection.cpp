/*
 * Keeps a small pool of cell slots as the list model the view shows. relayout asks the masonry
 * layout for every item's frame, then placeCells fills slots only for items within half a screen
 * of the viewport, reusing a slot whose item key is still wanted and recycling the rest. Each
 * configured slot takes its texts from the delegate and asks the thumbnail loader for a picture.
 * That picture is cropped and rounded before it reaches the main thread, and is stored only if the
 * slot still waits for that ticket. Delete mode, the open delete question and the posting of the
 * delete notification also live here.
 */
#include "imagecollection.h"

#include "handoff.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSet>
#include <algorithm>

namespace {
// Corner radius of a cell's picture, in points.
constexpr qreal pictureRadius = 6;

// The thumbnail cut to fill box (centred) with rounded corners, as the cell shows it.
QImage filledRounded(const QImage &thumbnail, QSize box, qreal radius)
{
    // An absent thumbnail or an empty box gives a null image, which HasPictureRole reports as no
    // picture.
    if (thumbnail.isNull() || box.isEmpty())
        return {};
    QImage result(box, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), box), radius, radius);
    painter.setClipPath(clip);
    // Scaled to cover the box and centred, so the overflow on one axis falls outside the result
    // and is cut off: a 245×368 thumbnail in a 240×368 box is drawn from x = −2.5.
    const QSizeF cover = QSizeF(thumbnail.size()).scaled(box, Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(QPointF((box.width() - cover.width()) / 2,
                                     (box.height() - cover.height()) / 2),
                             cover),
                      thumbnail);
    return result;
}
} // namespace

ImageCollection::ImageCollection(QObject *parent)
    : ImageCollection(NotificationCenter::defaultCenter(), ThumbnailLoader::shared(), parent)
{
}

ImageCollection::ImageCollection(NotificationCenter &center, ThumbnailLoader &loader,
                                 QObject *parent)
    : QAbstractListModel(parent), m_center(&center), m_loader(&loader)
{
    m_fontCell.setPointSizeF(17);
    // The MEMBER properties write their fields without a setter, so this connection is what lays
    // the cells out again after one of them changes.
    connect(this, &ImageCollection::settingsChanged, this, &ImageCollection::relayout);
}

ImageCollection::~ImageCollection()
{
    // Cancels the loader requests still running; a result that arrives later finds the QPointer
    // empty and is dropped.
    for (Slot &slot : m_slots)
        release(slot);
}

void ImageCollection::setNumberOfColumn(int columns)
{
    if (m_numberOfColumn == columns)
        return;
    m_numberOfColumn = columns;
    relayout();
}

void ImageCollection::setViewWidth(qreal width)
{
    if (qFuzzyCompare(m_viewWidth, width))
        return;
    m_viewWidth = width;
    relayout();
}

qreal ImageCollection::contentHeight() const
{
    // A layout without a view width ends with an invalid content size of −1 height, which the max
    // turns into 0, leaving just the inset.
    return m_topInset + std::max<qreal>(0, m_layout.collectionViewContentSize().height());
}

void ImageCollection::setPixelRatio(qreal ratio)
{
    // Non-positive ratios are ignored. Every slot is emptied because its picture was decoded for
    // the old ratio; the relayout places and loads them again.
    if (qFuzzyCompare(m_pixelRatio, ratio) || ratio <= 0)
        return;
    m_pixelRatio = ratio;
    for (Slot &slot : m_slots)
        release(slot);
    relayout();
}

void ImageCollection::setTopInset(qreal inset)
{
    if (qFuzzyCompare(m_topInset, inset))
        return;
    m_topInset = inset;
    relayout();
}

void ImageCollection::setViewport(qreal y, qreal height)
{
    m_viewportY = y;
    m_viewportHeight = height;
    placeCells();
}

void ImageCollection::tapCell(int row, QRectF pictureRect)
{
    // In delete mode a tap only leaves that mode; the item is not opened.
    if (m_onDeleteting) {
        hide();
        return;
    }
    if (colDelegate && row >= 0 && row < m_numberOfItems)
        colDelegate->itemSelected(IndexPath{row, 0}, pictureRect);
}

void ImageCollection::longPress(int row)
{
    if (m_enableDelete && row >= 0 && row < m_numberOfItems)
        setOnDeleteting(true);
}

void ImageCollection::hide()
{
    setOnDeleteting(false);
}

void ImageCollection::askDelete(int row)
{
    // Asking again about the row already asked about does nothing, so no second change signal is
    // sent.
    if (!m_onDeleteting || row < 0 || row >= m_numberOfItems || m_deleteQuestionRow == row)
        return;
    m_deleteQuestionRow = row;
    // The id is kept because confirmDelete finds the row by it later.
    m_deleteQuestionId = colDelegate ? colDelegate->itemId(row) : QString();
    emit deleteQuestionChanged();
}

void ImageCollection::confirmDelete()
{
    int row = m_deleteQuestionRow;
    const QString id = m_deleteQuestionId;
    // The question closes before the notification goes out.
    cancelDelete();
    // Rows move while the question is open (a save lands, another item goes): the item asked
    // about is found again by its id.
    if (colDelegate && row >= 0) {
        // Without a delegate there are no ids, so the row asked about is used as it stands; with
        // one, an id no longer found leaves row at −1 and nothing is deleted.
        row = -1;
        for (int r = 0; r < m_numberOfItems && row < 0; ++r)
            if (colDelegate->itemId(r) == id)
                row = r;
    }
    if (row < 0 || row >= m_numberOfItems)
        return;
    // The owner of the items removes it while this is delivered, so the count is already right.
    m_center->post(deleteNotification, GalleryItem{row, m_restorationIdentifier});
    // Lays out again with the reduced count, releasing the removed item's cell.
    reloadData();
}

void ImageCollection::cancelDelete()
{
    if (m_deleteQuestionRow < 0)
        return;
    m_deleteQuestionRow = -1;
    m_deleteQuestionId.clear();
    emit deleteQuestionChanged();
}

QList<qsizetype> ImageCollection::placedRows() const
{
    QList<qsizetype> rows;
    for (const Slot &slot : m_slots)
        if (slot.row >= 0)
            rows.append(slot.row);
    // Slots are in recycling order, not row order, so the list is sorted.
    std::sort(rows.begin(), rows.end());
    return rows;
}

qsizetype ImageCollection::picturesPending() const
{
    return std::count_if(m_slots.cbegin(), m_slots.cend(),
                         [](const Slot &slot) { return slot.row >= 0 && slot.loading; });
}

int ImageCollection::rowCount(const QModelIndex &parent) const
{
    // The model's rows are slots, so the count is the size of the pool, not numberOfItems.
    return parent.isValid() ? 0 : int(m_slots.size());
}

QVariant ImageCollection::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Slot &slot = m_slots.at(index.row());
    switch (role) {
    case RowRole:
        return int(slot.row);
    case FrameRole:
        return slot.frame;
    case PictureFrameRole:
        // Made relative to the cell, since the view positions the picture inside the cell's
        // delegate.
        return pictureFrame(slot.frame).translated(-slot.frame.topLeft());
    case TextsRole:
        return slot.texts;
    case PictureRole:
        return slot.picture;
    case HasPictureRole:
        return !slot.picture.isNull();
    case StarredRole: {
        // Asked of the delegate on every read, so reloadStars needs only to signal a change.
        const std::optional<bool> starred =
            colDelegate && slot.row >= 0 ? colDelegate->itemStarred(slot.row) : std::nullopt;
        return starred ? int(*starred) : -1;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ImageCollection::roleNames() const
{
    return {{RowRole, "row"},
            {FrameRole, "frame"},
            {PictureFrameRole, "pictureFrame"},
            {TextsRole, "texts"},
            {PictureRole, "picture"},
            {HasPictureRole, "hasPicture"},
            {StarredRole, "starred"}};
}

void ImageCollection::setNumberOfItems(int count)
{
    if (m_numberOfItems == count)
        return;
    m_numberOfItems = count;
    emit numberOfItemsChanged();
}

void ImageCollection::setOnDeleteting(bool on)
{
    if (m_onDeleteting == on)
        return;
    m_onDeleteting = on;
    // Leaving delete mode drops any open question with it.
    if (!on)
        cancelDelete();
    emit onDeletetingChanged();
}

void ImageCollection::reloadData()
{
    relayout();
}

void ImageCollection::reloadItem(qsizetype row)
{
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        if (m_slots.at(i).row == row) {
            // The slot is configured afresh even if its key is unchanged, so its picture is
            // requested again.
            configure(i, row);
            slotChanged(i);
        }
    }
}

void ImageCollection::reloadStars()
{
    // Only the star role is named, so the views keep their other data.
    if (!m_slots.isEmpty())
        emit dataChanged(index(0), index(int(m_slots.size()) - 1), {StarredRole});
}

QSizeF ImageCollection::notionalSize(IndexPath indexPath) const
{
    // Example: a 400-point view in 2 columns gives 400 / 2 − 4 − 60 = 136; with the default insets
    // a 512×768 picture then gets 136 × 1.5 + 34 + 8 = 246 in height. The floor of 1 keeps the
    // width positive.
    const qreal width = std::max<qreal>(
        1, m_viewWidth / m_numberOfColumn - 4 * (m_numberOfColumn - 1) - 60);
    // Rows past the count, a gallery without delegate and items whose size is empty all get square
    // cells.
    if (indexPath.item >= m_numberOfItems || !colDelegate)
        return QSizeF(width, width);
    const QSizeF size = colDelegate->itemSize(indexPath.item);
    if (size.isEmpty())
        return QSizeF(width, width);
    return QSizeF(width, width * size.height() / size.width() - m_imageVezInset.y() -
                             m_imageHozInset.x());
}

void ImageCollection::relayout()
{
    m_layout.columnsCount = m_numberOfColumn;
    m_layout.contentPadding = m_contentPadding;
    m_layout.cellsPadding = m_cellsPadding;
    m_layout.delegate = this;
    // The view is set only once a width is known; without it the cached frames and size are
    // cleared, which makes placeCells place no cell.
    m_layout.collectionView.reset();
    if (m_viewWidth > 0)
        m_layout.collectionView = ImageCollectionLayout::CollectionView{m_viewWidth, {m_numberOfItems}};
    m_layout.prepare();
    if (!m_layout.collectionView) {
        m_layout.cachedAttributes.clear();
        m_layout.contentSize = QSizeF();
    }
    emit layoutChanged();
    placeCells();
}

QRectF ImageCollection::frameOf(qsizetype row) const
{
    // Frames come from the layout's cache, so row must be below its size; placeCells first checks
    // that the cache covers every item.
    return m_layout.cachedAttributes.at(row).frame.translated(0, m_topInset);
}

QRectF ImageCollection::pictureFrame(const QRectF &frame) const
{
    // With the default insets and a 28-point label, a 136×246 cell at (0, 0) gives a picture at
    // (8, 8) of 120×184: the sides shrink by 8 each and the bottom by 34 + 28.
    return QRectF(frame.x() - m_imageHozInset.x(), frame.y() - m_imageVezInset.x(),
                  frame.width() + m_imageHozInset.x() + m_imageHozInset.y(),
                  frame.height() + m_imageVezInset.y() - m_labelHeight);
}

double ImageCollection::needOf(const QRectF &frame) const
{
    // On screen first, top to bottom; then the cells just outside, nearest first.
    const qreal top = m_viewportY;
    const qreal bottom = m_viewportY + m_viewportHeight;
    // Example, viewport from 1000 to 1800: a cell with top 1200 and left 150 needs 200.00015, one
    // with top 1900 needs 1e9 + 100, so every cell on screen comes before any cell off it, and the
    // left term only orders cells within a line.
    if (frame.bottom() > top && frame.top() < bottom)
        return frame.top() - top + frame.left() * 1e-6;
    const qreal distance = frame.top() >= bottom ? frame.top() - bottom : top - frame.bottom();
    return 1e9 + distance;
}

void ImageCollection::placeCells()
{
    // Cells half a screen above and below the visible part are placed ahead of need.
    const qreal margin = m_viewportHeight / 2;
    QList<qsizetype> wanted;
    // Nothing is wanted until the layout has a frame for every item and the viewport has a height,
    // so the cache is never read past its end.
    if (m_layout.cachedAttributes.size() == m_numberOfItems && m_viewportHeight > 0) {
        const QRectF area(0, m_viewportY - margin - m_topInset, m_viewWidth,
                          m_viewportHeight + 2 * margin);
        for (const auto &attributes : m_layout.layoutAttributesForElements(area))
            wanted.append(attributes.indexPath.item);
    }
    // Match by who a row shows, so that cells whose item only moved keep their picture.
    QHash<QString, qsizetype> wantedByKey;
    // Two rows with the same key keep only the last in this map; the other is still in wanted and
    // gets a cell of its own below.
    for (qsizetype row : wanted)
        wantedByKey.insert(colDelegate ? colDelegate->itemKey(row) : QString::number(row), row);
    QSet<qsizetype> placed;
    QList<qsizetype> free;
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        Slot &slot = m_slots[i];
        const auto match = slot.row >= 0 ? wantedByKey.constFind(slot.key) : wantedByKey.cend();
        // A slot whose key is not wanted, or whose row an earlier slot already took, is emptied
        // and offered for reuse.
        if (match == wantedByKey.cend() || placed.contains(*match)) {
            if (slot.row >= 0) {
                release(slot);
                slotChanged(i);
            }
            free.append(i);
            continue;
        }
        placed.insert(*match);
        const QRectF frame = frameOf(*match);
        if (slot.row != *match || slot.frame != frame) {
            // A cell that only moved keeps its picture; a new size needs a picture made for it.
            const bool resized = slot.frame.size() != frame.size();
            slot.row = *match;
            slot.frame = frame;
            if (resized)
                configure(i, slot.row);
            slotChanged(i);
        }
        if (slot.loading)
            m_loader->setNeed(slot.ticket, needOf(frame));
    }
    for (qsizetype row : wanted) {
        if (placed.contains(row))
            continue;
        qsizetype index;
        // Freed slots are reused before the pool grows, and the pool never shrinks.
        if (!free.isEmpty()) {
            index = free.takeFirst();
        } else {
            index = m_slots.size();
            beginInsertRows(QModelIndex(), int(index), int(index));
            m_slots.append(Slot());
            endInsertRows();
        }
        m_slots[index].frame = frameOf(row);
        configure(index, row);
        slotChanged(index);
    }
}

void ImageCollection::configure(qsizetype index, qsizetype row)
{
    Slot &slot = m_slots[index];
    // Cancels what the slot was loading before and clears its old texts and picture.
    release(slot);
    slot.row = row;
    slot.frame = frameOf(row);
    if (!colDelegate) {
        slot.key = QString::number(row);
        return;
    }
    slot.key = colDelegate->itemKey(row);
    slot.texts = colDelegate->itemTexts(row);
    colDelegate->itemWillShow(row);
    const LazyImage picture = colDelegate->configureImage(row);
    // The picture box is in device pixels. Example: a 120×184 picture at ratio 2 is a 240×368 box,
    // and a 512×768 source scaled to cover it decodes at 245×368.
    const QSize box = (pictureFrame(slot.frame).size() * m_pixelRatio).toSize();
    // No picture, or no room for one, leaves the slot with its texts and nothing loading.
    if (!picture.isPresent() || box.isEmpty())
        return;
    QSizeF source = colDelegate->itemSize(row);
    if (source.isEmpty())
        source = box;
    const QSize decodeSize = source.scaled(box, Qt::KeepAspectRatioByExpanding).toSize();
    const qreal radius = pictureRadius * m_pixelRatio;
    slot.loading = true;
    const QPointer<ImageCollection> self(this);
    // Shared with the callback and filled in once request returns, so the main-thread step can
    // tell whether the slot still waits for this request; the captured index is the slot's, which
    // may show another item by then.
    const auto ticket = std::make_shared<ThumbnailLoader::Ticket>(0);
    slot.ticket = m_loader->request(
        picture, decodeSize, needOf(slot.frame),
        [self, box, radius, ticket, index](const QImage &thumbnail) {
            // Crop and rounding happen before the hop to the main thread; only the store into the
            // slot runs there.
            QImage shown = filledRounded(thumbnail, box, radius);
            onMainThread([self, ticket, index, shown = std::move(shown)] {
                if (!self || index >= self->m_slots.size())
                    return;
                Slot &slot = self->m_slots[index];
                if (!slot.loading || slot.ticket != *ticket)
                    return; // the cell shows another item now
                slot.loading = false;
                slot.picture = shown;
                self->slotChanged(index);
            });
        });
    *ticket = slot.ticket;
}

void ImageCollection::release(Slot &slot)
{
    // Only a slot still loading has a request to cancel; the reset returns it to row −1 with no
    // picture.
    if (slot.loading)
        m_loader->cancel(slot.ticket);
    slot = Slot();
}

void ImageCollection::slotChanged(qsizetype slot)
{
    const QModelIndex index = this->index(int(slot));
    emit dataChanged(index, index);
}
