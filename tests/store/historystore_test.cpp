/*
 * Exercises HistoryStore, which keeps a list of projects as a JSON history file plus picture files
 * in an image folder, and ModelManager, which queues saves and announces them. Most tests save
 * through one store and read back through a fresh one from makeStore, so what gets checked is what
 * reached the disk rather than what stayed in memory. saveHistory takes the project that changed,
 * or null, and the whole list, and returns an empty optional on success. loadHistory leaves
 * pictures unread until a screen asks for them. Several tests write the history file by hand to
 * push the decoder through mistyped, unreadable or oddly written records.
 */
#include "historycodec.h"
#include "historystorefixture.h"
#include "modelmanager.h"
#include "preferencekeys.h"

#include <QSet>
#include "eventloop.h"

// With no history file, the load returns nothing, still sets isGetPreviousVerData and creates the
// image folder.
TEST_F(HistoryStoreTest, NoFileLoadsEmptyAndMarksTheMigrationDone)
{
    EXPECT_TRUE(store->loadHistory().isEmpty());
    EXPECT_TRUE(preferences->flag(PreferenceKeys::isGetPreviousVerData));
    EXPECT_TRUE(QDir(store->imageDirectory()).exists());
}

TEST_F(HistoryStoreTest, SavedProjectsComeBackWithEveryFieldAndTheirPicturesOnDemand)
{
    // The input picture at strength 0.25 comes from projectWithPicture; each field set below is
    // checked after a round trip through a second store.
    auto project = projectWithPicture(Qt::darkBlue, true);
    const ModelPtr first = project->re_generate.at(0);
    first->negative_prompt = "fog";
    first->scale = 12;
    first->num_inference_steps = 35;
    first->seed = 99;
    first->isSeedRandom = true;
    first->size = QSizeF(768, 512);
    first->setTheme(themes.at(1));
    // Only this generation gets a later step and so a generatedSize; the second generation gets
    // none, and the load must leave its generatedSize empty.
    first->addLaterStep("upscaled x4 to 3072x2048", QSize(768, 512));
    auto second = Model::create();
    second->modelName = Defaults::ModelName::midjourney;
    second->setImageOutput(filledImage(1024, 2048, Qt::yellow));
    project->re_generate.append(second);
    // index 1 selects the second generation; preindex is never set and is expected back as 0.
    project->index = 1;
    store->saveHistory(project, {project});

    // A fresh store reads only the file, so every value below must have been written.
    const QList<ProjectPtr> loaded = makeStore()->loadHistory();
    ASSERT_EQ(loaded.size(), 1);
    const ProjectPtr &back = loaded.at(0);
    EXPECT_EQ(back->id, project->id);
    EXPECT_EQ(back->index, 1);
    EXPECT_EQ(back->preindex, 0);
    ASSERT_EQ(back->re_generate.size(), 2);
    const ModelPtr &a = back->re_generate.at(0);
    EXPECT_NE(a->id, first->id); // generations get fresh ids
    EXPECT_EQ(a->prompt, "a lighthouse");
    EXPECT_EQ(a->negative_prompt, "fog");
    EXPECT_EQ(a->scale, 12);
    EXPECT_EQ(a->num_inference_steps, 35);
    EXPECT_EQ(a->seed, 99);
    EXPECT_TRUE(a->isSeedRandom);
    EXPECT_EQ(a->size, QSizeF(768, 512));
    EXPECT_TRUE(Constants::sameTheme(a->theme(), themes.at(1)));
    // The expected _3dArt is the model of theme 1 set above, not the generation's own default.
    EXPECT_EQ(a->modelName, Defaults::ModelName::_3dArt);
    EXPECT_EQ(a->laterSteps, QStringList{"upscaled x4 to 3072x2048"});
    EXPECT_EQ(a->generatedSize, QSize(768, 512));
    // Picture names come back unchanged even though the generation id is new.
    EXPECT_EQ(a->imageOutputName, first->imageOutputName);
    EXPECT_EQ(a->imageOutputPreviewName, first->imageOutputPreviewName);
    ASSERT_TRUE(a->imageInput);
    EXPECT_DOUBLE_EQ(a->imageInput->strength, 0.25);
    EXPECT_EQ(a->imageInput->imageName, first->imageInput->imageName);
    EXPECT_EQ(back->re_generate.at(1)->modelName, Defaults::ModelName::midjourney);
    EXPECT_FALSE(back->re_generate.at(1)->generatedSize); // only a picture changed afterwards has one

    // Nothing is decoded until a screen asks; sizes are known without decoding.
    EXPECT_FALSE(a->storedImageOutput().isLoaded());
    EXPECT_FALSE(a->imageInput->storedImage().isLoaded());
    const ModelPtr &b = back->re_generate.at(1);
    // The size is known without decoding: a 1024x2048 output gives a 512x1024 preview, the short
    // side brought to 512.
    EXPECT_EQ(b->storedImageOutputPreview().size(), QSize(512, 1024));
    EXPECT_FALSE(b->storedImageOutput().isLoaded());
    // Asking for the picture reads its file; samePicture is used because JPEG storage is lossy.
    EXPECT_TRUE(samePicture(*a->imageOutput(), filledImage(64, 48, Qt::darkBlue)));
    // A 64x48 output gives a 683x512 preview: 48 scales to 512, and 64 scales to 64*512/48 =
    // 682.7, rounded to 683.
    EXPECT_EQ(a->imageOutputPreview()->size(), QSize(683, 512));
    EXPECT_TRUE(samePicture(a->imageInput->image(), filledImage(32, 32, Qt::red)));
    EXPECT_EQ(b->imageOutputPreview()->size(), QSize(512, 1024));
}

