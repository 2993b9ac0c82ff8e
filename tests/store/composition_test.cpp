/*
 * Tests composeParameters, which turns a Model record into the JSON parameters of a generation
 * request, and the PromptActions helpers that fill prompts from a Catalogue. Without a theme, the
 * quality and negative suffixes are appended only to prompts of at most 29 user-perceived
 * characters. With a theme, the templates replace {text} and the theme's scale and model apply.
 * Other cases check the fixed fields and validity window, per-request random seeds, and which idea
 * list a random prompt draws from.
 */
#include "composition.h"
#include "promptactions.h"
#include "storetestsupport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
// The default negative template "{text}" passes the record's negative prompt through unchanged.
// The default scale of 11 lets tests see the theme's scale override the record's own.
Constants::ThemePtr theme(QString name, QString prompt, QString negative = "{text}",
                          QString modelName = "", qint64 cfgScale = 11)
{
    auto t = std::make_shared<Constants::Theme>();
    t->name = std::move(name);
    t->prompt = std::move(prompt);
    t->negativePrompt = std::move(negative);
    t->modelName = std::move(modelName);
    t->cfgScale = cfgScale;
    return t;
}
} // namespace

TEST(Composition, SuffixesFollowTheTwentyNineCharacterRuleInGraphemes)
{
    struct Case {
        QString prompt;
        bool suffixed;
    };
    // The limit is inclusive: 29 characters get the suffix and 30 do not. An empty prompt counts
    // as short.
    const Case cases[] = {
        {"a cat", true},
        {QString(29, 'x'), true},
        {QString(30, 'x'), false},
        {"", true},
        // 29 flags of two code points each (58 UTF-16 units, 116 bytes) still count as 29.
        {QString("\U0001F1EB\U0001F1F7").repeated(29), true},
        {QString("\U0001F1EB\U0001F1F7").repeated(30), false},
        // e + combining acute: one character each.
        {QString("e\u0301").repeated(29), true},
    };
    for (const Case &c : cases) {
        Model model;
        model.prompt = c.prompt;
        model.negative_prompt = c.prompt;
        // Prompt and negative prompt get the same text, so one length rule is checked on both
        // fields.
        const QJsonObject p = composeParameters(model);
        EXPECT_EQ(p["prompt"].toString(), c.suffixed ? c.prompt + Composition::qualitySuffix : c.prompt)
            << c.prompt.size();
        EXPECT_EQ(p["negative_prompt"].toString(),
                  c.suffixed ? c.prompt + Composition::negativeSuffix : c.prompt);
        // Without a theme the filter is always on.
        EXPECT_TRUE(p["hide_nsfw"].toBool());
    }
}

TEST(Composition, EmptyNegativePromptBecomesTheSuffixAlone)
{
    Model model;
    const QString negative = composeParameters(model)["negative_prompt"].toString();
    EXPECT_TRUE(negative.startsWith(", cropped"));
    EXPECT_EQ(negative, Composition::negativeSuffix);
}

TEST(Composition, ThemeTemplatesReplaceEveryPlaceholderAndSetScaleAndFilter)
{
    struct Case {
        Constants::ThemePtr theme;
        QString prompt;
        QString expectedPrompt;
        bool hideNsfw;
    };
    // The placeholder is replaced at every occurrence, and a template without one ignores the
    // typed text. The filter is off only for a theme named exactly "Anime"; the lowercase name
    // leaves it on.
    const Case cases[] = {
        {theme("Oil", "portrait of {text}, oil"), "a cat", "portrait of a cat, oil", true},
        {theme("Twice", "{text} and {text}"), "x", "x and x", true},
        {theme("Fixed", "a harbour"), "ignored", "a harbour", true},
        {theme("Anime", "{text}"), "a", "a", false},
        {theme("anime", "{text}"), "a", "a", true},
    };
    for (const Case &c : cases) {
        Model model;
        model.setTheme(c.theme);
        model.prompt = c.prompt;
        model.negative_prompt = "blur";
        model.scale = 3;
        const QJsonObject p = composeParameters(model);
        EXPECT_EQ(p["prompt"].toString(), c.expectedPrompt);
        // With a theme set, no suffix is appended, even to a short text such as "blur".
        EXPECT_EQ(p["negative_prompt"].toString(), "blur");
        // The scale comes from the theme (11), not from the record's 3.
        EXPECT_EQ(p["scale"].toInteger(), 11);
        EXPECT_EQ(p["hide_nsfw"].toBool(), c.hideNsfw) << c.theme->name;
        EXPECT_EQ(model.prompt, c.prompt); // the record keeps what the user typed
    }
}

