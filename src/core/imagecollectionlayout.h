#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

// The position of an item in a gallery: its row within its section.
struct IndexPath {
    qsizetype item = 0;
    qsizetype section = 0;
    bool operator==(const IndexPath &) const = default;
};

// Supplies the notional size of each item; only its ratio height / width matters.
class ImageCollectionLayoutDelegate {
public:
    virtual ~ImageCollectionLayoutDelegate() = default;
    virtual QSizeF notionalSize(IndexPath indexPath) const = 0;
};

// The masonry layout of a gallery: equal-width columns, each cell as tall as its picture's
// aspect ratio requires, always placed in the currently shortest column. One pass places every
// cell; the frames are cached until the next pass.
class ImageCollectionLayout {
public:
    struct Attributes {
        IndexPath indexPath;
        QRectF frame;
    };
    // What the layout needs to know of the gallery it lays out.
    struct CollectionView {
        qreal width = 0;
        QList<qsizetype> itemCounts; // per section
    };

    int columnsCount = 5;
    qreal width = 0; // column width of the last pass
    QPointF contentPadding; // x: left and right margin; y: added once below the last row
    QPointF cellsPadding;   // x: gap between columns; y: gap below every cell
    QList<Attributes> cachedAttributes;
    QSizeF contentSize;
    // Absent: nothing is placed. The owner keeps it alive while it is set.
    const ImageCollectionLayoutDelegate *delegate = nullptr;
    std::optional<CollectionView> collectionView;

    // Empties the cache and places every cell again.
    void prepare();
    // The cached attributes whose frame intersects rect, in cache order.
    QList<Attributes> layoutAttributesForElements(const QRectF &rect) const;
    QSizeF collectionViewContentSize() const { return contentSize; }
    // The placement pass; a column count below 1 stops the program.
    void calculateCollectionViewFrames();
};