TEST_F(HistoryStoreTest, ChangedProjectsFilesAreWrittenOnceNamedAndReusedOnTheNextSave)
{
    auto withInput = projectWithPicture(Qt::darkGreen, true);
    auto without = projectWithPicture(Qt::gray);
    // The second save puts without first and keeps withInput after it, so the file lists without
    // and then withInput.
    store->saveHistory(withInput, {withInput});
    store->saveHistory(without, {without, withInput});

    const ModelPtr &m = withInput->re_generate.at(0);
    const QSet<QString> names{*m->imageInput->imageName, *m->imageOutputName,
                              *m->imageOutputPreviewName};
    // Three distinct names, so input, output and preview never share a file.
    EXPECT_EQ(names.size(), 3);
    for (const QString &name : names)
        EXPECT_TRUE(HistoryCodec::isStoreFileName(name)) << name;
    EXPECT_TRUE(m->imageInput->imageName->endsWith("_input.jpeg"));
    EXPECT_TRUE(m->imageOutputName->endsWith("_output.jpeg"));
    EXPECT_TRUE(m->imageOutputPreviewName->endsWith("_outputPrv.jpeg"));
    // The output and its copy hold the same picture.
    QFile output(imagePath(*m->imageOutputName)), copy(imagePath(*m->imageOutputPreviewName));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(output.readAll(), copy.readAll());

    // A generation without an input picture writes no "input" and no input file.
    const QJsonArray saved = readHistoryFile();
    EXPECT_FALSE(saved.at(0)["models"][0].toObject().contains("input"));
    EXPECT_TRUE(saved.at(1)["models"][0].toObject().contains("input"));
    // Five files: three for withInput (input, output, preview) and two for without.
    EXPECT_EQ(imageFiles().size(), 3 + 2);

    const auto before = *m->imageOutputName;
    // Saving the same project again must neither rename nor add files, because names once given
    // are reused.
    store->saveHistory(withInput, {without, withInput});
    EXPECT_EQ(*m->imageOutputName, before);
    EXPECT_EQ(imageFiles().size(), 5);
}

TEST_F(HistoryStoreTest, APictureReplacedInMemoryIsWrittenAndAnUnchangedOneIsLeftAlone)
{
    auto project = projectWithPicture(Qt::blue);
    store->saveHistory(project, {project});
    const ProjectPtr loaded = makeStore()->loadHistory().at(0);
    const QString outputPath = imagePath(*loaded->re_generate.at(0)->imageOutputName);
    // The modification time shows whether the next save rewrote the file.
    const auto written = QFileInfo(outputPath).lastModified();

    store->saveHistory(loaded, {loaded});
    // An unchanged picture is not written again, so the time stays the same.
    EXPECT_EQ(QFileInfo(outputPath).lastModified(), written);
    EXPECT_TRUE(samePicture(QImage(outputPath), filledImage(64, 48, Qt::blue)));

    // Replacing the picture in memory marks it changed, and the next save writes it under the same
    // name.
    loaded->re_generate.at(0)->setImageOutput(filledImage(64, 48, Qt::white));
    store->saveHistory(loaded, {loaded});
    EXPECT_TRUE(samePicture(QImage(outputPath), filledImage(64, 48, Qt::white)));
}

