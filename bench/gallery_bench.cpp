// The galleries with a generated history of 10,000 projects of 512 x 512 pictures (output and
// output copy files; sixteen distinct pictures hard-linked under every project's names).
// Each benchmark measures its own reference in the same run and reports the ratio of the fastest
// runs of each:
//  - the masonry layout of 10,000 cells against a bare loop over the 10,000 sizes;
//  - opening the your-arts page (history loaded at start-up) to its first screenful of
//    thumbnails against decoding only those pictures at their thumbnail size, one after another;
//    the same with a search typed in (three projects in a hundred match, spread over the
//    whole history), where the screenful is the filtered one (goal 1.5x);
//  - scrolling the whole gallery end to end, two screens per 16 ms frame, then letting the last
//    screenful fill in: pictures made and dropped, the peak resident growth over the whole scroll
//    and over its second half (the thumbnail cache's bound beside it).
//  - typing a search on the your-arts page, one character at a time: the filtered gallery
//    brought up to date (filter, models, layout) for each character, against the 4 ms goal
//    (a quarter of a frame); the first character searches every project, the later ones only
//    the result before them.
// Start-up is measured by startup_bench.cpp.
#include "benchratios.h"
#include "benchwait.h"
#include "homeyourartscollection.h"
#include "samplehistory.h"
#include "screenful.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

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

// The stored history of 10,000 projects, made once per run.
struct Fixture {
    QTemporaryDir dir;
    QString full = dir.filePath("full");
    std::shared_ptr<PreferencesStore> preferences =
        std::make_shared<SettingsPreferencesStore>(dir.filePath("preferences.json"));
    QList<ProjectPtr> history;

    Fixture()
    {
        writeLinkedHistory(full, dir.filePath("pictures"), projectCount, *preferences);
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

// Runs the event loop until the gallery has a picture in every cell on screen; false (the
// benchmark failed) when that takes longer than its deadline.
bool waitForScreenful(benchmark::State &state, const ImageCollection &gallery, qreal top,
                      qreal height)
{
    const QRectF screen(0, top, phoneWidth, height);
    return BenchWait::until(state, [&] { return screenfulReady(gallery, screen); },
                            "a screenful of thumbnails");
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

// search: the words typed on the page before its first screenful; empty for the whole gallery.
void BM_OpenYourArtsFirstScreenful(benchmark::State &state, const QString &search)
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
        gallery.setSearchText(search);
        if (!waitForScreenful(state, gallery, 0, phoneHeight))
            return;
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
    if (!search.isEmpty())
        BenchRatios::figure("filtered first screenful / decoding its thumbnails", openMs / referenceMs,
                            1.5);
}
BENCHMARK_CAPTURE(BM_OpenYourArtsFirstScreenful, all, QString())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);
BENCHMARK_CAPTURE(BM_OpenYourArtsFirstScreenful, searched, QStringLiteral("lighthouse 77"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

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
        if (!waitForScreenful(state, gallery, end, phoneHeight))
            return;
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

void BM_TypeSearchOneCharacterAtATime(benchmark::State &state)
{
    ModelManager &manager = managerWithHistory();
    ThumbnailCache cache;
    ThumbnailLoader loader(cache, 2);
    HomeYourArtsCollection gallery(manager, loader);
    gallery.appear();
    gallery.setViewWidth(phoneWidth);
    gallery.setViewport(0, phoneHeight);
    // Every project matches each step but the last, which leaves one: the most work a
    // character can bring.
    const QString typed = QStringLiteral("lighthouse 9999");
    double slowest = 0, first = 0;
    for (auto _ : state) {
        // Each character alone, the fastest of five runs for each length.
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            double fastest = 1e300;
            for (int run = 0; run < 5; ++run) {
                gallery.setSearchText(typed.left(length - 1));
                const auto start = Clock::now();
                gallery.setSearchText(typed.left(length));
                fastest = std::min(fastest, msSince(start));
            }
            slowest = std::max(slowest, fastest);
            if (length == 1)
                first = fastest;
        }
        if (gallery.numberOfItems() != 1)
            state.SkipWithError("the search did not find the one project");
        gallery.setSearchText({});
    }
    state.counters["first_character_ms"] = first;
    state.counters["slowest_character_ms"] = slowest;
    BenchRatios::figure("search: one more character on 10,000 projects, slowest (ms)", slowest, 4);
}
BENCHMARK(BM_TypeSearchOneCharacterAtATime)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
