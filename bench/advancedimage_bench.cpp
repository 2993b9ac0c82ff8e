// Picking a large photo as the input image (read off the main thread, orientation applied,
// decoded at a reduced size) against a bare reduced-size decode of the same file.
#include "advancedimage.h"
#include "inputimagefile.h"
#include "modelmanager.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// A 6000 x 4000 JPEG with photo-like detail (gradients, shapes and grain), written once.
QString largePhoto()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage photo(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient sky(0, 0, 0, 4000);
        sky.setColorAt(0, QColor(40, 90, 170));
        sky.setColorAt(1, QColor(230, 180, 120));
        painter.fillRect(photo.rect(), sky);
        QRandomGenerator random(7);
        for (int i = 0; i < 400; ++i) {
            painter.setBrush(QColor::fromHsv(random.bounded(360), 120, 90 + random.bounded(160)));
            painter.drawEllipse(QPoint(random.bounded(6000), random.bounded(4000)),
                                20 + random.bounded(400), 20 + random.bounded(300));
        }
        painter.end();
        for (int y = 0; y < photo.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) {
                const int grain = int(random.bounded(24)) - 12;
                const QRgb p = line[x];
                line[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255),
                               qBound(0, qBlue(p) + grain, 255));
            }
        }
        const QString file = dir.filePath(QStringLiteral("photo.jpg"));
        photo.save(file, "JPEG", 90);
        return file;
    }();
    return path;
}

QImage bareReducedDecode(const QString &path)
{
    QImageReader reader(path);
    reader.setScaledSize(reader.size().scaled(InputImageFile::maxLongSide,
                                              InputImageFile::maxLongSide, Qt::KeepAspectRatio));
    return reader.read();
}

// The whole pick as the box does it, timed by hand; "ratio" is its time over the bare
// reduced-size decode's, both measured in this run on the same file.
void BM_PickLargePhotoAsInput(benchmark::State &state)
{
    const QString path = largePhoto();
    NotificationCenter center;
    ModelManager manager(nullptr, &center);
    AdvancedImage box(manager, nullptr);
    box.load();
    double picked = 0;
    double bare = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QEventLoop loop;
        QObject::connect(&box, &AdvancedImage::fileRead, &loop, &QEventLoop::quit);
        box.pickFile(path);
        loop.exec();
        const double pickSeconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(pickSeconds);
        picked += pickSeconds;

        timer.restart();
        benchmark::DoNotOptimize(bareReducedDecode(path));
        bare += double(timer.nsecsElapsed()) / 1e9;
    }
    if (!box.hasInput() || box.image().size() != QSize(512, 341))
        state.SkipWithError("the photo was not taken at 512 x 341");
    const double n = double(state.iterations());
    state.counters["bare_decode_ms"] = bare / n * 1000;
    state.counters["ratio"] = picked / bare;
}
BENCHMARK(BM_PickLargePhotoAsInput)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// What a pick without the reduced decode would cost: the whole photo decoded, then scaled.
void BM_Reference_FullDecodeThenScale(benchmark::State &state)
{
    const QString path = largePhoto();
    for (auto _ : state) {
        QImage whole(path);
        benchmark::DoNotOptimize(whole.scaled(512, 512, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}
BENCHMARK(BM_Reference_FullDecodeThenScale)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