TEST_F(HistoryStoreTest, OnlyTheFirstSaveAfterOpeningDeletesPicturesThatNoRecordNames)
{
    auto project = projectWithPicture(Qt::blue);
    // An empty optional means the save succeeded.
    ASSERT_EQ(store->saveHistory(project, {project}), std::nullopt);
    // The foreign files must survive every save. The orphans look like the store's own picture
    // names, but no record refers to them.
    const QStringList foreign = {"notes.txt", "legacy-output.png", "not-a-uuid_output.jpeg"};
    const QStringList orphans = {"11111111-2222-4333-8444-555555555555_output.jpeg",
                                 "11111111-2222-4333-8444-555555555555_outputPrv.jpeg.Ab12Cd"};
    for (const QString &name : foreign + orphans)
        ASSERT_TRUE(writeJpeg(imagePath(name), 4, 4));
    // After the cleanup, only the foreign files and the project's output and preview remain; the
    // list is sorted to match imageFiles, which lists by name.
    QStringList expected = foreign + QStringList{*project->currentModel()->imageOutputName,
                                                 *project->currentModel()->imageOutputPreviewName};
    expected.sort();

    // Saves delete only pictures of projects they deleted or replaced.
    ASSERT_EQ(store->saveHistory(nullptr, {project}), std::nullopt);
    // This store already made its first save before the orphans were written, so they stay.
    EXPECT_EQ(imageFiles().size(), expected.size() + orphans.size());
    // Left by a save cut short: the first save after the next opening deletes them.
    auto reopened = makeStore();
    const QList<ProjectPtr> history = reopened->loadHistory();
    // Loading alone deletes nothing.
    EXPECT_EQ(imageFiles().size(), expected.size() + orphans.size());
    // The reopened store's first save removes the orphans and keeps the foreign files.
    ASSERT_EQ(reopened->saveHistory(nullptr, history), std::nullopt);
    EXPECT_EQ(imageFiles(), expected);
}

TEST_F(HistoryStoreTest, DeletingTheLastProjectLeavesAnEmptyListAndNoPictures)
{
    auto project = projectWithPicture(Qt::blue, true);
    store->saveHistory(project, {project});
    // A null project with an empty list deletes everything: the file becomes an empty array and
    // the image folder is emptied.
    store->saveHistory(nullptr, {});
    EXPECT_EQ(readHistoryFile(), QJsonArray());
    EXPECT_TRUE(imageFiles().isEmpty());
}

