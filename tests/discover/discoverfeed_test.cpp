/*
 * Checks how Discover turns the catalogue's sample entries into model records. The fixture writes
 * a JSON catalogue with sixteen theme rows and the image files it names into a temporary
 * directory. It then points Discover's static sample source at that catalogue. loadSamples fills
 * imageDatas and hands the same list to an optional callback. The source is a global setting, so
 * each test resets it when done. Otherwise a later test would call a lambda that refers to a
 * destroyed catalogue.
 */
#include "catalogue.h"
#include "discover.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A catalogue with one plain sample (a 300 x 200 picture) and one bonus sample on theme row 0,
// seed 42 and prompt strength 9.
class DiscoverFeedTest : public ::testing::Test {
protected:
    // Each theme array needs 16 rows. Only the model name row 0 is filled ("3dArt"); the other
    // rows get a numbered prompt with a {text} placeholder.
    void SetUp() override
    {
        QJsonObject object;
        for (const char *key : {"themes", "themesPrompt", "themesNegativePrompt", "themesModelName",
                                "themesCFGScale"}) {
            QJsonArray rows;
            for (int r = 0; r < 16; ++r)
                rows.append(QString(key) == "themesModelName" ? (r == 0 ? "3dArt" : "")
                                                               : QStringLiteral("%1 {text}").arg(r));
            object[key] = rows;
        }
        // This replaces the numbered strings written into themesCFGScale just above, so every
        // theme gets scale 11.
        object["themesCFGScale"] = QJsonArray::fromStringList(QStringList(16, "11"));
        object["discoverImages"] = QJsonArray{"Plain"};
        object["discoverKeywords"] = QJsonArray{"a plain sample"};
        object["bonusDiscoverImages"] = QJsonArray{"Bonus"};
        object["bonusDiscoverKeywords"] = QJsonArray{"a bonus sample"};
        object["bonusDiscoverThemes"] = QJsonArray{"0"};
        object["bonusDiscoverSeeds"] = QJsonArray{"42"};
        object["bonusDiscoverScales"] = QJsonArray{"9"};
        // One file per theme row, named Theme 1.jpg to Theme 16.jpg; their content does not
        // matter.
        for (int n = 1; n <= 16; ++n)
            QImage(4, 4, QImage::Format_RGB32).save(dir.filePath(QStringLiteral("Theme %1.jpg").arg(n)));
        QImage plain(300, 200, QImage::Format_RGB32);
        plain.fill(Qt::blue);
        plain.save(dir.filePath("Plain.jpg"));
        QImage(256, 384, QImage::Format_RGB32).save(dir.filePath("Bonus.jpg"));
        // The catalogue resolves image names against dir, so the files must exist first. An empty
        // problems() list shows that every entry was found.
        catalogue = std::make_unique<Catalogue>(QJsonDocument(object).toJson(), dir.path());
        ASSERT_EQ(catalogue->problems(), QStringList());
        Discover::setSampleSource([this] { return catalogue->discoverSamples(); });
    }
    // Clears the source, whose lambda holds this fixture's pointer.
    void TearDown() override { Discover::setSampleSource({}); }

    QTemporaryDir dir;
    std::unique_ptr<Catalogue> catalogue;
};
} // namespace

// The plain sample gets fixed defaults: scale 7, 20 steps, no negative prompt, no theme, and a
// seed within 0 to 1,000,000. Its 300 x 200 picture is previewed at 768 wide: 768 / 300 × 200 =
// 512.
TEST_F(DiscoverFeedTest, BuildsOneRecordPerSamplePlainFirst)
{
    Discover feed;
    QList<ModelPtr> delivered;
    feed.loadSamples([&](const QList<ModelPtr> &models) { delivered = models; });
    ASSERT_EQ(feed.imageDatas.size(), 2);
    EXPECT_EQ(delivered, feed.imageDatas);

    const ModelPtr &plain = feed.imageDatas.at(0);
    EXPECT_EQ(plain->prompt, "a plain sample");
    EXPECT_EQ(plain->size, QSizeF(300, 200));
    EXPECT_EQ(plain->scale, 7);
    EXPECT_FALSE(plain->theme());
    EXPECT_EQ(plain->modelName, Defaults::ModelName::_default);
    EXPECT_GE(plain->seed, 0);
    EXPECT_LE(plain->seed, 1'000'000);
    EXPECT_EQ(plain->imageOutput()->size(), QSize(300, 200));
    EXPECT_EQ(plain->imageOutputPreview()->size(), QSize(768, 512));
    EXPECT_EQ(plain->negative_prompt, "");
    EXPECT_EQ(plain->num_inference_steps, 20);
    EXPECT_FALSE(plain->isSeedRandom || plain->imageInput || plain->imageOutputName);

    // The bonus sample takes theme row 0 and that row's model name. Its own scale 9 wins over the
    // theme's 11, and its size comes from its 256 x 384 picture.
    const ModelPtr &bonus = feed.imageDatas.at(1);
    ASSERT_TRUE(bonus->theme());
    EXPECT_EQ(*bonus->theme(), *catalogue->themeFromRow(0));
    EXPECT_EQ(bonus->modelName, Defaults::ModelName::_3dArt);
    EXPECT_EQ(bonus->seed, 42);
    EXPECT_EQ(bonus->scale, 9);
    EXPECT_EQ(bonus->size, QSizeF(256, 384));
}

// Every load creates fresh records, so the ids change even though the source is the same.
TEST_F(DiscoverFeedTest, ReloadingReplacesTheListWithNewRecords)
{
    Discover feed;
    feed.loadSamples();
    const QList<ModelPtr> first = feed.imageDatas;
    feed.loadSamples();
    ASSERT_EQ(feed.imageDatas.size(), first.size());
    for (qsizetype i = 0; i < first.size(); ++i)
        EXPECT_NE(feed.imageDatas.at(i)->id, first.at(i)->id);
}

// Even with no samples, the callback runs; completed becomes true only if it is called with an
// empty list.
TEST(DiscoverFeed, AnEmptyCatalogueGivesAnEmptyFeedAndStillCompletes)
{
    const Catalogue empty("{}", "");
    Discover::setSampleSource([&] { return empty.discoverSamples(); });
    Discover feed;
    bool completed = false;
    feed.loadSamples([&](const QList<ModelPtr> &models) { completed = models.isEmpty(); });
    EXPECT_TRUE(completed);
    // Reset while empty is still alive, since the lambda captures it by reference.
    Discover::setSampleSource({});
}
