#pragma once

#include "imagecollection.h"

#include <QRectF>

// Whether every cell of the gallery within screen (in content coordinates) has its thumbnail.
inline bool screenfulReady(const ImageCollection &gallery, const QRectF &screen)
{
    for (int slot = 0; slot < gallery.rowCount(); ++slot) {
        const QModelIndex index = gallery.index(slot);
        if (index.data(ImageCollection::RowRole).toInt() >= 0 &&
            index.data(ImageCollection::FrameRole).toRectF().intersects(screen) &&
            !index.data(ImageCollection::HasPictureRole).toBool())
            return false;
    }
    return true;
}
