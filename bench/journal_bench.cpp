// What keeping a request in the journal costs next to decoding its answer: one 512x512 request
// kept before it is sent, its answer (the JPEG as received) kept when it comes, the entry ended.
// The goal is measured in a memory-backed folder (/dev/shm), where a sync costs what the journal
// itself does; on a disk each of its syncs also waits for the device (reported, without a goal).
#include "benchratios.h"
#include "journal.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// A picture with the detail of a real answer (soft shapes, edges and grain), as JPEG.
const QByteArray &answer()
{
    static const QByteArray jpeg = [] {
        QImage picture(512, 512, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient sky(0, 0, 0, 512);
        sky.setColorAt(0, QColor(40, 60, 120));
        sky.setColorAt(1, QColor(230, 150, 90));
        painter.fillRect(picture.rect(), sky);
        for (int i = 0; i < 60; ++i) {
            painter.setBrush(QColor::fromHsv((i * 37) % 360, 120 + i % 100, 90 + (i * 13) % 160));
            painter.drawEllipse(QPointF((i * 97) % 512, (i * 53) % 512), 10 + i % 40, 8 + (i * 7) % 30);
        }
        painter.end();
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; x += 3)
                picture.setPixel(x, y, picture.pixel(x, y) ^ ((x * 31 + y * 17) & 0x0f0f0f));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG", 90);
        return bytes;
    }();
    return jpeg;
}

// A project of one generation and its composed parameters, as a request keeps them.
const QJsonObject project{{"id", "7D9C4C55-3C57-4F0E-9E9B-0B3A8C1D2E3F"},
                          {"index", 0},
                          {"models", QJsonArray{QJsonObject{{"prompt", "a lighthouse at dusk"},
                                                            {"negative_prompt", ""},
                                                            {"scale", 7},
                                                            {"num_inference_steps", 20},
                                                            {"seed", 424242},
                                                            {"isSeedRandom", false},
                                                            {"width", 512},
                                                            {"height", 512},
                                                            {"scheduler", "euler_a"},
                                                            {"model_name", ""},
                                                            {"output", "A_output.jpeg"},
                                                            {"outputPrv", "A_outputPrv.jpeg"}}}}};
const QJsonObject parameters{{"prompt", "a lighthouse at dusk, highly detailed, digital painting"},
                             {"negative_prompt", "cropped, out of frame, watermark"},
                             {"scale", 7}, {"num_inference_steps", 20}, {"seed", 424242},
                             {"width", 512}, {"height", 512}, {"scheduler", "euler_a"},
                             {"model_name", ""}, {"upscale", true}, {"hide_nsfw", true}};

void keepOneRequest(benchmark::State &state, const QString &folder)
{
    Journal journal(folder);
    const QByteArray &jpeg = answer(); // painted and encoded once, outside the timed loop
    for (auto _ : state) {
        QString failure;
        Journal::ClaimPtr claim = journal.add(project, 0, parameters, {}, &failure);
        std::optional<QString> failed = claim ? journal.keepAnswer(*claim, jpeg) : failure;
        if (!failed)
            failed = journal.remove(std::move(claim));
        if (failed) {
            state.SkipWithError(qPrintable(*failed));
            return;
        }
    }
}

void BM_JournalOneRequestInMemoryFolder(benchmark::State &state)
{
    if (!QDir(QStringLiteral("/dev/shm")).exists()) {
        state.SkipWithError("no /dev/shm here");
        return;
    }
    QTemporaryDir folder(QStringLiteral("/dev/shm/journal_bench-XXXXXX"));
    keepOneRequest(state, folder.path());
}

void BM_JournalOneRequestOnDisk(benchmark::State &state)
{
    QTemporaryDir folder;
    keepOneRequest(state, folder.path());
}

void BM_Reference_DecodeTheAnswer(benchmark::State &state)
{
    const QByteArray &jpeg = answer();
    for (auto _ : state) {
        const QImage picture = QImage::fromData(jpeg, "JPEG");
        if (picture.size() != QSize(512, 512)) {
            state.SkipWithError("the answer does not decode");
            return;
        }
        benchmark::DoNotOptimize(picture.constBits());
    }
}
} // namespace

const int briefIterations = BenchRatios::brief() ? 3 : 0;
BENCHMARK(BM_JournalOneRequestInMemoryFolder)->Unit(benchmark::kMicrosecond)->Iterations(briefIterations ? briefIterations : 300);
BENCHMARK(BM_JournalOneRequestOnDisk)->Unit(benchmark::kMillisecond)->Iterations(briefIterations ? 1 : 20);
BENCHMARK(BM_Reference_DecodeTheAnswer)->Unit(benchmark::kMicrosecond)->Iterations(briefIterations ? briefIterations : 300);
DREAMLOOM_BENCH_RATIO(BM_JournalOneRequestInMemoryFolder, BM_Reference_DecodeTheAnswer, 0.2);
DREAMLOOM_BENCH_RATIO(BM_JournalOneRequestOnDisk, BM_Reference_DecodeTheAnswer, 0);