TEST(Composition, CarriesTheRecordsSettingsAndValidityWindow)
{
    Model model;
    model.setTheme(theme("T", "{text}", "{text}", "anythingv3"));
    model.num_inference_steps = 33;
    model.size = QSizeF(768, 512);
    model.seed = 4321;
    const double before = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    const QJsonObject p = composeParameters(model);
    EXPECT_EQ(p["model_name"].toString(), "anythingv3");
    EXPECT_EQ(p["num_inference_steps"].toInteger(), 33);
    EXPECT_EQ(p["width"].toDouble(), 768);
    EXPECT_EQ(p["height"].toDouble(), 512);
    EXPECT_EQ(p["seed"].toInteger(), 4321);
    EXPECT_EQ(p["scheduler"].toString(), "euler_a");
    EXPECT_TRUE(p["upscale"].toBool());
    // The request expires about 61 seconds after it is issued, and its issue time is set about one
    // second before the call.
    EXPECT_NEAR(p["exp"].toDouble() - p["iat"].toDouble(), 61, 0.05);
    EXPECT_NEAR(p["iat"].toDouble(), before - 1, 1);
    // "strength" appears only when the record has an input picture, and then carries that input's
    // strength.
    EXPECT_FALSE(p.contains("strength"));

    model.imageInput = std::make_shared<ModelImageInput>(QImage(4, 4, QImage::Format_RGB32), 0.3);
    EXPECT_DOUBLE_EQ(composeParameters(model)["strength"].toDouble(), 0.3);
}

TEST(Composition, RandomSeedIsDrawnPerRequestAndNotWrittenBack)
{
    Model model;
    // With the flag set, each call draws a fresh seed in 0 to 1,000,000. Eight draws all being
    // equal would fail the check, and the stored seed must stay untouched.
    model.isSeedRandom = true;
    const qint64 stored = model.seed;
    QSet<qint64> seen;
    for (int i = 0; i < 8; ++i) {
        const qint64 seed = composeParameters(model)["seed"].toInteger();
        EXPECT_GE(seed, 0);
        EXPECT_LE(seed, 1'000'000);
        seen.insert(seed);
    }
    EXPECT_GT(seen.size(), 1);
    EXPECT_EQ(model.seed, stored);
}

TEST(PromptActions, RandomPromptDrawsFromTheListTheThemeSelectsAndPosts)
{
    // The long idea list holds one entry and the short list is empty, so every draw is
    // predictable.
    const Catalogue catalogue(R"({"inspires":["long idea"],"miniInspires":[]})", "");
    NotificationCenter center;
    ModelManager manager({}, &center);
    QObject owner;
    QStringList posted;
    // Each notification name posted is appended in order, so the test can check both which notices
    // were sent and their order.
    for (const char *name : {"home.promptSearch.textChanged", "home.negaPromptSearch.textChanged"})
        center.addObserver(name, &owner, [&](const Notification &n) { posted.append(n.name); });

    Model model;
    // Without a theme, the prompt is drawn from the long list.
    PromptActions::randomPrompt(model, manager, catalogue);
    EXPECT_EQ(model.prompt, "long idea");
    model.setTheme(theme("T", "{text}"));
    PromptActions::randomPrompt(model, manager, catalogue);
    EXPECT_EQ(model.prompt, ""); // a theme draws from the empty short list
    // The negative prompt draws from the long list even while a theme is set.
    PromptActions::randomNegativePrompt(model, manager, catalogue);
    EXPECT_EQ(model.negative_prompt, "long idea");
    EXPECT_EQ(posted, QStringList({"home.promptSearch.textChanged", "home.promptSearch.textChanged",
                                   "home.negaPromptSearch.textChanged"}));
    EXPECT_EQ(PromptActions::randomIdea(catalogue), "long idea");
}
