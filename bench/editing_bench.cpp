// The edit screen's costs against references measured in the same run: a stroke's mask against
// a bare QPainter fill of the same area (and the 60 Hz frame), the live stroke's cost per move
// early and late in a long stroke, and the undo history's memory for thirty 2048x2048 edits.
#include "brushflow.h"
#include "imagehistory.h"
#include "imageresize.h"
#include "rasterops.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {
constexpr double frameNs = 1e9 / 60;
constexpr int side = 1024;

// Nanoseconds one call of work takes, the best of a few runs.
double bestNs(const std::function<void()> &work, int runs = 20)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()));
    }
    return best;
}

// The reference: a white canvas of the mask's size with a black fill over all of it.
double bareFillNs()
{
    return bestNs([] {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::black);
        benchmark::DoNotOptimize(image.bits());
    });
}

// A hand's stroke: a few hundred points along a wavy line across the picture.
QPolygonF realisticStroke()
{
    QPolygonF points;
    for (int i = 0; i < 300; ++i)
        points << QPointF(100 + i * 2.7, 500 + 120 * std::sin(i * 0.05));
    return points;
}

// A pathological scribble: thousands of points crossing the whole picture back and forth.
QPolygonF scribble(int count)
{
    QRandomGenerator random(7);
    QPolygonF points;
    for (int i = 0; i < count; ++i)
        points << QPointF(random.bounded(double(side)), random.bounded(double(side)));
    return points;
}

void maskBenchmark(benchmark::State &state, const QPolygonF &points)
{
    const double reference = bareFillNs();
    const double width = 40;
    QElapsedTimer timer;
    qint64 total = 0;
    for (auto _ : state) {
        timer.start();
        const QImage mask = renderStrokeMask(strokeOutline(points, width), QSizeF(side, side));
        total += timer.nsecsElapsed();
        benchmark::DoNotOptimize(mask.bits());
    }
    const double each = double(total) / double(state.iterations());
    state.counters["x_bare_fill"] = each / reference;
    state.counters["x_frame_60Hz"] = each / frameNs;
    state.counters["points"] = double(points.size());
}

void BM_StrokeMaskRealistic(benchmark::State &state) { maskBenchmark(state, realisticStroke()); }
BENCHMARK(BM_StrokeMaskRealistic)->Unit(benchmark::kMillisecond);

void BM_StrokeMaskPathological(benchmark::State &state) { maskBenchmark(state, scribble(int(state.range(0)))); }
BENCHMARK(BM_StrokeMaskPathological)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Each pointer move of a 1,000-point stroke on the live surface; the last hundred moves cost
// what the first hundred did.
void BM_LiveStrokePerMove(benchmark::State &state)
{
    BrushFlow flow;
    flow.setSize({side, side});
    flow.setEnableFlow(true);
    flow.setCrop({0, 0, side, side});
    const QPolygonF points = [] {
        QPolygonF p;
        for (int i = 0; i < 1000; ++i)
            p << QPointF(50 + (i % 200) * 4.5, 50 + (i / 200) * 180 + 40 * std::sin(i * 0.1));
        return p;
    }();
    QElapsedTimer timer;
    qint64 first = 0, last = 0, all = 0;
    for (auto _ : state) {
        flow.strokeBegan(points.first());
        for (qsizetype i = 1; i < points.size(); ++i) {
            timer.start();
            flow.strokeMoved(points[i]);
            const qint64 ns = timer.nsecsElapsed();
            all += ns;
            if (i <= 100)
                first += ns;
            else if (i > points.size() - 101)
                last += ns;
        }
        flow.strokeEnded();
    }
    const double n = double(state.iterations());
    state.counters["us_per_move"] = double(all) / n / double(points.size() - 1) / 1000;
    state.counters["last100_x_first100"] = double(last) / double(first);
    state.counters["move_x_frame_60Hz"] = double(all) / n / double(points.size() - 1) / frameNs;
}
BENCHMARK(BM_LiveStrokePerMove)->Unit(benchmark::kMillisecond);

// Thirty object removals on an upscaled 2048x2048 picture: each result is the 512 answer drawn
// back up to 2048 and re-encoded as JPEG, as the edit screen keeps it. Reports the memory the
// history holds against holding every picture as it is, and the packing time per edit.
void BM_HistoryThirtyEdits2048(benchmark::State &state)
{
    QImage base(512, 512, QImage::Format_RGB32);
    {
        QPainter painter(&base);
        QRadialGradient gradient(200, 180, 400);
        gradient.setColorAt(0, QColor(250, 200, 120));
        gradient.setColorAt(1, QColor(20, 40, 90));
        painter.fillRect(base.rect(), gradient);
        QRandomGenerator random(3);
        for (int i = 0; i < 400; ++i) {
            painter.setBrush(QColor::fromHsv(int(random.bounded(360)), 120, 200));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPointF(random.bounded(512.0), random.bounded(512.0)), 6, 6);
        }
    }
    std::vector<QImage> edits;
    for (int i = 0; i < 31; ++i) {
        QImage small = base.copy();
        QPainter(&small).fillRect(QRect(i * 15, i * 12, 40, 40), QColor(30 + i * 5, 60, 90));
        edits.push_back(*jpegRoundTrip(resizeImage(small, QSizeF(2048, 2048))));
    }
    qint64 held = 0;
    QElapsedTimer timer;
    qint64 pushing = 0;
    for (auto _ : state) {
        ImageHistory history(ImageHistory::defaultRawBudget, false);
        history.seed(edits[0]);
        timer.start();
        for (int i = 1; i <= 30; ++i)
            history.push(edits[size_t(i)]);
        pushing += timer.nsecsElapsed();
        held = history.heldBytes();
    }
    const double raw = 31.0 * double(edits[0].sizeInBytes());
    state.counters["held_MB"] = double(held) / 1e6;
    state.counters["unpacked_MB"] = raw / 1e6;
    state.counters["held_x_unpacked"] = double(held) / raw;
    state.counters["ms_per_edit"] = double(pushing) / double(state.iterations()) / 30 / 1e6;
}
BENCHMARK(BM_HistoryThirtyEdits2048)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
