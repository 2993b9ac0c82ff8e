/*
 * Checks the stroke mask used for erasing: strokeOutline turns a brush path and width into an
 * outline, and renderStrokeMask fills it into a black-on-white picture of a given area. The
 * parameterized test compares every shape at every brush width against what an antialiased round
 * pen paints along the same points. The remaining tests cover empty input, zoom, fitting a size
 * within 512 and the JPEG round trip.
 */
#include "rasterops.h"

#include <QPainter>
#include <cmath>
#include <functional>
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
            // Any grey pixel fails the test, since the mask must be strictly two-valued.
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
    // A single point is drawn as a dot, so the dot shape still gets a reference band to compare
    // with.
    if (points.size() == 1)
        painter.drawPoint(points.first());
    else
        painter.drawPolyline(points);
    return image;
}
} // namespace

struct StrokeShape {
    const char *name;
    QPolygonF points;
    QSizeF area;
};

// Brush widths: the thinnest and widest hard brush, the default one, and soft brushes (a soft
// brush paints a band up to twice its base).
constexpr double brushWidths[] = {20, 42.5, 65, 85, 130};

StrokeShape scribble(const char *name, int count, const std::function<QPointF(int)> &at)
{
    QPolygonF points;
    for (int i = 0; i < count; ++i)
        points << at(i);
    return {name, points, {300, 300}};
}

const StrokeShape strokeShapes[] = {
    {"line", QPolygonF({{40, 150}, {160, 156}, {260, 120}}), {300, 300}},
    {"dot", QPolygonF({{150, 150}}), {300, 300}},
    {"zigzag", QPolygonF({{40, 60}, {260, 80}, {50, 130}, {250, 170}, {60, 240}}), {300, 300}},
    {"loop", QPolygonF({{80, 80}, {220, 80}, {220, 220}, {80, 220}, {80, 70}}), {300, 300}},
    {"leaves the picture", QPolygonF({{120, 60}, {180, 60}, {290, 60}, {290, -80}}), {200.5, 160.2}},
    scribble("mouse drag", 600, [](int i) { return QPointF(40 + i * 0.37, 150 + 80 * std::sin(i * 0.02)); }),
    scribble("scribble", 400, [](int i) { return QPointF(150 + 90 * std::sin(i * 0.37), 150 + 90 * std::cos(i * 0.11)); }),
    scribble("wild scribble", 2000, [](int i) { return QPointF(40 + (i * 7919) % 220, 40 + (i * 104729) % 220); }),
};

class StrokeMask : public ::testing::TestWithParam<std::tuple<StrokeShape, double>> {};

// The mask is the band the brush painted, pixel for pixel: a pixel the antialiased band covers
// at least half is black in the mask, a black mask pixel is touched by the band, each up to one
// pixel of antialiasing (a neighbour may decide it).
TEST_P(StrokeMask, IsThePaintedBand)
{
    const auto &[shape, width] = GetParam();
    const QImage mask = renderStrokeMask(strokeOutline(shape.points, width), shape.area);
    EXPECT_EQ(mask.size(), QSize(qCeil(shape.area.width()), qCeil(shape.area.height())));
    EXPECT_GT(blackCount(mask), 0);
    const QImage paint = painted(shape.points, width, mask.size());
    // Looks through the 3 by 3 neighbourhood of a pixel, skipping positions outside the picture,
    // which lets one pixel of antialiasing decide either way.
    const auto anyNear = [](const QImage &image, int x, int y, const auto &test) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.valid(x + dx, y + dy) && test(image.pixel(x + dx, y + dy)))
                    return true;
        return false;
    };
    const auto black = [](QRgb p) { return p == qRgb(0, 0, 0); };
    const auto touched = [](QRgb p) { return qGray(p) < 255; };
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            // A reference pixel darker than mid grey is covered at least half, so the mask must
            // have black at or next to it.
            if (qGray(paint.pixel(x, y)) < 128) {
                ASSERT_TRUE(anyNear(mask, x, y, black)) << "misses " << x << "," << y;
            }
            // A black mask pixel must lie at or next to a pixel the pen touched; otherwise the
            // erase reaches beyond the band.
            if (isBlack(mask, x, y)) {
                ASSERT_TRUE(anyNear(paint, x, y, touched)) << "erases beyond the band at " << x << "," << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(ShapesAndWidths, StrokeMask,
                         ::testing::Combine(::testing::ValuesIn(strokeShapes), ::testing::ValuesIn(brushWidths)),
                         [](const auto &info) {
                             // Test names may not hold spaces or a decimal point. Spaces become
                             // underscores and the width is written in tenths, so the mouse drag
                             // at 42.5 becomes mouse_drag_425.
                             std::string name = std::get<0>(info.param).name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name + "_" + std::to_string(int(std::get<1>(info.param) * 10));
                         });

TEST(StrokeMaskEdges, AnEmptyOutlineGivesAnAllWhiteMask)
{
    const QImage mask = renderStrokeMask(QPainterPath(), {64, 48});
    EXPECT_EQ(mask.size(), QSize(64, 48));
    EXPECT_EQ(blackCount(mask), 0);
    // With no points there is no outline at all.
    EXPECT_TRUE(strokeOutline({}, 20).isEmpty());
}

TEST(StrokeMaskEdges, TwiceTheZoomGivesTwiceTheSize)
{
    const QPolygonF points({{10, 10}, {30, 30}});
    const QImage atOne = renderStrokeMask(strokeOutline(points, 10), {300, 200});
    QTransform zoom;
    zoom.scale(2, 2);
    // Doubling the points, the width and the area models a view at twice the zoom, and the mask
    // size follows the area.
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
    // The scale fits the longer side to 512 either way: 1024 by 768 shrinks by 0.5 and 100 by 50
    // grows by 5.12. A size with a zero side keeps scale 1.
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
    // A flat colour survives JPEG coding within 3 per channel, so the centre pixel shows that the
    // decoded picture came back.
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
