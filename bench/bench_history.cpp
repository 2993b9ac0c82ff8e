// History store costs on a history of 1,000 projects, each with an input, an output and an
// output copy of 512 x 512 (three JPEG files):
//  - opening it and producing the first 20 gallery thumbnails (128 x 128), as the app's first
//    screen does (only the first projects' records are read before it), against decoding only
//    those 20 files at thumbnail scale, and against loading every picture eagerly;
//  - loading the whole list (what follows the first screen);
//  - saving one new project into it, against writing its three JPEGs and the JSON alone with the
//    same syncs and renames;
//  - moving one project into the bin (and back), against writing the JSON alone with the same
//    syncs and rename: a move writes no picture.
// Peak memory of each opening variant is reported as peak_MB (resident high-water mark above
// the resident size before the run).
#include "benchratios.h"
#include "durablefile.h"
#include "historycodec.h"
#include "jpeg.h"
#include "samplehistory.h"
#include "thumbnailcache.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int projectCount = 1000;
constexpr int thumbnailCount = 20;
const QSize thumbnailSize(128, 128);

// The stored history, made once per run.
struct Fixture {
    QTemporaryDir dir;
    QString data = dir.filePath("Dreamloom");
    QString images = data + "/ArtImages";
    QStringList firstOutputs; // output copies of the first projects, as the gallery shows them
    std::shared_ptr<PreferencesStore> preferences =
        std::make_shared<SettingsPreferencesStore>(dir.filePath("preferences.json"));

    Fixture()
    {
        QDir().mkpath(images);
        QList<QByteArray> pictures;
        for (int v = 0; v < 16; ++v)
            pictures.append(encodeJpeg(samplePicture(v)));
        QJsonArray projects;
        for (int p = 0; p < projectCount; ++p) {
            QString names[3];
            const HistoryCodec::FileKind kinds[3] = {HistoryCodec::FileKind::input,
                                                     HistoryCodec::FileKind::output,
                                                     HistoryCodec::FileKind::outputCopy};
            for (int k = 0; k < 3; ++k) {
                names[k] = HistoryCodec::newFileName(kinds[k]);
                QFile file(images + "/" + names[k]);
                file.open(QIODevice::WriteOnly);
                file.write(pictures.at((p + k) % pictures.size()));
            }
            if (p < thumbnailCount)
                firstOutputs.append(images + "/" + names[2]);
            projects.append(sampleProject("a lighthouse on a cliff at dawn", p, names[1],
                                          names[2], names[0]));
        }
        writeHistory(data, projects, *preferences);
    }

