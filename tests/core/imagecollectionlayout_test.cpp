/*
 * Checks the column layout that places pictures into the shortest of a fixed number of columns,
 * keeping each picture's height-to-width ratio. A Ratios delegate supplies notional sizes per
 * section. layoutOf sets the column count, paddings, delegate and view width and item counts, then
 * calls prepare. After that, cachedAttributes holds one frame per item and
 * collectionViewContentSize gives the total size.
 */
#include "imagecollectionlayout.h"

#include <gtest/gtest.h>

namespace {
// Items of the given height / width ratios, per section.
class Ratios : public ImageCollectionLayoutDelegate {
public:
    explicit Ratios(QList<QList<qreal>> sections) : m_sections(std::move(sections)) {}
    // Every notional size is 200 wide, so the ratio alone decides the height a cell gets once it
    // is scaled to the column width.
    QSizeF notionalSize(IndexPath path) const override
    {
        return QSizeF(200, 200 * m_sections.at(path.section).at(path.item));
    }
    QList<qsizetype> counts() const
    {
        QList<qsizetype> counts;
        for (const auto &section : m_sections)
            counts.append(section.size());
        return counts;
    }

private:
    QList<QList<qreal>> m_sections;
};

ImageCollectionLayout layoutOf(const Ratios &ratios, int columns, qreal width, QPointF content,
                               QPointF cells)
{
    ImageCollectionLayout layout;
    layout.columnsCount = columns;
    layout.contentPadding = content;
    layout.cellsPadding = cells;
    // The layout keeps only a pointer to the delegate, so the Ratios object must outlive the
    // returned layout, as it does in each caller here.
    layout.delegate = &ratios;
    layout.collectionView = ImageCollectionLayout::CollectionView{width, ratios.counts()};
    layout.prepare();
    return layout;
}
} // namespace

TEST(ImageCollectionLayout, PlacesEachCellInTheShortestColumn)
{
    struct Case {
        const char *what;
        QList<QList<qreal>> ratios;
        int columns;
        qreal width;
        QPointF content, cells;
        QList<QRectF> frames;
        qreal contentHeight;
    };
    // In case one, 330 wide less 15 on each side leaves 300, and less two gaps of 10 leaves 280
    // for three columns. The fourth cell goes to the third column, the shortest at w/2, and starts
    // one gap of 10 below it. The expected height is the tallest column 2w, plus 10, plus the
    // vertical content padding 20, less the vertical cell gap 10. The empty case gives 20 - 10 =
    // 10 the same way.
    const qreal w = 280.0 / 3;
    const QList<Case> cases{
        {"three columns, each cell to the shortest, then the shortest again",
         {{1, 2, 0.5, 1}}, 3, 330, {15, 20}, {10, 10},
         {{15, 0, w, w}, {15 + w + 10, 0, w, 2 * w}, {15 + 2 * (w + 10), 0, w, w / 2},
          {15 + 2 * (w + 10), w / 2 + 10, w, w}},
         2 * w + 10 + 20 - 10},
        {"a tie goes to the lowest column", {{1, 1, 1}}, 2, 200, {0, 0}, {0, 0},
         {{0, 0, 100, 100}, {100, 0, 100, 100}, {0, 100, 100, 100}}, 200},
        {"wide and tall pictures keep their ratio", {{0.25, 4}}, 1, 100, {0, 0}, {0, 0},
         {{0, 0, 100, 25}, {0, 25, 100, 400}}, 425},
        {"equal columns share the width less margins and gaps", {{1, 1, 1, 1}}, 4, 430, {5, 0},
         {10, 10}, {{5, 0, 97.5, 97.5}, {112.5, 0, 97.5, 97.5}, {220, 0, 97.5, 97.5},
                    {327.5, 0, 97.5, 97.5}},
         97.5},
        {"empty", {{}}, 2, 300, {15, 20}, {10, 10}, {}, 10},
        {"a second section starts below the tallest column of the first", {{3, 1}, {}, {1, 1}}, 2,
         200, {0, 0}, {0, 0},
         {{0, 0, 100, 300}, {100, 0, 100, 100}, {0, 300, 100, 100}, {100, 300, 100, 100}}, 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Ratios ratios(c.ratios);
        const ImageCollectionLayout layout = layoutOf(ratios, c.columns, c.width, c.content, c.cells);
        ASSERT_EQ(layout.cachedAttributes.size(), c.frames.size());
        for (qsizetype i = 0; i < c.frames.size(); ++i) {
            const QRectF got = layout.cachedAttributes.at(i).frame;
            const QRectF want = c.frames.at(i);
            EXPECT_NEAR(got.x(), want.x(), 1e-9) << i;
            EXPECT_NEAR(got.y(), want.y(), 1e-9) << i;
            EXPECT_NEAR(got.width(), want.width(), 1e-9) << i;
            EXPECT_NEAR(got.height(), want.height(), 1e-9) << i;
        }
        EXPECT_NEAR(layout.collectionViewContentSize().height(), c.contentHeight, 1e-9);
        EXPECT_EQ(layout.collectionViewContentSize().width(), c.width);
    }
}

TEST(ImageCollectionLayout, AnswersTheCellsInARectangleAndPlacesNothingWithoutDelegateOrView)
{
    const Ratios ratios({{1, 1, 1, 1, 1, 1}});
    ImageCollectionLayout layout = layoutOf(ratios, 2, 200, {0, 0}, {0, 0});
    // Six square cells in two 100-wide columns stand in rows at 0, 100 and 200. The band from 150
    // to 250 cuts the second and third rows, so items 2 to 5 of section 0 are returned.
    const auto visible = layout.layoutAttributesForElements(QRectF(0, 150, 200, 100));
    ASSERT_EQ(visible.size(), 4);
    EXPECT_EQ(visible.first().indexPath, (IndexPath{2, 0}));
    EXPECT_EQ(visible.last().indexPath, (IndexPath{5, 0}));

    // Without a delegate, or with the view reset, prepare is expected to leave no cached cells.
    layout.delegate = nullptr;
    layout.prepare();
    EXPECT_TRUE(layout.cachedAttributes.isEmpty());
    layout.delegate = &ratios;
    layout.collectionView.reset();
    layout.prepare();
    EXPECT_TRUE(layout.cachedAttributes.isEmpty());
}

TEST(ImageCollectionLayoutDeathTest, RefusesNoColumns)
{
    const Ratios ratios(QList<QList<qreal>>{{1}});
    // A zero column count is expected to end the process with this message.
    EXPECT_DEATH(layoutOf(ratios, 0, 200, {0, 0}, {0, 0}), "Value must be greater than zero");
}
