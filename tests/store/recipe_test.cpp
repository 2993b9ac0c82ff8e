/*
 * Tests Recipe::read on hand-written texts and Recipe::text on a filled recipe. Reading takes
 * prompt lines, an optional Negative prompt line and a last line of comma-separated Key: value
 * settings, in either the engine front end's form or the recipe's own. Values outside the
 * controls' ranges are brought within them with a note. Malformed values are left out with a note.
 * Text with no known setting is refused with a problem, and writing then reading gives back an
 * equal recipe.
 */
#include "recipe.h"

#include <gtest/gtest.h>

namespace {
// A hand-written recipe text and what reading it must give (nothing: no recipe).
struct ReadBack {
    const char *what;
    QString text;
    // Empty means read must refuse the text and fill problem.
    std::optional<Recipe> expected;
    QStringList notesContain; // each is part of some note
};

// Starts from a default Recipe, so fields that fill leaves alone must still be at their defaults
// after reading.
Recipe recipe(std::function<void(Recipe &)> fill)
{
    Recipe r;
    fill(r);
    return r;
}

QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}
} // namespace

TEST(Recipe, ReadsOursAndTheEngineFormatsAndBoundsWhatItTakes)
{
    // CFG scale 7.5 is taken as prompt strength 8, with a note. Denoising strength 0.4 becomes
    // input strength 0.6, one minus it. Model hash, Lora hashes and Version are unknown and
    // skipped, and the quoted Lora value is not split at its commas.
    const QString engineText = QStringLiteral(
        "a castle on a hill, masterpiece\n"
        "golden hour\n"
        "Negative prompt: blurry, lowres\n"
        "Steps: 28, Sampler: DPM++ 2M Karras, CFG scale: 7.5, Seed: 1234567890, Size: 768x512, "
        "Model hash: abc123, Model: dreamshaper_8, Lora hashes: \"detail: 1f2e, style: 9a8b\", "
        "Denoising strength: 0.4, Version: v1.6.0");
    const Recipe engineRecipe = recipe([](Recipe &r) {
        r.prompt = QStringLiteral("a castle on a hill, masterpiece\ngolden hour");
        r.negativePrompt = QStringLiteral("blurry, lowres");
        r.steps = 28;
        r.sampler = QStringLiteral("DPM++ 2M Karras");
        r.promptStrength = 8;
        r.seed = 1234567890;
        r.size = QSize(768, 512);
        r.model = QStringLiteral("dreamshaper_8");
        r.inputStrength = 0.6;
    });
    const ReadBack cases[] = {
        {"engine front end, two prompt lines, unknown keys (one quoted with commas) ignored",
         engineText, engineRecipe,
         {QStringLiteral("CFG scale 7.5 was taken as 8")}},
        {"Windows line ends", QString(engineText).replace(QLatin1Char('\n'), QStringLiteral("\r\n")),
         engineRecipe, {}},
        {"out of range: brought within the controls' ranges; seed -1 is random",
         QStringLiteral("a fox\nSteps: 150, CFG scale: -3, Seed: -1, Denoising strength: 1.5"),
         recipe([](Recipe &r) {
             r.prompt = QStringLiteral("a fox");
             // Steps 150 is lowered to 35 and CFG scale -3 raised to 0. Denoising strength 1.5
             // ends as input strength 0, with a note naming the 0 to 1 range.
             r.steps = 35;
             r.promptStrength = 0;
             // Seed -1 sets seedRandom and leaves seed at its default.
             r.seedRandom = true;
             r.inputStrength = 0;
         }),
         {QStringLiteral("Steps 150 was taken as 35"), QStringLiteral("CFG scale -3 was taken as 0"),
          QStringLiteral("within 0 to 1")}},
        {"malformed values are left out, the rest is kept",
         QStringLiteral("a fox\nSteps: many, Seed: 12ab, Size: 99999x2, CFG scale: nan, Theme: Anime"),
         recipe([](Recipe &r) {
             // Steps, seed, size and CFG scale are dropped as malformed. Theme, a key of the
             // recipe's own, is kept.
             r.prompt = QStringLiteral("a fox");
             r.theme = QStringLiteral("Anime");
         }),
         {QStringLiteral("Steps \"many\""), QStringLiteral("Seed \"12ab\""), QStringLiteral("Size \"99999x2\""),
          QStringLiteral("CFG scale \"nan\"")}},
        {"a settings line without a prompt",
         QStringLiteral("Size: 512x384, Later steps: \"faces restored; upscaled x4 to 2048x1536\""),
         recipe([](Recipe &r) {
             r.size = QSize(512, 384);
             // The quoted Later steps value is split at its semicolons.
             r.laterSteps = {QStringLiteral("faces restored"), QStringLiteral("upscaled x4 to 2048x1536")};
         }),
         {}},
        {"a prompt past 500 characters keeps its first 500",
         repeated(QStringLiteral("ab"), 400) + QStringLiteral("\nSteps: 20"), recipe([](Recipe &r) {
             // 800 characters in, the first 500 out: "ab" repeated 250 times.
             r.prompt = repeated(QStringLiteral("ab"), 250);
             r.steps = 20;
         }),
         {QStringLiteral("The prompt was cut")}},
        {"a camera's description is no recipe", QStringLiteral("OLYMPUS DIGITAL CAMERA"), std::nullopt, {}},
        {"only unknown keys is no recipe", QStringLiteral("photo: a cat, mood: calm"), std::nullopt, {}},
        {"settings without their colons are no settings line", QStringLiteral("a fox\nSteps 20, Seed 3"),
         std::nullopt, {}},
        {"empty", QString(), std::nullopt, {}},
        {"over 64 KiB", repeated(QStringLiteral("x"), 65 * 1024) + QStringLiteral("\nSteps: 20"),
         std::nullopt, {}},
    };
    // In the last case, 65 × 1024 = 66560 characters exceed 64 KiB (65536), so it is refused
    // although it ends in a valid settings line.
    for (const ReadBack &c : cases) {
        QString problem;
        QStringList notes;
        const std::optional<Recipe> read = Recipe::read(c.text, &problem, &notes);
        // Presence is asserted first so a missing recipe is never dereferenced. A refusal must
        // always come with a problem.
        ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.what << ": " << problem.toStdString();
        if (!read) {
            EXPECT_FALSE(problem.isEmpty()) << c.what;
            continue;
        }
        // On a mismatch, the text of the recipe that was read is printed.
        EXPECT_EQ(*read, *c.expected) << c.what << "\n" << read->text().toStdString();
        // Each expected fragment has to appear in at least one note, and the notes may hold more.
        for (const QString &part : c.notesContain)
            EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [&](const QString &n) { return n.contains(part); }))
                << c.what << ": no note with " << part.toStdString() << " in " << notes.join('|').toStdString();
    }
}