TEST_F(HistoryStoreTest, GenerationKeysDecodeWithTheirDefaultsAndRules)
{
    // Each case writes one project holding the given generation object and checks the decoded
    // Model.
    struct Case {
        const char *what;
        QJsonObject generation;
        std::function<void(const Model &)> check;
    };
    const Case cases[] = {
        {"no keys", {}, [](const Model &m) {
             EXPECT_EQ(m.prompt, "");
             EXPECT_EQ(m.scale, 7);
             EXPECT_EQ(m.num_inference_steps, 20);
             EXPECT_EQ(m.size, QSizeF(512, 512));
             // Without a seed key, a random seed in 0..1,000,000 is drawn, so only the range is
             // checked.
             EXPECT_GE(m.seed, 0);
             EXPECT_LE(m.seed, 1'000'000);
             EXPECT_EQ(m.modelName, Defaults::ModelName::_default);
             EXPECT_FALSE(m.imageOutput());
             EXPECT_FALSE(m.imageOutputName);
         }},
        {"mistyped keys", {{"scale", "9"}, {"num_inference_steps", 2.5}, {"seed", true},
                           {"width", "wide"}, {"prompt", 3}, {"isSeedRandom", 1},
                           {"generated_size", QJsonObject{{"width", -512}, {"height", 512}}}},
         [](const Model &m) {
             // Mistyped values fall back to defaults instead of being converted: the text "9" does
             // not become 9, and 2.5 is not cut to 2.
             EXPECT_EQ(m.scale, 7);
             EXPECT_EQ(m.num_inference_steps, 20);
             EXPECT_EQ(m.size.width(), 512);
             EXPECT_EQ(m.prompt, "");
             EXPECT_FALSE(m.isSeedRandom);
             // A negative width makes generated_size invalid, so none is set.
             EXPECT_FALSE(m.generatedSize);
         }},
        {"anime", {{"model_name", "anythingv3"}},
         [](const Model &m) { EXPECT_EQ(m.modelName, Defaults::ModelName::anime); }},
        {"not a raw value", {{"model_name", "Anime"}},
         [](const Model &m) { EXPECT_EQ(m.modelName, Defaults::ModelName::_default); }},
        {"theme wins over model_name", {{"model_name", ""}, {"themeIndex", 0}},
         [this](const Model &m) {
             // themeIndex 0 picks the first fixture theme, whose model is anythingv3, and that
             // decides modelName even though model_name is empty.
             EXPECT_EQ(m.theme(), themes.at(0));
             EXPECT_EQ(m.modelName, Defaults::ModelName::anime);
         }},
        {"theme index out of range", {{"model_name", "3dArt"}, {"themeIndex", 2}},
         [](const Model &m) {
             // Only two themes exist, so index 2 finds none and model_name stays in force.
             EXPECT_FALSE(m.theme());
             EXPECT_EQ(m.modelName, Defaults::ModelName::_3dArt);
         }},
        {"negative theme index", {{"themeIndex", -1}}, [](const Model &m) { EXPECT_FALSE(m.theme()); }},
        {"input without a name", {{"input", QJsonObject{}}}, [](const Model &m) {
             // An input object without an image name still creates an input, with strength 0.5 and
             // no picture.
             ASSERT_TRUE(m.imageInput);
             EXPECT_DOUBLE_EQ(m.imageInput->strength, 0.5);
             EXPECT_TRUE(m.imageInput->image().isNull());
             EXPECT_FALSE(m.imageInput->imageName);
         }},
        {"names that leave the folder",
         {{"output", "../../escape_output.jpeg"}, {"input", QJsonObject{{"image", "/etc/passwd"}}}},
         [](const Model &m) {
             // Names that point outside the image folder are dropped on load, for the output and
             // for the input picture alike.
             EXPECT_FALSE(m.imageOutputName);
             EXPECT_FALSE(m.imageInput->imageName);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the file, and the same store loads it again.
        writeHistoryFile(QJsonArray{QJsonObject{{"id", "P"}, {"index", 0},
                                                {"models", QJsonArray{c.generation}}}});
        const QList<ProjectPtr> loaded = store->loadHistory();
        ASSERT_EQ(loaded.size(), 1);
        // A project with one generation is kept even when that generation is all defaults, so
        // at(0) exists.
        c.check(*loaded.at(0)->re_generate.at(0));
    }
}

TEST_F(HistoryStoreTest, ADefaultGenerationGetsNamesOnTheNextSaveAndNoPathLeavesTheFolder)
{
    writeHistoryFile(QJsonArray{QJsonObject{
        {"id", "P"}, {"index", 0},
        {"models", QJsonArray{QJsonObject{{"output", "../escape_output.jpeg"}}}}}});
    const QList<ProjectPtr> loaded = store->loadHistory();
    // Saving gives the nameless generation fresh store names for its output and preview.
    store->saveHistory(loaded.at(0), loaded);
    const QJsonObject saved = readHistoryFile().at(0)["models"][0].toObject();
    EXPECT_TRUE(HistoryCodec::isStoreFileName(saved["output"].toString()));
    EXPECT_TRUE(HistoryCodec::isStoreFileName(saved["outputPrv"].toString()));
    // Nothing appears at the path the dropped name pointed to.
    EXPECT_FALSE(QFile::exists(store->dataDirectory() + "/escape_output.jpeg"));
}

TEST_F(HistoryStoreTest, ProjectsWithoutGenerationsAreDroppedAndMistypedOnesRepaired)
{
    const QJsonArray models{QJsonObject{{"prompt", "kept"}}};
    writeHistoryFile(QJsonArray{
        QJsonObject{{"id", "EMPTY"}, {"index", 0}, {"models", QJsonArray{}}},
        QJsonObject{{"id", "NOMODELS"}, {"index", 0}},
        QJsonObject{{"id", 7}, {"index", "x"}, {"models", models}},
        QJsonObject{{"id", "GOOD"}, {"index", 3}, {"models", models}},
    });
    const QList<ProjectPtr> loaded = store->loadHistory();
    // EMPTY and NOMODELS have no generations and are dropped; the two with models stay in file
    // order.
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded.at(0)->index, 0);
    // The numeric id is replaced by a fresh 36-character one, and the text index "x" falls back to
    // 0.
    EXPECT_EQ(loaded.at(0)->id.size(), 36); // a fresh id
    EXPECT_EQ(loaded.at(0)->currentModel()->prompt, "kept");
    EXPECT_EQ(loaded.at(1)->id, "GOOD");
    EXPECT_EQ(loaded.at(1)->index, 3);
}

TEST_F(HistoryStoreTest, OutputComesFromWhicheverOfItsTwoFilesIsLeft)
{
    // The output and its preview copy share one stem; at first only the output file exists.
    const QString output = "AAAAAAAA-0000-4000-8000-000000000001_output.jpeg";
    const QString copy = "AAAAAAAA-0000-4000-8000-000000000001_outputPrv.jpeg";
    ASSERT_TRUE(writeJpeg(imagePath(output), 16, 16, Qt::white));
    writeHistoryFile(QJsonArray{QJsonObject{
        {"id", "P"}, {"index", 0},
        {"models", QJsonArray{QJsonObject{{"output", output}, {"outputPrv", copy}}}}}});
    auto model = store->loadHistory().at(0)->re_generate.at(0);
    ASSERT_TRUE(model->imageOutput());
    // With only the output file present, the picture comes from it.
    EXPECT_TRUE(samePicture(*model->imageOutput(), filledImage(16, 16, Qt::white)));

    ASSERT_TRUE(writeJpeg(imagePath(copy), 16, 16, Qt::black));
    model = store->loadHistory().at(0)->re_generate.at(0);
    // With both files present, the output comes back as the copy's black.
    EXPECT_TRUE(samePicture(*model->imageOutput(), filledImage(16, 16, Qt::black)));

    QFile::remove(imagePath(output));
    QFile::remove(imagePath(copy));
    // With neither file present, the generation simply has no output picture.
    EXPECT_FALSE(store->loadHistory().at(0)->re_generate.at(0)->imageOutput());
}

TEST_F(HistoryStoreTest, AnUnreadableHistoryIsSetAsideWithItsPicturesAndNeverOverwritten)
{
    // Five unusable contents: an object instead of an array, text that is not JSON, an array with
    // a number in it, an empty file and truncated JSON.
    const QByteArray cases[] = {"{\"id\": \"P\"}", "not json", "[1, {}]", "", "[{\"id\":\"P\""};
    for (const QByteArray &content : cases) {
        SCOPED_TRACE(content.toStdString());
        // SetUp runs again so each case gets a new store; the temporary folder is reused, which is
        // why the set-aside folder is removed at the end.
        SetUp();
        const QString picture = "BBBBBBBB-0000-4000-8000-000000000001_output.jpeg";
        ASSERT_TRUE(writeJpeg(imagePath(picture), 4, 4));
        writeHistoryFile(content);

        // An unreadable file loads as an empty history rather than failing.
        EXPECT_TRUE(store->loadHistory().isEmpty());
        auto project = projectWithPicture(Qt::blue);
        // After this save, the unreadable file and its picture are expected in one folder named
        // "Unreadable history…".
        store->saveHistory(project, {project});

        const QStringList aside = QDir(store->dataDirectory()).entryList({"Unreadable history*"}, QDir::Dirs);
        ASSERT_EQ(aside.size(), 1);
        QDir folder(store->dataDirectory() + "/" + aside.at(0));
        QFile kept(folder.filePath("data.json"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The set-aside data.json holds the exact original bytes.
        EXPECT_EQ(kept.readAll(), content);
        EXPECT_TRUE(folder.exists(picture));
        // The new history holds only the project just saved, so nothing from the unreadable file
        // was merged in.
        EXPECT_EQ(readHistoryFile().size(), 1);
        folder.removeRecursively();
    }
}

TEST_F(HistoryStoreTest, SaveProjectWritesThroughTheSharedStateAndAnnouncesThePosition)
{
    NotificationCenter center;
    QObject owner;
    std::optional<qint64> announced;
    // The observer stores the position carried by the update notification.
    center.addObserver("home.yourarts.update", &owner,
                       [&](const Notification &n) { announced = n.position(); });
    ModelManager manager(store, &center);
    auto older = projectWithPicture(Qt::red);
    auto newer = projectWithPicture(Qt::blue);
    manager.saveProject(older);
    manager.saveProject(newer);
    // waitForSaves blocks until the queued saves are written; the announcement is awaited
    // separately.
    manager.waitForSaves();
    ASSERT_TRUE(waitUntil([&] { return announced.has_value(); }));

    const QList<ProjectPtr> reloaded = makeStore()->loadHistory();
    ASSERT_EQ(reloaded.size(), 2);
    // The project saved last comes first in the file.
    EXPECT_EQ(reloaded.at(0)->id, newer->id);
    EXPECT_EQ(reloaded.at(1)->id, older->id);

    // Removing the first entry deletes newer, leaving one project and its two picture files.
    manager.updateHistory([](QList<ProjectPtr> &history) { history.removeFirst(); });
    manager.waitForSaves();
    EXPECT_EQ(readHistoryFile().size(), 1);
    EXPECT_EQ(imageFiles().size(), 2);
}

TEST_F(HistoryStoreTest, TheFirstProjectsComeFirstAndTheLoadListsTheSameObjects)
{
    ASSERT_TRUE(store->loadHistory().isEmpty()); // opened once before: nothing left to migrate
    QList<ProjectPtr> saved;
    for (const QColor colour : {Qt::red, Qt::green, Qt::blue}) {
        // Prepending mirrors how a save puts a project first, so saved ends in file order: blue,
        // green, red.
        saved.prepend(projectWithPicture(colour));
        ASSERT_EQ(store->saveHistory(saved.first(), saved), std::nullopt);
    }

    // Through the shared state: the first projects are there before the whole history, which
    // then lists them as the very objects the first screen shows.
    NotificationCenter center;
    ModelManager manager(makeStore(), &center);
    QList<ProjectPtr> shownFirst;
    QObject::connect(&manager, &ModelManager::firstProjectsLoaded, &manager, [&] {
        if (shownFirst.isEmpty())
            shownFirst = manager.firstProjects();
    });
    // The background load emits firstProjectsLoaded with an early batch; only the first batch seen
    // is kept.
    manager.loadHistoryInBackground();
    ASSERT_TRUE(waitUntil([&] { return manager.isHistoryLoaded() && !shownFirst.isEmpty(); }));
    const QList<ProjectPtr> history = manager.history();
    ASSERT_EQ(history.size(), 3);
    ASSERT_EQ(shownFirst.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // These are the same pointers, not equal copies: the full history reuses the objects
        // decoded for the first screen.
        EXPECT_EQ(history.at(i), shownFirst.at(i));
        EXPECT_EQ(history.at(i)->id, saved.at(i)->id);
    }

    // A first project whose record changed before the load is decoded again from the file.
    const auto reader = makeStore();
    // This store decodes the first two projects, then the file changes under it before the full
    // load.
    const QList<ProjectPtr> first = reader->loadFirstProjects(2);
    ASSERT_EQ(first.size(), 2);
    QJsonArray records = readHistoryFile();
    QJsonObject changed = records.at(0).toObject();
    changed.insert("index", 0);
    QJsonArray models = changed.value("models").toArray();
    QJsonObject generation = models.at(0).toObject();
    generation.insert("prompt", "changed elsewhere");
    models.replace(0, generation);
    changed.insert("models", models);
    records.replace(0, changed);
    writeHistoryFile(records);
    const QList<ProjectPtr> loaded = reader->loadHistory();
    ASSERT_EQ(loaded.size(), 3);
    // The changed record is decoded again into a new object, while the untouched second record
    // keeps its earlier object.
    EXPECT_NE(loaded.at(0), first.at(0));
    EXPECT_EQ(loaded.at(0)->currentModel()->prompt, "changed elsewhere");
    EXPECT_EQ(loaded.at(1), first.at(1));

    // Projects of earlier versions still to be migrated come before the file's: none first.
    preferences->setValue(PreferenceKeys::isGetPreviousVerData, false);
    EXPECT_TRUE(makeStore()->loadFirstProjects(2).isEmpty());
}

TEST_F(HistoryStoreTest, ASavedPictureIsReadFromItsFileAfterwardsUnlessItChangedMeanwhile)
{
    NotificationCenter center;
    ModelManager manager(store, &center);
    auto saved = projectWithPicture(Qt::red);
    auto changed = projectWithPicture(Qt::green);
    manager.saveProject(saved);
    manager.saveProject(changed);
    // The edit comes after the save was queued and before it finished, so the save must not tie
    // this generation to the file it writes.
    changed->currentModel()->setImageOutput(filledImage(64, 48, Qt::yellow)); // an edit since
    manager.waitForSaves();

    const ModelPtr model = saved->currentModel();
    // The file path is filled in after the save, so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return !model->storedImageOutput().filePath().isEmpty(); }));
    EXPECT_TRUE(model->storedImageOutput().filePath().endsWith(*model->imageOutputName));
    EXPECT_FALSE(model->storedImageOutput().isLoaded()) << "read only when it is needed";
    const QColor read = model->imageOutput()->pixelColor(10, 10);
    // Red is read back through JPEG loss, so the check is a high red and a low green channel
    // rather than exact values.
    EXPECT_GT(read.red(), 240);
    EXPECT_LT(read.green(), 20);
    // The preview of a file-backed picture has the same size as one computed from 64x48.
    EXPECT_EQ(model->imageOutputPreview()->size(), Model::previewSize(QSize(64, 48)));

    // The edited generation gets no file path, so its in-memory yellow is not replaced by what was
    // written.
    EXPECT_TRUE(changed->currentModel()->storedImageOutput().filePath().isEmpty());
    EXPECT_EQ(changed->currentModel()->imageOutput()->pixelColor(10, 10), QColor(Qt::yellow));
}

TEST_F(HistoryStoreTest, ARecordThatCannotBeReadIsWrittenBackUnchangedWithItsPictures)
{
    const QString picture = "CCCCCCCC-0000-4000-8000-000000000001_output.jpeg";
    ASSERT_TRUE(writeJpeg(imagePath(picture), 8, 8));
    // models is an object rather than an array, so this record cannot be decoded.
    const QJsonObject unreadable{{"id", "ODD"}, {"index", 0},
                                 {"models", QJsonObject{{"output", picture}}}};
    // A record with no generations is dropped from the load but, as checked below, kept in the
    // file.
    const QJsonObject empty{{"id", "EMPTY"}, {"index", 0}, {"models", QJsonArray{}}};
    writeHistoryFile(QJsonArray{unreadable, QJsonObject{{"id", "GOOD"}, {"index", 0},
                                                        {"models", QJsonArray{QJsonObject{}}}},
                                empty});
    QList<ProjectPtr> history = store->loadHistory();
    // Only GOOD, with one default generation, is loaded.
    ASSERT_EQ(history.size(), 1);

    auto added = projectWithPicture(Qt::blue);
    history.prepend(added);
    ASSERT_EQ(store->saveHistory(added, history), std::nullopt);
    // The list is now [added, GOOD], so removing the last entry deletes GOOD.
    history.removeLast(); // "GOOD" deleted
    ASSERT_EQ(store->saveHistory(nullptr, history), std::nullopt);

    const QJsonArray saved = readHistoryFile();
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved.at(0)["id"].toString(), added->id);
    // Records the store could not use are written back exactly as read, after the loaded projects.
    EXPECT_EQ(saved.at(1).toObject(), unreadable);
    EXPECT_EQ(saved.at(2).toObject(), empty);
    // The picture named only by the unreadable record is not deleted.
    EXPECT_TRUE(QFile::exists(imagePath(picture)));
    EXPECT_TRUE(makeStore()->loadHistory().size() == 1 && QFile::exists(imagePath(picture)));
}

TEST_F(HistoryStoreTest, RecordsWithOddlyWrittenPictureNamesKeepTheirFilesThroughEverySave)
{
    const QString output = "DDDDDDDD-0000-4000-8000-000000000001_output.jpeg";
    const QString copy = "DDDDDDDD-0000-4000-8000-000000000001_outputPrv.jpeg";
    // The generations serialized to JSON text, used as the value of models instead of an array.
    const QString models = QString::fromUtf8(
        QJsonDocument(QJsonArray{QJsonObject{{"output", output}, {"outputPrv", copy}}}).toJson());
    const struct Case {
        const char *what;
        QJsonObject record;
    } cases[] = {
        {"models as a text", {{"id", "TEXT"}, {"index", 0}, {"models", models}}},
        {"names with a space and a folder",
         {{"id", "NAMES"}, {"index", 0},
          {"models", QJsonArray{QJsonObject{{"output", " " + output}, {"outputPrv", "images/" + copy}}}}}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(writeJpeg(imagePath(output), 8, 8) && writeJpeg(imagePath(copy), 8, 8));
        writeHistoryFile(QJsonArray{c.record});
        // A new store for each case, so each save below includes a store's first save after
        // opening, the one that also removes unnamed pictures.
        store = makeStore();
        QList<ProjectPtr> history = store->loadHistory();
        auto added = projectWithPicture(Qt::blue);
        history.prepend(added);
        ASSERT_EQ(store->saveHistory(added, history), std::nullopt) << c.what;
        history.removeFirst();
        ASSERT_EQ(store->saveHistory(nullptr, history), std::nullopt) << c.what;
        // The odd record comes back unchanged as the last entry, and both files it names survive.
        EXPECT_EQ(readHistoryFile().last().toObject(), c.record) << c.what;
        EXPECT_TRUE(QFile::exists(imagePath(output)) && QFile::exists(imagePath(copy))) << c.what;
    }
}

// Two stores on one folder stand for two processes: each writes what it changed merged with
// what the other wrote, and deletes only pictures of projects it deleted.
TEST_F(HistoryStoreTest, StoresSharingAFolderMergeByIdAndDeleteOnlyTheirOwnDeletions)
{
    auto shared = projectWithPicture(Qt::gray);
    ASSERT_EQ(store->saveHistory(shared, {shared}), std::nullopt);
    auto first = makeStore();
    auto second = makeStore();
    // Both stores load the same one-project history before either one saves.
    QList<ProjectPtr> one = first->loadHistory(), two = second->loadHistory();

    auto fromOne = projectWithPicture(Qt::blue);
    one.prepend(fromOne);
    ASSERT_EQ(first->saveHistory(fromOne, one), std::nullopt);
    auto fromTwo = projectWithPicture(Qt::red, true);
    two.prepend(fromTwo);
    // This save merges by id with what first wrote, so fromOne is kept even though two never held
    // it.
    ASSERT_EQ(second->saveHistory(fromTwo, two), std::nullopt);

    QStringList ids;
    for (const QJsonValue &project : readHistoryFile())
        ids << project["id"].toString();
    EXPECT_EQ(ids, (QStringList{fromTwo->id, fromOne->id, shared->id}));
    // Seven files: two for shared, two for fromOne, and three for fromTwo, which has an input.
    EXPECT_EQ(imageFiles().size(), 2 + 2 + 3);

    // The first deletes its own project; the second's stays with its pictures.
    one.removeFirst();
    // first deletes fromOne; only its two pictures go, because fromTwo was never in first's list.
    ASSERT_EQ(first->saveHistory(nullptr, one), std::nullopt);
    const QList<ProjectPtr> reloaded = makeStore()->loadHistory();
    ASSERT_EQ(reloaded.size(), 2);
    EXPECT_EQ(reloaded.at(0)->id, fromTwo->id);
    EXPECT_TRUE(samePicture(*reloaded.at(0)->currentModel()->imageOutput(), filledImage(64, 48, Qt::red)));
    EXPECT_EQ(imageFiles().size(), 2 + 3);

    // A project the other deleted is not brought back by a later save of this one.
    two.removeLast();
    ASSERT_EQ(second->saveHistory(nullptr, two), std::nullopt);
    auto again = projectWithPicture(Qt::green);
    one.prepend(again);
    // one still lists shared, but second deleted it, so this save must not write it back.
    ASSERT_EQ(first->saveHistory(again, one), std::nullopt);
    ids.clear();
    for (const QJsonValue &project : readHistoryFile())
        ids << project["id"].toString();
    EXPECT_EQ(ids, (QStringList{again->id, fromTwo->id}));
}


// The save worker writes projects (naming their pictures) while the main thread reads the
// records it shows and deletes projects: the run under ThreadSanitizer must stay silent, no
// update may be lost, and the file ends up naming exactly the projects kept.
TEST_F(HistoryStoreTest, SavesOnTheWorkerWhileTheMainThreadReadsAndDeletes)
{
    NotificationCenter center;
    ModelManager manager(store, &center);
    // Each round adds two projects and deletes one, so 40 rounds leave 40 projects and 80
    // pictures.
    constexpr int rounds = 40;
    QStringList kept;
    QSet<QString> doomedIds;
    const auto removeDoomed = [&](QList<ProjectPtr> &history) {
        // Removal goes by id, so a doomed project is dropped whether or not the worker has added
        // it yet.
        history.removeIf([&](const ProjectPtr &p) { return doomedIds.contains(p->id); });
    };
    for (int round = 0; round < rounds; ++round) {
        auto doomed = projectWithPicture(Qt::red);
        auto keep = projectWithPicture(Qt::blue);
        kept << keep->id;
        doomedIds << doomed->id;
        manager.saveProject(doomed);
        manager.saveProject(keep);
        // What a screen reads while the worker writes: the names and pictures of its records.
        for (const ProjectPtr &project : manager.history()) {
            const ModelPtr model = project->currentModel();
            // Every listed project already has an output name, even while the worker may still be
            // writing.
            ASSERT_TRUE(model->imageOutputName.has_value());
            EXPECT_TRUE(model->imageOutput().has_value());
        }
        manager.updateHistory(removeDoomed);
    }
    // A deletion can come before the worker added the project: delete the late ones too.
    manager.waitForSaves();
    manager.updateHistory(removeDoomed);
    EXPECT_EQ(manager.waitForSaves(), std::nullopt);
    QStringList written;
    for (const QJsonValue &project : readHistoryFile())
        written << project["id"].toString();
    // Each save puts its project first, so the file lists the kept ids newest first.
    std::reverse(kept.begin(), kept.end());
    EXPECT_EQ(written, kept);
    // Two pictures per kept project: output and preview.
    EXPECT_EQ(imageFiles().size(), 2 * rounds);
}
