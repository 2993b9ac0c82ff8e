/*
 * Tests how a Catalogue turns a JSON content document and a picture folder into typed lists
 * (questions and answers, ideas, keywords, styles, themes, discover and onboarding samples) plus a
 * list of problem messages. The fixture builds a sound JSON object and writes a small JPEG for
 * every picture the object names. Each test edits the object or deletes pictures, then calls
 * load(), which builds a fresh Catalogue from the object as it stands, so every edit must come
 * before load. The cases cover derived lists, theme display order, scale parsing, error reports,
 * one-time building under two threads and the shipped asset file.
 */
#include "catalogue.h"
#include "storetestsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {
// Lets fixture keys be written as brace lists of strings instead of hand-built JSON arrays.
QJsonArray texts(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// Builds "stem 1" up to "stem count", so numbered("Theme", 2) gives {"Theme 1", "Theme 2"}. A
// count of 0 or less gives an empty list. SetUp uses it for the sixteen theme picture names.
QStringList numbered(const QString &stem, int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(QStringLiteral("%1 %2").arg(stem).arg(i));
    return list;
}

// A small sound catalogue: theme row r is named "T<r>" with prompt "p<r> {text}" and scale r,
// every picture it names exists (8 x 8 JPEGs).
class CatalogueTest : public ::testing::Test {
protected:
    // Sixteen theme rows are built because the ordering test and the "themes need 16" rule both
    // expect exactly that many.
    void SetUp() override
    {
        QStringList names, prompts, negatives, models, scales;
        for (int r = 0; r < 16; ++r) {
            names << QStringLiteral("T%1").arg(r);
            prompts << QStringLiteral("p%1 {text}").arg(r);
            negatives << QStringLiteral("n%1 {text}").arg(r);
            // Only row 0 names a model, so the ordering test can pick it out as theme number 1,
            // shown fifth.
            models << (r == 0 ? "anythingv3" : "");
            // Each row's scale equals its row index, so a theme's cfgScale shows which row it came
            // from.
            scales << QString::number(r);
        }
        // Bonus entry 0 points at theme row 0 with seed 42 and scale 9. Entry 1 has an empty theme
        // and seed and the non-numeric scale "x". The discover test relies on both entries.
        object = {
            {"FAQsQuestion", texts({"q1", "q2"})}, {"FAQsAnswer", texts({"a1", "a2"})},
            {"GuidesQuestion", texts({"g"})}, {"GuidesAnswer", texts({"h"})},
            {"inspires", texts({"i1", "i2"})}, {"miniInspires", texts({"m"})},
            {"keywords", texts({"k"})}, {"styles", texts({"Cubism"})},
            {"artists", texts({"Claude Monet"})},
            {"themes", texts(names)}, {"themesPrompt", texts(prompts)},
            {"themesNegativePrompt", texts(negatives)}, {"themesModelName", texts(models)},
            {"themesCFGScale", texts(scales)},
            {"discoverImages", texts({"D1", "D2"})}, {"discoverKeywords", texts({"d1", "d2"})},
            {"bonusDiscoverImages", texts({"B1", "B2"})},
            {"bonusDiscoverKeywords", texts({"b1", "b2"})},
            {"bonusDiscoverThemes", texts({"0", ""})},
            {"bonusDiscoverSeeds", texts({"42", ""})},
            {"bonusDiscoverScales", texts({"9", "x"})},
            {"onBoardingImages", texts({"O1"})}, {"onBoardingKeywords", texts({"o1"})},
        };
        // One picture is written for every name the object refers to: the sixteen themes, the
        // style, the artist, and the discover, bonus and onboarding images. The broken-rules cases
        // delete one of these to provoke a "missing" problem.
        for (const QString &name : numbered("Theme", 16) +
                                       QStringList{"Cubism", "Claude Monet", "D1", "D2", "B1", "B2", "O1"})
            ASSERT_TRUE(writeJpeg(dir.filePath(name + ".jpg"), 8, 8));
    }

    // The current object is serialised on every call, so a test can change `object` and call load
    // again to get an independent catalogue. dir.path() is the folder the pictures are looked up
    // in.
    std::unique_ptr<Catalogue> load() const
    {
        return std::make_unique<Catalogue>(QJsonDocument(object).toJson(), dir.path());
    }

    QTemporaryDir dir;
    QJsonObject object;
};
} // namespace

TEST_F(CatalogueTest, DerivesEveryListFromASoundCatalogue)
{
    const auto catalogue = load();
    // An empty problems list is what marks the fixture as sound.
    EXPECT_EQ(catalogue->problems(), QStringList());
    ASSERT_EQ(catalogue->faqs().size(), 2);
    EXPECT_EQ(catalogue->faqs().at(1).answer, "a2");
    EXPECT_EQ(catalogue->guides().at(0).question, "g");
    EXPECT_EQ(catalogue->inspires(), QStringList({"i1", "i2"}));
    EXPECT_EQ(catalogue->keywords(), QStringList({"k"}));
    ASSERT_EQ(catalogue->styles().size(), 1);
    EXPECT_EQ(catalogue->styles().at(0).name, "Cubism");
    // The size shows the picture was loaded from the 8 x 8 JPEG written in SetUp.
    EXPECT_EQ(catalogue->styles().at(0).picture.size(), QSize(8, 8));
    ASSERT_EQ(catalogue->onboardingSamples().size(), 1);
    EXPECT_EQ(catalogue->onboardingSamples().at(0).prompt, "o1");
}

