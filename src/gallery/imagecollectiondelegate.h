#pragma once

#include "imagecollectionlayout.h"
#include "lazyimage.h"

#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <optional>

// What a gallery shows and what happens when a cell is picked.
class ImageCollectionDelegate {
public:
    virtual ~ImageCollectionDelegate() = default;
    // The picture's size, for the cell's aspect.
    virtual QSizeF itemSize(qsizetype row) const = 0;
    // One text per caption label.
    virtual QStringList itemTexts(qsizetype row) const = 0;
    // pictureRect: the cell's picture in window coordinates, for a screen that zooms out of it.
    virtual void itemSelected(IndexPath indexPath, QRectF pictureRect) = 0;
    // The picture the cell shows (absent: none); the gallery makes its thumbnail off the main
    // thread.
    virtual LazyImage configureImage(qsizetype row) const = 0;
    // A hook on every configuration of a cell.
    virtual void itemWillShow(qsizetype row) { Q_UNUSED(row) }
    // Who the row shows: a cell whose item only moved keeps its picture.
    virtual QString itemKey(qsizetype row) const = 0;
    // Whether the row's item is starred; none for items that cannot be.
    virtual std::optional<bool> itemStarred(qsizetype row) const
    {
        Q_UNUSED(row)
        return std::nullopt;
    }
    // What the row stands for, lasting while its picture changes (a project's id): a delete
    // question asked about a row deletes this.
    virtual QString itemId(qsizetype row) const { return itemKey(row); }
};
