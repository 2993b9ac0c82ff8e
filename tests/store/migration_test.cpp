/*
 * Checks how loadHistory turns the legacy history, a list of record maps stored in the preferences
 * under historyData, into projects. The move runs once, guarded by the isGetPreviousVerData flag,
 * which is set even when there is nothing to move. Records missing a seed or holding strength as
 * text are dropped. Each other record becomes its own project, placed ahead of the history file's
 * projects, with its pictures given stored names at once so later pruning keeps them. Data of the
 * wrong shape moves nothing, and the preferences store's round trip of typed values is checked
 * last.
 */
#include "historystorefixture.h"
#include "preferencekeys.h"

#include <QVariantMap>

namespace {
// Builds one legacy record. Width and height are doubles, and the input picture defaults to
// in.png.
QVariantMap legacyRecord(const QString &id, const QString &output, const QString &input = "in.png")
{
    return {{"id", id}, {"inputImage", input}, {"outputImage", output},
            {"prompt", "prompt " + id}, {"strength", 0.75}, {"scale", 8},
            {"num_inference_steps", 30}, {"seed", 1234}, {"width", 512.0}, {"height", 512.0}};
}
} // namespace

TEST_F(HistoryStoreTest, NoLegacyHistoryMigratesNothingAndSetsTheFlag)
{
    // With nothing to migrate the result is empty, yet the flag is still set.
    EXPECT_TRUE(store->migrateLegacyHistory().isEmpty());
    EXPECT_TRUE(store->loadHistory().isEmpty());
    EXPECT_TRUE(preferences->flag(PreferenceKeys::isGetPreviousVerData));
}

TEST_F(HistoryStoreTest, WellFormedLegacyRecordsBecomeProjectsAheadOfTheHistoryFile)
{
    ASSERT_TRUE(writeJpeg(imagePath("out-a.jpg"), 768, 512, Qt::blue));
    ASSERT_TRUE(writeJpeg(imagePath("in.png"), 40, 40, Qt::red));
    // B without a seed and D with a text strength are left out. C is kept although neither of its
    // pictures exists.
    QVariantMap noSeed = legacyRecord("B", "out-b.jpg");
    noSeed.remove("seed");
    QVariantMap textStrength = legacyRecord("D", "out-d.jpg");
    textStrength["strength"] = "0.5";
    preferences->setValue(PreferenceKeys::historyData,
                          QVariantList{legacyRecord("A", "out-a.jpg"), noSeed,
                                       legacyRecord("C", "missing.jpg", "missing.png"),
                                       textStrength});
    writeHistoryFile(QJsonArray{QJsonObject{{"id", "FILE"}, {"index", 0},
                                            {"models", QJsonArray{QJsonObject{}}}}});

    const QList<ProjectPtr> loaded = store->loadHistory();
    // A and C migrated, B and D dropped, plus FILE from the history file: three.
    ASSERT_EQ(loaded.size(), 3);
    EXPECT_EQ(loaded.at(2)->id, "FILE");
    const ModelPtr a = loaded.at(0)->re_generate.at(0);
    const ModelPtr c = loaded.at(1)->re_generate.at(0);
    EXPECT_EQ(a->id, "A");
    EXPECT_EQ(c->id, "C");
    EXPECT_EQ(a->prompt, "prompt A");
    EXPECT_EQ(a->scale, 8);
    EXPECT_EQ(a->num_inference_steps, 30);
    EXPECT_EQ(a->seed, 1234);
    // The record says 512 by 512, but out-a.jpg is 768 by 512. C has no picture, so it keeps the
    // record's 512 by 512.
    EXPECT_EQ(a->size, QSizeF(768, 512)); // the output picture's size wins
    ASSERT_TRUE(a->imageInput);
    EXPECT_DOUBLE_EQ(a->imageInput->strength, 0.75);
    EXPECT_EQ(a->imageInput->image().size(), QSize(40, 40));
    EXPECT_EQ(c->size, QSizeF(512, 512));
    // A missing input picture leaves no imageInput at all rather than an empty one.
    EXPECT_FALSE(c->imageInput);
    EXPECT_FALSE(c->imageOutput());
    // Each record becomes its own project at index 0, with an id of its own.
    EXPECT_EQ(loaded.at(0)->index, 0);
    EXPECT_NE(loaded.at(0)->id, loaded.at(1)->id);
    EXPECT_TRUE(preferences->flag(PreferenceKeys::isGetPreviousVerData));
}