TEST_F(CatalogueTest, ThemesFollowTheDisplayOrderOfThemeNumbers)
{
    const auto catalogue = load();
    const QList<Constants::ThemePtr> &themes = catalogue->themes();
    // Theme number N is row N-1 of the fixture, named "T<row>" with a scale of <row>.
    const int numbers[16] = {2, 9, 8, 10, 1, 11, 3, 12, 4, 13, 5, 14, 6, 15, 7, 16};
    ASSERT_EQ(themes.size(), 16);
    for (int i = 0; i < 16; ++i) {
        const int row = numbers[i] - 1;
        EXPECT_EQ(themes.at(i)->name, QStringLiteral("T%1").arg(row));
        // This holds because SetUp gives each row a scale equal to its index.
        EXPECT_EQ(themes.at(i)->cfgScale, row);
    }
    EXPECT_EQ(themes.at(0)->name, "T1"); // theme number 2 comes first
    EXPECT_EQ(themes.at(4)->name, "T0"); // theme number 1 is fifth
    EXPECT_EQ(themes.at(4)->modelName, "anythingv3");
    EXPECT_EQ(themes.at(4)->image.size(), QSize(8, 8));
}

TEST_F(CatalogueTest, PromptStrengthTextsParseAsBaseTenIntegersOrGiveSeven)
{
    struct Case {
        QString text;
        qint64 scale;
    };
    // Only plain base-ten digits with an optional sign parse. Leading spaces, inner spaces, a
    // decimal point, a hex prefix, letters and empty text all give 7.
    const Case cases[] = {{"12", 12}, {"+3", 3}, {"-2", -2}, {"", 7}, {"abc", 7},
                          {"1 2", 7}, {" 5", 7}, {"5.0", 7}, {"0x10", 7}};
    for (const Case &c : cases) {
        // The array is read back from the object on each pass, so each case overwrites the text
        // the previous case left in row 1.
        QJsonArray scales = object["themesCFGScale"].toArray();
        scales[1] = c.text; // row 1 is the first theme shown
        object["themesCFGScale"] = scales;
        // A fresh catalogue is built for each case, and position 0 is theme number 2, which is row
        // 1.
        EXPECT_EQ(load()->themes().at(0)->cfgScale, c.scale) << c.text;
    }
}

TEST_F(CatalogueTest, DiscoverSamplesListPlainBeforeBonusWithTheirThemesSeedsAndScales)
{
    const auto catalogue = load();
    const QList<DiscoverSample> &samples = catalogue->discoverSamples();
    // Two plain discover entries followed by two bonus ones make four.
    ASSERT_EQ(samples.size(), 4);
    EXPECT_EQ(samples.at(0).prompt, "d1");
    EXPECT_EQ(samples.at(1).prompt, "d2");
    // Plain samples carry no theme, seed or scale.
    EXPECT_FALSE(samples.at(0).theme || samples.at(0).seed || samples.at(0).scale);
    EXPECT_EQ(samples.at(0).picture.size(), QSize(8, 8));

    const DiscoverSample &first = samples.at(2);
    EXPECT_EQ(first.prompt, "b1");
    ASSERT_TRUE(first.theme);
    // Bonus theme text "0" means row 0, which is theme number 1 and is shown fifth, hence at(4).
    EXPECT_EQ(*first.theme, *catalogue->themes().at(4)); // row 0 is the fifth theme
    EXPECT_EQ(first.seed, 42);
    EXPECT_EQ(first.scale, 9);

    const DiscoverSample &second = samples.at(3);
    // Entry 1's empty theme and seed texts give no value rather than 0.
    EXPECT_FALSE(second.theme);
    EXPECT_FALSE(second.seed);
    EXPECT_FALSE(second.scale); // "x" is not an integer
}

TEST_F(CatalogueTest, MissingKeysReadAsEmptyAndAnyNonTextEmptiesEverything)
{
    // An absent key reads as an empty list and is not reported as a problem.
    object.remove("miniInspires");
    EXPECT_TRUE(load()->miniInspires().isEmpty());
    EXPECT_EQ(load()->problems(), QStringList());

    QJsonArray keywords = object["keywords"].toArray();
    // A single number in a text array empties every list, not just keywords. The first problem
    // then names the offending array in quotes.
    keywords.append(3);
    object["keywords"] = keywords;
    const auto broken = load();
    EXPECT_TRUE(broken->inspires().isEmpty());
    EXPECT_TRUE(broken->themes().isEmpty());
    EXPECT_TRUE(broken->discoverSamples().isEmpty());
    ASSERT_FALSE(broken->problems().isEmpty());
    EXPECT_TRUE(broken->problems().at(0).contains("\"keywords\""));
}

