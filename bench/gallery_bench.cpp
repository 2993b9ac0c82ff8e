// The galleries with a generated history of 10,000 projects of 512 x 512 pictures (output and
// output copy files; sixteen distinct pictures hard-linked under every project's names).
// Each benchmark measures its own reference in the same run and reports the ratio of the fastest
// runs of each:
//  - the masonry layout of 10,000 cells against a bare loop over the 10,000 sizes;
//  - opening the your-arts page (history loaded at start-up) to its first screenful of
//    thumbnails against decoding only those pictures at their thumbnail size, one after another;
//  - scrolling the whole gallery end to end, two screens per 16 ms frame, then letting the last
//    screenful fill in: pictures made and dropped, the peak resident growth over the whole scroll
//    and over its second half (the thumbnail cache's bound beside it);
//  - start-up to the home screen's first frame with the 10,000-project history against an empty
//    one.
#include "appwindow.h"
#include "historycodec.h"
#include "homeyourartscollection.h"
#include "jpeg.h"
#include "samplehistory.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {
constexpr int projectCount = 10000;
constexpr qreal phoneWidth = 390;
constexpr qreal phoneHeight = 844;

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The fastest run of work among at least five runs repeated for at least 200 ms (the machine
// may be shared: the fastest run is the one least disturbed).
template <typename Work>
double fastestMs(Work work)
{
    double fastest = 1e300;
    int runs = 0;
    const auto start = Clock::now();
    do {
        const auto run = Clock::now();
        work();
        fastest = std::min(fastest, msSince(run));
    } while (++runs < 5 || msSince(start) < 200);
    return fastest;
}

// The stored histories (10,000 projects, and empty), made once per run.
struct Fixture {
    QTemporaryDir dir;
    QString full = dir.filePath("full");
    QString empty = dir.filePath("empty");
    std::shared_ptr<PreferencesStore> preferences =
        std::make_shared<SettingsPreferencesStore>(dir.filePath("preferences.json"));
    QList<ProjectPtr> history;

    Fixture()
    {
        const QString images = full + "/ArtImages";
        QDir().mkpath(images);
        QDir().mkpath(empty);
        QStringList pictures;
        for (int v = 0; v < 16; ++v) {
            pictures.append(dir.filePath(QStringLiteral("picture%1.jpeg").arg(v)));
            QFile file(pictures.last());
            file.open(QIODevice::WriteOnly);
            file.write(encodeJpeg(samplePicture(v)));
        }
        QJsonArray projects;
        for (int p = 0; p < projectCount; ++p) {
            const QString output = HistoryCodec::newFileName(HistoryCodec::FileKind::output);
            const QString copy = HistoryCodec::newFileName(HistoryCodec::FileKind::outputCopy);
            const QByteArray source = QFile::encodeName(pictures.at(p % pictures.size()));
            ::link(source.constData(), QFile::encodeName(images + "/" + output).constData());
            ::link(source.constData(), QFile::encodeName(images + "/" + copy).constData());
            projects.append(sampleProject(
                QStringLiteral("a lighthouse on a cliff at dawn, number %1").arg(p), p, output, copy));
        }
        writeHistory(full, projects, *preferences);
        history = sampleStore(full, preferences)->loadHistory();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Notional sizes of the 10,000 cells: the four aspect ratios the service makes.
class SizeList : public ImageCollectionLayoutDelegate {
public:
    SizeList()
    {
        const QSizeF kinds[] = {{512, 512}, {512, 768}, {768, 512}, {512, 896}};
        for (int i = 0; i < projectCount; ++i)
            sizes.append(kinds[(i * 7) % 4]);
    }
    QSizeF notionalSize(IndexPath path) const override { return sizes.at(path.item); }
    QList<QSizeF> sizes;
};

void BM_MasonryLayout10000(benchmark::State &state)
{
    const SizeList sizes;
    ImageCollectionLayout layout;
    layout.columnsCount = 2;
    layout.contentPadding = {15, 20};
    layout.cellsPadding = {10, 10};
    layout.delegate = &sizes;
    layout.collectionView = ImageCollectionLayout::CollectionView{phoneWidth, {projectCount}};
    for (auto _ : state) {
        layout.prepare();
        benchmark::DoNotOptimize(layout.contentSize);
    }
    const double layoutMs = fastestMs([&] { layout.prepare(); });
    const double referenceMs = fastestMs([&] {
        qreal sum = 0;
        for (qsizetype i = 0; i < projectCount; ++i) {
            const QSizeF size = sizes.notionalSize({i, 0});
            sum += size.height() / size.width();
        }
        benchmark::DoNotOptimize(sum);
    });
    state.counters["layout_ms"] = layoutMs;
    state.counters["reference_ms"] = referenceMs;
    state.counters["ratio"] = layoutMs / referenceMs;
}
BENCHMARK(BM_MasonryLayout10000)->Unit(benchmark::kMicrosecond);

// Runs the event loop until the gallery has a picture in every cell on screen.
void waitForScreenful(const ImageCollection &gallery, qreal top, qreal height)
{
    const QRectF screen(0, top, phoneWidth, height);
    const auto missing = [&] {
        for (int slot = 0; slot < gallery.rowCount(); ++slot) {
            const QModelIndex index = gallery.index(slot);
            if (index.data(ImageCollection::RowRole).toInt() >= 0 &&
                index.data(ImageCollection::FrameRole).toRectF().intersects(screen) &&
                !index.data(ImageCollection::HasPictureRole).toBool())
                return true;
        }
        return false;
    };
    while (missing()) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

ModelManager &managerWithHistory()
{
    static ModelManager manager(nullptr, new NotificationCenter);
    static const bool filled = [] {
        manager.updateHistory([](QList<ProjectPtr> &history) { history = fixture().history; });
        return true;
    }();
    Q_UNUSED(filled)
    return manager;
}

void BM_OpenYourArtsFirstScreenful(benchmark::State &state)
{
    ModelManager &manager = managerWithHistory();
    double openMs = 1e300;
    QList<std::pair<QString, QSize>> shown; // the screenful's pictures and decode sizes
    for (auto _ : state) {
        ThumbnailCache cache;
        ThumbnailLoader loader(cache, 2);
        const auto start = Clock::now();
        HomeYourArtsCollection gallery(manager, loader);
        gallery.appear();
        gallery.setViewWidth(phoneWidth);
        gallery.setViewport(0, phoneHeight);
        waitForScreenful(gallery, 0, phoneHeight);
        openMs = std::min(openMs, msSince(start));
        if (shown.isEmpty()) {
            for (const auto &attributes : gallery.layout().cachedAttributes) {
                const QRectF frame = attributes.frame.translated(0, gallery.topInset());
                if (frame.top() >= phoneHeight)
                    continue;
                const QModelIndex any = gallery.index(0);
                const QSizeF box = any.data(ImageCollection::PictureFrameRole).toRectF().size();
                const ModelPtr model = gallery.models().at(attributes.indexPath.item);
                shown.append({model->storedImageOutputPreview().filePath(),
                              model->size.scaled(box, Qt::KeepAspectRatioByExpanding).toSize()});
            }
        }
    }
    const double referenceMs = fastestMs([&] {
        for (const auto &[path, size] : shown) {
            QImageReader reader(path);
            reader.setScaledSize(size);
            benchmark::DoNotOptimize(reader.read());
        }
    });
    state.counters["pictures"] = double(shown.size());
    state.counters["open_ms"] = openMs;
    state.counters["reference_ms"] = referenceMs;
    state.counters["ratio"] = openMs / referenceMs;
}
BENCHMARK(BM_OpenYourArtsFirstScreenful)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_ScrollWholeGalleryEndToEnd(benchmark::State &state)
{
    ModelManager &manager = managerWithHistory();
    const qreal screensPerFrame = qreal(state.range(0));
    for (auto _ : state) {
        ThumbnailCache cache;
        ThumbnailLoader loader(cache, 2);
        HomeYourArtsCollection gallery(manager, loader);
        gallery.appear();
        gallery.setViewWidth(phoneWidth);
        const qint64 before = startPeakWindow();
        qreal top = 0;
        int frames = 0;
        int mostCells = 0;
        const qreal end = gallery.contentHeight() - phoneHeight;
        qint64 halfwayPeak = 0;
        for (; top < end; top = std::min(end, top + screensPerFrame * phoneHeight), ++frames) {
            if (!halfwayPeak && top > end / 2)
                halfwayPeak = statusKb("VmHWM");
            gallery.setViewport(top, phoneHeight);
            mostCells = std::max(mostCells, gallery.rowCount());
            const auto frameStart = Clock::now();
            while (msSince(frameStart) < 16 && gallery.picturesPending() > 0) {
                QCoreApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            QCoreApplication::processEvents();
        }
        gallery.setViewport(end, phoneHeight);
        waitForScreenful(gallery, end, phoneHeight);
        const ThumbnailLoader::Counts counts = loader.counts();
        state.counters["frames"] = frames;
        state.counters["cells_most"] = mostCells;
        state.counters["made"] = double(counts.made);
        state.counters["dropped"] = double(counts.dropped);
        const qint64 peak = statusKb("VmHWM");
        state.counters["peak_growth_MB"] = (peak - before) / 1024.0;
        state.counters["second_half_growth_MB"] = (peak - halfwayPeak) / 1024.0;
        state.counters["cache_bound_MB"] = 48;
    }
}
BENCHMARK(BM_ScrollWholeGalleryEndToEnd)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// Start-up to the home screen's first frame on the stored history. The window's screens read the
// process's shared state, which this measure cannot create twice; so the shared state of this
// start-up is created here on the stored history as the app creates its own, and its load starts
// after the first frame, as the app's window starts it (a your-arts page among the screens finds
// the history still loading at its first frame and fills in when it arrives). The load itself is
// measured apart (load_ms).
double startupMs(const QString &folder, double *loadMs = nullptr)
{
    const Fixture &f = fixture();
    const auto start = Clock::now();
    auto manager = std::make_unique<ModelManager>(sampleStore(folder, f.preferences));
    QQmlApplicationEngine engine;
    QQuickWindow *window = AppWindow::load(engine);
    bool shown = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { shown = true; });
    while (!shown) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double ms = msSince(start);
    const auto load = Clock::now();
    manager->loadHistoryInBackground();
    manager->waitForSaves();
    if (loadMs)
        *loadMs = msSince(load);
    return ms;
}

void BM_StartupToHomeScreen(benchmark::State &state)
{
    Fixture &f = fixture();
    startupMs(f.empty); // the first window pays for one-time set-up (fonts, types)
    double full = 1e300, empty = 1e300, load = 1e300;
    for (auto _ : state) {
        empty = std::min(empty, startupMs(f.empty));
        double loadMs = 0;
        full = std::min(full, startupMs(f.full, &loadMs));
        load = std::min(load, loadMs);
    }
    state.counters["empty_ms"] = empty;
    state.counters["history10000_ms"] = full;
    state.counters["ratio"] = full / empty;
    state.counters["load_ms"] = load;
}
BENCHMARK(BM_StartupToHomeScreen)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