TEST_F(HistoryStoreTest, MigratedPicturesGetFilesAtOnceAndSurviveLaterSavesAndRestarts)
{
    ASSERT_TRUE(writeJpeg(imagePath("out-a.jpg"), 64, 64, Qt::blue));
    ASSERT_TRUE(writeJpeg(imagePath("in.png"), 40, 40, Qt::red));
    preferences->setValue(PreferenceKeys::historyData, QVariantList{legacyRecord("A", "out-a.jpg")});
    const QList<ProjectPtr> loaded = store->loadHistory();
    ASSERT_EQ(loaded.size(), 1);
    const ModelPtr migrated = loaded.at(0)->re_generate.at(0);
    // Migration gives the output, its preview and the input stored names straight away.
    ASSERT_TRUE(migrated->imageOutputName && migrated->imageOutputPreviewName &&
                migrated->imageInput->imageName);
    EXPECT_EQ(readHistoryFile().size(), 1); // written without waiting for a save

    // A save of another project prunes; the migrated pictures stay, and so do the legacy files.
    auto other = projectWithPicture(Qt::gray);
    // Only other is new here. Pruning keeps files named by any listed project, so the migrated
    // pictures stay, and the legacy picture they came from is left in place.
    store->saveHistory(other, {other, loaded.at(0)});
    EXPECT_TRUE(QFile::exists(imagePath(*migrated->imageOutputName)));
    EXPECT_TRUE(QFile::exists(imagePath("out-a.jpg")));

    // The next launch migrates nothing again, though the legacy list is still there.
    const QList<ProjectPtr> relaunched = makeStore()->loadHistory();
    ASSERT_EQ(relaunched.size(), 2);
    EXPECT_TRUE(preferences->value(PreferenceKeys::historyData).isValid());
    const ModelPtr back = relaunched.at(1)->re_generate.at(0);
    EXPECT_EQ(back->prompt, "prompt A");
    EXPECT_TRUE(samePicture(*back->imageOutput(), filledImage(64, 64, Qt::blue)));
    EXPECT_EQ(back->imageInput->image().size(), QSize(40, 40));
}

TEST_F(HistoryStoreTest, LegacyDataThatIsNotAListOfObjectsMigratesNothing)
{
    // A string, a list whose items are not maps, and a lone map outside a list.
    const QVariant cases[] = {QVariant("text"), QVariant(QVariantList{1, 2}),
                              QVariant(QVariantMap{{"id", "A"}})};
    for (const QVariant &data : cases) {
        // Clearing the flag first makes every case attempt the migration. Otherwise the flag set
        // by the first case would skip the rest.
        preferences->remove(PreferenceKeys::isGetPreviousVerData);
        preferences->setValue(PreferenceKeys::historyData, data);
        EXPECT_TRUE(store->loadHistory().isEmpty());
        EXPECT_TRUE(preferences->flag(PreferenceKeys::isGetPreviousVerData));
    }
}

TEST(PreferencesStore, KeepsTypedValuesAndListsOfObjectsAcrossInstances)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    {
        // Scoped so this store is synced and destroyed before a second one reads the same file.
        SettingsPreferencesStore store(path);
        store.setValue("didOnboard", true);
        store.setValue("count", 3);
        store.setValue("historyData", QVariantList{QVariantMap{{"id", "A"}, {"strength", 0.5},
                                                               {"scale", 7}}});
        store.sync();
    }
    SettingsPreferencesStore store(path);
    EXPECT_TRUE(store.flag("didOnboard"));
    EXPECT_FALSE(store.flag("didRate"));
    // A missing key gives the default passed to flag, or false when none is passed.
    EXPECT_TRUE(store.flag("didRate", true));
    EXPECT_FALSE(store.value("missing").isValid());
    const QVariant records = store.value("historyData");
    ASSERT_EQ(records.typeId(), QMetaType::QVariantList);
    const QVariantMap record = records.toList().at(0).toMap();
    EXPECT_EQ(record["id"].typeId(), QMetaType::QString);
    EXPECT_EQ(record["strength"].toDouble(), 0.5);
    EXPECT_EQ(record["scale"].toLongLong(), 7);
    store.remove("didOnboard");
    EXPECT_FALSE(store.value("didOnboard").isValid());
}