TEST_F(CatalogueTest, BrokenRulesAreReportedNamingTheArray)
{
    struct Case {
        const char *what;
        std::function<void(QJsonObject &, QTemporaryDir &)> breakIt;
        QString expected;
    };
    // Each case breaks one rule and gives a fragment that some problem message must contain.
    const Case cases[] = {
        {"short partner", [](QJsonObject &o, QTemporaryDir &) { o["FAQsAnswer"] = texts({"a1"}); },
         "\"FAQsAnswer\" has 1 entries, fewer than the 2 of \"FAQsQuestion\""},
        {"short bonus partner",
         [](QJsonObject &o, QTemporaryDir &) { o["bonusDiscoverSeeds"] = texts({"1"}); },
         "\"bonusDiscoverSeeds\""},
        {"few theme rows",
         [](QJsonObject &o, QTemporaryDir &) { o["themesPrompt"] = texts({"{text}"}); },
         "\"themesPrompt\" has 1 theme rows; the themes need 16"},
        {"missing style picture",
         [](QJsonObject &, QTemporaryDir &d) { QFile::remove(d.filePath("Cubism.jpg")); },
         "\"styles\" entry 0 names the picture \"Cubism\", which is missing"},
        {"missing theme picture",
         [](QJsonObject &, QTemporaryDir &d) { QFile::remove(d.filePath("Theme 16.jpg")); },
         "theme 16 names the picture \"Theme 16\""},
        {"bonus theme row out of range",
         [](QJsonObject &o, QTemporaryDir &) { o["bonusDiscoverThemes"] = texts({"16", ""}); },
         "\"bonusDiscoverThemes\" entry 0 names theme row 16"},
        {"not an object", [](QJsonObject &o, QTemporaryDir &) { o = {}; }, "\"themes\" has 0"},
    };
    for (const Case &c : cases) {
        // SetUp rebuilds the object and rewrites every picture, so each case breaks exactly one
        // rule, starting from the sound fixture.
        SetUp();
        c.breakIt(object, dir);
        const QStringList problems = load()->problems();
        // The messages are joined so the fragment may appear in any one of them.
        EXPECT_TRUE(problems.join('\n').contains(c.expected)) << c.what << ": " << problems;
    }
}

TEST_F(CatalogueTest, ListsAreBuiltOnceWhenFirstAskedFromTwoThreads)
{
    const auto catalogue = load();
    // These hold the address of the list each thread gets back.
    const QList<Constants::ThemePtr> *seen[2] = {};
    std::thread a([&] { seen[0] = &catalogue->themes(); });
    std::thread b([&] { seen[1] = &catalogue->themes(); });
    a.join();
    b.join();
    // Equal addresses show that both threads received the same list, so it was built once. Equal
    // first-theme pointers show that later calls return the same theme objects.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->at(0).get(), catalogue->themes().at(0).get());
}

TEST(ShippedCatalogue, HoldsTheContentTheScreensNeed)
{
    QFile file(QStringLiteral(DREAMLOOM_ASSETS_DIR "/datas.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    // The folder does not exist, so every picture counts as missing. That is the only kind of
    // problem accepted here.
    const Catalogue catalogue(QJsonDocument(object).toJson(), "/nonexistent");
    // Only the pictures are missing here: they are rendered into the build tree.
    for (const QString &problem : catalogue.problems())
        EXPECT_TRUE(problem.endsWith("which is missing")) << problem;

    // These lower bounds are the minimum amounts of content the asserted lists must hold.
    EXPECT_GE(catalogue.faqs().size(), 8);
    EXPECT_GE(catalogue.guides().size(), 8);
    EXPECT_GE(catalogue.inspires().size(), 60);
    EXPECT_GE(catalogue.miniInspires().size(), 30);
    EXPECT_GE(catalogue.keywords().size(), 45);
    EXPECT_GE(catalogue.styles().size(), 16);
    EXPECT_GE(catalogue.artists().size(), 16);
    EXPECT_GE(catalogue.discoverSamples().size(), 24 + 12);
    EXPECT_GE(catalogue.onboardingSamples().size(), 7);
    // The bonus count is checked on the raw array because discoverSamples merges plain and bonus
    // entries.
    EXPECT_GE(object["bonusDiscoverImages"].toArray().size(), 12);
    ASSERT_EQ(catalogue.themes().size(), 16);
    for (const Constants::ThemePtr &theme : catalogue.themes()) {
        EXPECT_TRUE(theme->prompt.contains("{text}")) << theme->name;
        EXPECT_TRUE(theme->negativePrompt.contains("{text}")) << theme->name;
        // Each theme's model name must come back unchanged after going through modelNameFromRaw
        // and then rawValue.
        EXPECT_TRUE(Defaults::rawValue(Defaults::modelNameFromRaw(theme->modelName)) ==
                    theme->modelName)
            << theme->name;
        // A scale text that fails to parse becomes 7, so this check mainly catches zero or
        // negative texts.
        EXPECT_GE(theme->cfgScale, 1);
    }
}
