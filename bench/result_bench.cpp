// The result screen's picture work against its references: the JPEG with its XMP description
// against the bare JPEG encode, and the loading frames against one 512 picture's encode.
#include "benchratios.h"
#include "flickerframes.h"
#include "jpeg.h"
#include "picturetext.h"

#include <QPainter>
#include <benchmark/benchmark.h>

namespace {
QImage picture(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, side, side);
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    for (int i = 0; i < side; i += 7)
        painter.drawLine(0, i, side - i, side);
    return image;
}

void BM_PlainJpeg(benchmark::State &state)
{
    const QImage image = picture(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeJpeg(image));
}
BENCHMARK(BM_PlainJpeg)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_JpegWithDescription(benchmark::State &state)
{
    const QImage image = picture(int(state.range(0)));
    const QString description = QString(500, QChar(u'é')) + QStringLiteral("\nSteps: 20, Seed: 1");
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureText::jpeg(image, description));
}
BENCHMARK(BM_JpegWithDescription)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

// Both frame sets are drawn on a worker thread when the window loads, well before the first
// "Generate"; this is what that drawing costs.
void BM_FlickerFramesFirstUse(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(FlickerFrames::make());
    }
}
BENCHMARK(BM_FlickerFramesFirstUse)->Unit(benchmark::kMillisecond);
} // namespace

[[maybe_unused]] static const bool ratios =
    BenchRatios::add("BM_JpegWithDescription/512", "BM_PlainJpeg/512") &&
    BenchRatios::add("BM_JpegWithDescription/2048", "BM_PlainJpeg/2048") &&
    BenchRatios::add("BM_FlickerFramesFirstUse", "BM_PlainJpeg/512");
