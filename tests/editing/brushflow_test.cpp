#include "brushflow.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
struct Stroke {
    int began = 0;
    int ended = 0;
    QPainterPath outline;
};

Stroke draw(BrushFlow &flow, const QPolygonF &points)
{
    Stroke stroke;
    QObject::connect(&flow, &BrushFlow::brushFlowBegan, [&] { ++stroke.began; });
    QObject::connect(&flow, &BrushFlow::brushFlowEnded,
                     [&](double, double, double, const QPainterPath &outline) {
                         ++stroke.ended;
                         stroke.outline = outline;
                     });
    flow.strokeBegan(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        flow.strokeMoved(points[i]);
    flow.strokeEnded();
    QObject::disconnect(&flow, nullptr, nullptr, nullptr);
    return stroke;
}
} // namespace

TEST(BrushFlow, HandsOverTheBandInImageAreaCoordinates)
{
    // GIVEN the brush on, the image area at (100, 50), the default brush (42.5 wide)
    BrushFlow flow;
    flow.setSize({400, 300});
    flow.setEnableFlow(true);
    flow.setCrop({100, 50, 200, 200});
    ModelManager::Value value;
    flow.setValue(&value);
    EXPECT_DOUBLE_EQ(flow.brushWidth(), 42.5);

    // WHEN a stroke is drawn
    const Stroke stroke = draw(flow, {{120, 100}, {180, 100}, {250, 160}});
    // THEN its outline covers the band, relative to the image area
    EXPECT_EQ(stroke.began, 1);
    EXPECT_EQ(stroke.ended, 1);
    EXPECT_TRUE(stroke.outline.contains(QPointF(20, 50)));
    EXPECT_TRUE(stroke.outline.contains(QPointF(80, 50 + 20)));
    EXPECT_FALSE(stroke.outline.contains(QPointF(20, 50 + 30)));
    EXPECT_FALSE(flow.drawing());

    // Opacity changes what is seen, not the outline.
    value.opacity = 1;
    EXPECT_EQ(draw(flow, {{120, 100}, {180, 100}, {250, 160}}).outline, stroke.outline);
    // A softer brush paints a wider band.
    value.hardness = 0;
    EXPECT_DOUBLE_EQ(flow.brushWidth(), 85);
}

TEST(BrushFlow, DrawsOnlyWhileEnabledAndATapHandsOverNothing)
{
    BrushFlow flow;
    flow.setSize({200, 200});
    EXPECT_EQ(draw(flow, {{10, 10}, {50, 50}}).ended, 0);

    flow.setEnableFlow(true);
    const Stroke tap = draw(flow, {{10, 10}});
    EXPECT_EQ(tap.ended, 1);
    EXPECT_TRUE(tap.outline.isEmpty());

    // Turning the brush off mid-stroke stops the segments; the end still goes out.
    Stroke stroke;
    QObject::connect(&flow, &BrushFlow::brushFlowEnded,
                     [&](double, double, double, const QPainterPath &outline) {
                         ++stroke.ended;
                         stroke.outline = outline;
                     });
    flow.strokeBegan({10, 10});
    flow.strokeMoved({40, 10});
    flow.setEnableFlow(false);
    flow.strokeMoved({190, 190});
    flow.strokeEnded();
    EXPECT_EQ(stroke.ended, 1);
    EXPECT_TRUE(stroke.outline.contains(QPointF(30, 10)));
    EXPECT_FALSE(stroke.outline.contains(QPointF(150, 150)));
}
