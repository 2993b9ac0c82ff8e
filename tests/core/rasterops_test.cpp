#include "rasterops.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {
bool isBlack(const QImage &mask, int x, int y) { return mask.pixel(x, y) == qRgb(0, 0, 0); }

// Every pixel is pure black or pure white; returns how many are black.
int blackCount(const QImage &mask)
{
    int black = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const QRgb p = mask.pixel(x, y);
            EXPECT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255)) << x << "," << y;
            black += p == qRgb(0, 0, 0);
        }
    return black;
}

// The pixels a plain antialiased pen of the given width paints along points.
QImage painted(const QPolygonF &points, double width, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (points.size() == 1)
        painter.drawPoint(points.first());
    else
        painter.drawPolyline(points);
    return image;
}
} // namespace

struct MaskCase {
    const char *name;
    QPolygonF points;
    double width;
    QSizeF area;
};

class StrokeMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(StrokeMask, IsBlackWhereTheBrushPaintedAndWhiteElsewhere)
{
    const MaskCase &c = GetParam();
    const QImage mask = renderStrokeMask(strokeOutline(c.points, c.width), c.area);
    EXPECT_EQ(mask.size(), QSize(qCeil(c.area.width()), qCeil(c.area.height())));
    const int black = blackCount(mask);
    EXPECT_GT(black, 0);
    // Every pixel the stroke touched is masked (the mask may be a little wider, never narrower).
    const QImage paint = painted(c.points, c.width, mask.size());
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (paint.pixel(x, y) != qRgb(255, 255, 255)) {
                ASSERT_TRUE(isBlack(mask, x, y)) << c.name << " misses " << x << "," << y;
            }
    // Far from the stroke it stays white (simplification widens the band by up to the width).
    const double r = 2 * c.width;
    const QRectF reach = c.points.boundingRect().adjusted(-r, -r, r, r);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (!reach.contains(x, y)) {
                ASSERT_FALSE(isBlack(mask, x, y)) << c.name << " masks " << x << "," << y;
            }
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, StrokeMask,
    ::testing::Values(
        MaskCase{"line", QPolygonF({{20, 50}, {60, 52}, {120, 40}}), 20, {160, 100}},
        MaskCase{"dot", QPolygonF({{50, 50}}), 30, {100, 100}},
        MaskCase{"leaves the picture", QPolygonF({{60, 30}, {90, 30}, {150, 30}, {150, -40}}), 24, {100.5, 80.2}},
        MaskCase{"scribble", [] {
                     QPolygonF scribble;
                     for (int i = 0; i < 400; ++i)
                         scribble << QPointF(100 + 60 * std::sin(i * 0.37), 100 + 60 * std::cos(i * 0.11));
                     return scribble;
                 }(), 16, {200, 200}},
        MaskCase{"wild scribble", [] {
                     QPolygonF scribble;
                     for (int i = 0; i < 2000; ++i)
                         scribble << QPointF(30 + (i * 7919) % 140, 30 + (i * 104729) % 130);
                     return scribble;
                 }(), 10, {200, 200}}),
    [](const auto &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(StrokeMaskEdges, AnEmptyOutlineGivesAnAllWhiteMask)
{
    const QImage mask = renderStrokeMask(QPainterPath(), {64, 48});
    EXPECT_EQ(mask.size(), QSize(64, 48));
    EXPECT_EQ(blackCount(mask), 0);
    EXPECT_TRUE(strokeOutline({}, 20).isEmpty());
}

TEST(StrokeMaskEdges, TwiceTheZoomGivesTwiceTheSize)
{
    const QPolygonF points({{10, 10}, {30, 30}});
    const QImage atOne = renderStrokeMask(strokeOutline(points, 10), {300, 200});
    QTransform zoom;
    zoom.scale(2, 2);
    const QImage atTwo = renderStrokeMask(strokeOutline(zoom.map(points), 20), {600, 400});
    EXPECT_EQ(atTwo.size(), 2 * atOne.size());
}

TEST(FitScale512, FitsTheLongerSideWithin512)
{
    struct Case {
        QSizeF size;
        double scale;
        QSizeF fitted;
    };
    for (const Case &c : {Case{{1024, 768}, 0.5, {512, 384}}, Case{{600, 2000}, 0.256, {153.6, 512}},
                          Case{{512, 512}, 1, {512, 512}}, Case{{100, 50}, 5.12, {512, 256}},
                          Case{{0, 0}, 1, {0, 0}}, Case{{0, 300}, 1, {0, 300}}}) {
        const double s = fitScale512(c.size);
        EXPECT_DOUBLE_EQ(s, c.scale) << c.size.width() << "x" << c.size.height();
        EXPECT_NEAR(c.size.width() * s, c.fitted.width(), 1e-9);
        EXPECT_NEAR(c.size.height() * s, c.fitted.height(), 1e-9);
    }
}

TEST(JpegRoundTrip, GivesTheDecodedJpegOrNothing)
{
    QImage picture(64, 40, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 40));
    const std::optional<QImage> decoded = jpegRoundTrip(picture);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), picture.size());
    const QColor centre = decoded->pixelColor(32, 20);
    EXPECT_NEAR(centre.red(), 200, 3);
    EXPECT_NEAR(centre.green(), 120, 3);
    EXPECT_NEAR(centre.blue(), 40, 3);
    // Nothing to encode: nothing comes back.
    EXPECT_FALSE(jpegRoundTrip(QImage()));
}