    std::shared_ptr<HistoryStore> store() const { return sampleStore(data, preferences); }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Times work once per iteration and reports the largest resident growth of a run as peak_MB.
template<typename Work>
void timeWithPeak(benchmark::State &state, Work work)
{
    qint64 peak = 0;
    for (auto _ : state) {
        const qint64 before = startPeakWindow();
        work();
        peak = std::max(peak, statusKb("VmHWM") - before);
    }
    state.counters["peak_MB"] = peak / 1024.0;
}

void BM_OpenHistoryAndFirstThumbnails(benchmark::State &state)
{
    Fixture &f = fixture();
    timeWithPeak(state, [&] {
        const QList<ProjectPtr> first = f.store()->loadFirstProjects(thumbnailCount);
        if (first.size() != thumbnailCount)
            return state.SkipWithError("the first projects were not read");
        ThumbnailCache cache;
        for (const ProjectPtr &project : first)
            benchmark::DoNotOptimize(
                cache.thumbnail(project->currentModel()->storedImageOutput(), thumbnailSize));
    });
}

void BM_LoadWholeHistory(benchmark::State &state)
{
    Fixture &f = fixture();
    timeWithPeak(state, [&] { benchmark::DoNotOptimize(f.store()->loadHistory()); });
}

void BM_Reference_DecodeTwentyAtThumbnailScale(benchmark::State &state)
{
    Fixture &f = fixture();
    timeWithPeak(state, [&] {
        for (const QString &path : f.firstOutputs) {
            QImageReader reader(path);
            reader.setScaledSize(reader.size().scaled(thumbnailSize, Qt::KeepAspectRatio));
            benchmark::DoNotOptimize(reader.read());
        }
    });
}

// Every picture decoded while loading: the input, then the output and the output copy through
// the output setter (each deriving a preview); thumbnails scaled from the previews.
void BM_Reference_EagerLoadEveryPicture(benchmark::State &state)
{
    Fixture &f = fixture();
    timeWithPeak(state, [&] {
        QFile file(f.data + "/data.json");
        file.open(QIODevice::ReadOnly);
        QList<ModelPtr> models;
        for (const QJsonValue &project : QJsonDocument::fromJson(file.readAll()).array()) {
            const QJsonObject object = project["models"][0].toObject();
            auto model = Model::create();
            model->imageInput = std::make_shared<ModelImageInput>(
                QImage(f.images + "/" + object["input"]["image"].toString()), 0.5);
            model->setImageOutput(QImage(f.images + "/" + object["output"].toString()));
            model->setImageOutput(QImage(f.images + "/" + object["outputPrv"].toString()));
            models.append(model);
        }
        for (int i = 0; i < thumbnailCount; ++i)
            benchmark::DoNotOptimize(models.at(i)->imageOutputPreview()->scaled(
                thumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
}

ProjectPtr newProject()
{
    auto project = Project::create();
    auto model = Model::create();
    model->setImageOutput(samplePicture(3));
    model->imageInput = std::make_shared<ModelImageInput>(samplePicture(5), 0.5);
    project->re_generate.append(model);
    return project;
}

void BM_SaveOneProject(benchmark::State &state)
{
    Fixture &f = fixture();
    const auto store = f.store();
    const QList<ProjectPtr> history = store->loadHistory();
    // The first save after opening also looks once for pictures left by a save that was cut
    // short; that is a cost of the opening process, not of each save.
    store->saveHistory(nullptr, history);
    for (auto _ : state) {
        state.PauseTiming();
        const ProjectPtr project = newProject();
        state.ResumeTiming();
        store->saveHistory(project, QList<ProjectPtr>{project} + history);
    }
    store->saveHistory(nullptr, history);
}

// What a save of one new project cannot avoid, with the same safety: its two pictures encoded
// once each, written as three files and the whole list (serialised beforehand) as one, each
// through a synced temporary file and a rename, and both folders synced.
void BM_Reference_WriteThreeJpegsAndJson(benchmark::State &state)
{
    Fixture &f = fixture();
    const QList<ProjectPtr> history = f.store()->loadHistory();
    QJsonArray projects;
    for (const ProjectPtr &project : history)
        projects.append(HistoryCodec::encodeProject(*project, {}));
    projects.prepend(HistoryCodec::encodeProject(*newProject(), {}));
    const QByteArray json = QJsonDocument(projects).toJson();
    const QString scratch = f.dir.filePath("reference");
    const QString images = scratch + "/images";
    QDir().mkpath(images);
    for (auto _ : state) {
        state.PauseTiming();
        const ProjectPtr project = newProject();
        state.ResumeTiming();
        const ModelPtr &model = project->re_generate.at(0);
        const QByteArray input = encodeJpeg(model->imageInput->image());
        const QByteArray output = encodeJpeg(*model->imageOutput());
        const bool written = !DurableFile::replace(images + "/input.jpeg", input) &&
                             !DurableFile::replace(images + "/output.jpeg", output) &&
                             !DurableFile::replace(images + "/outputPrv.jpeg", output) &&
                             !DurableFile::syncFolder(images) &&
                             !DurableFile::replace(scratch + "/data.json", json) &&
                             !DurableFile::syncFolder(scratch);
        if (!written)
            state.SkipWithError("cannot write the reference files");
    }
}

void BM_MoveOneProjectToTheBin(benchmark::State &state)
{
    Fixture &f = fixture();
    const auto store = f.store();
    const QList<ProjectPtr> history = store->loadHistory();
    store->saveHistory(nullptr, history); // the opening's one look for stray pictures
    const ProjectPtr project = history.at(history.size() / 2);
    for (auto _ : state) {
        project->deletedAt = project->deletedAt ? std::nullopt
                                                : std::optional(QDateTime::currentDateTimeUtc());
        if (store->saveHistory(project, history))
            state.SkipWithError("the move did not reach the disk");
    }
    project->deletedAt.reset();
    store->saveHistory(project, history);
}

// What a move into the bin cannot avoid: the whole list (serialised beforehand) written through
// a synced temporary file and a rename, and its folder synced.
void BM_Reference_WriteJsonAlone(benchmark::State &state)
{
    Fixture &f = fixture();
    QJsonArray projects;
    for (const ProjectPtr &project : f.store()->loadHistory())
        projects.append(HistoryCodec::encodeProject(*project, {}));
    const QByteArray json = QJsonDocument(projects).toJson();
    const QString scratch = f.dir.filePath("reference-json");
    QDir().mkpath(scratch);
    for (auto _ : state) {
        if (DurableFile::replace(scratch + "/data.json", json) || DurableFile::syncFolder(scratch))
            state.SkipWithError("cannot write the reference file");
    }
}

const int briefIterations = BenchRatios::brief() ? 2 : 0;
BENCHMARK(BM_OpenHistoryAndFirstThumbnails)->Unit(benchmark::kMillisecond)->Iterations(briefIterations ? briefIterations : 15);
BENCHMARK(BM_Reference_DecodeTwentyAtThumbnailScale)->Unit(benchmark::kMillisecond)->Iterations(briefIterations ? briefIterations : 15);
BENCHMARK(BM_LoadWholeHistory)->Unit(benchmark::kMillisecond)->Iterations(briefIterations ? briefIterations : 15);
BENCHMARK(BM_SaveOneProject)->Unit(benchmark::kMillisecond)->Iterations(briefIterations ? briefIterations : 30);
BENCHMARK(BM_Reference_WriteThreeJpegsAndJson)->Unit(benchmark::kMillisecond)->Iterations(briefIterations ? briefIterations : 30);
DREAMLOOM_BENCH_RATIO(BM_OpenHistoryAndFirstThumbnails, BM_Reference_DecodeTwentyAtThumbnailScale, 1.3);
BENCHMARK(BM_MoveOneProjectToTheBin)->Unit(benchmark::kMillisecond)->Iterations(briefIterations ? briefIterations : 30);
BENCHMARK(BM_Reference_WriteJsonAlone)->Unit(benchmark::kMillisecond)->Iterations(briefIterations ? briefIterations : 30);
DREAMLOOM_BENCH_RATIO(BM_SaveOneProject, BM_Reference_WriteThreeJpegsAndJson, 2);
DREAMLOOM_BENCH_RATIO(BM_MoveOneProjectToTheBin, BM_Reference_WriteJsonAlone, 2);
// Loading every picture at once takes about a minute here: left out of brief runs.
[[maybe_unused]] const bool eagerRegistered =
    BenchRatios::brief() ||
    benchmark::RegisterBenchmark("BM_Reference_EagerLoadEveryPicture",
                                 BM_Reference_EagerLoadEveryPicture)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
} // namespace
