/*
 * Places every gallery item in one masonry pass and answers position queries from the resulting
 * cache. prepare clears the cache and runs calculateCollectionViewFrames, which places nothing
 * unless both collectionView and delegate are set. layoutAttributesForElements only filters the
 * cache, so it returns nothing until a pass has filled it.
 */
#include "imagecollectionlayout.h"

#include <QtGlobal>
#include <algorithm>
#include <vector>

void ImageCollectionLayout::prepare()
{
    cachedAttributes.clear();
    calculateCollectionViewFrames();
}

QList<ImageCollectionLayout::Attributes>
ImageCollectionLayout::layoutAttributesForElements(const QRectF &rect) const
{
    QList<Attributes> found;
    // A linear scan over every cached frame, kept in placement order.
    for (const Attributes &attributes : cachedAttributes)
        if (attributes.frame.intersects(rect))
            found.append(attributes);
    return found;
}

void ImageCollectionLayout::calculateCollectionViewFrames()
{
    if (columnsCount < 1)
        qFatal("Value must be greater than zero");
    if (!collectionView || !delegate)
        return;
    const qreal viewWidth = collectionView->width;
    contentSize.setWidth(viewWidth);
    width = (viewWidth - 2 * contentPadding.x() - cellsPadding.y() * (columnsCount - 1)) /
            columnsCount;
    std::vector<qreal> heights(size_t(columnsCount), 0.0);
    qsizetype total = 0;
    for (qsizetype count : collectionView->itemCounts)
        total += count;
    cachedAttributes.reserve(total);
    for (qsizetype section = 0; section < collectionView->itemCounts.size(); ++section) {
        const qsizetype count = collectionView->itemCounts.at(section);
        for (qsizetype item = 0; item < count; ++item) {
            const IndexPath indexPath{item, section};
            const QSizeF size = delegate->notionalSize(indexPath);
            // The height follows the notional aspect ratio: a column 200 wide and a notional 300
            // by 600 give a cell 400 high.
            const qreal height = width * size.height() / size.width();
            // min_element returns the first of equal values, so ties go to the leftmost column.
            const auto shortest = std::min_element(heights.begin(), heights.end());
            const auto column = qreal(shortest - heights.begin());
            cachedAttributes.append(
                {indexPath, QRectF(contentPadding.x() + (width + cellsPadding.x()) * column,
                                   *shortest, width, height)});
            *shortest += height + cellsPadding.y();
            // After the last item of a section, every column is raised to the tallest one, so the
            // next section starts on one level line.
            if (item == count - 1)
                std::fill(heights.begin(), heights.end(),
                          *std::max_element(heights.begin(), heights.end()));
        }
    }
    // The gap added below the last cell is taken off and the bottom padding added once. With no
    // items, the height is contentPadding.y minus cellsPadding.y.
    contentSize.setHeight(*std::max_element(heights.begin(), heights.end()) + contentPadding.y() -
                          cellsPadding.y());
}