TEST(Recipe, OurTextReadsBackAsItWasWritten)
{
    const Recipe written = recipe([](Recipe &r) {
        // Quotes, a colon, a comma, an emoji and a line break in the prompt, and a comma and
        // quotes in the theme, must all survive writing and reading.
        r.prompt = QStringLiteral("a \"red\" fox: running, fast 🦊\nin snow");
        r.negativePrompt = QStringLiteral("fog, rain");
        r.steps = 30;
        r.promptStrength = 12;
        // A negative seed other than -1 stays a fixed seed.
        r.seed = -42;
        r.size = QSize(512, 288);
        r.sampler = QStringLiteral("euler_a");
        r.model = QStringLiteral("midjourney");
        r.theme = QStringLiteral("Ink, \"sketch\"");
        r.inputStrength = 0.25;
        r.laterSteps = {QStringLiteral("object removed"), QStringLiteral("upscaled x4 to 2048x1152")};
    });
    const QString text = written.text();
    // The recipe's own form names the guidance Prompt strength, not CFG scale, and writes these
    // settings in this order.
    EXPECT_TRUE(text.startsWith(QStringLiteral("a \"red\" fox: running, fast 🦊\nin snow\nNegative prompt: fog, rain\n"
                                               "Steps: 30, Prompt strength: 12, Seed: -42, Size: 512x288, ")))
        << text.toStdString();
    EXPECT_EQ(Recipe::read(text), written) << text.toStdString();
    // found() names the set fields in a fixed order. Sampler and later steps are set here but are
    // not among them.
    EXPECT_EQ(written.found(), (QStringList{"prompt", "negative prompt", "steps", "prompt strength", "seed",
                                            "size", "theme", "model", "input strength"}));
    // A default recipe writes no text at all.
    EXPECT_TRUE(Recipe().text().isEmpty());
}
