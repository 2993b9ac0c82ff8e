// Pictures carry their recipe through every headless step (checked with exiftool, not our own
// reader), and --remix makes a picture again from it.
#include "dreamloomrun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The text exiftool reads for each tag of file, joined by "|" (a missing tag reads as nothing).
QString exiftool(const QString &file, const QStringList &tags)
{
    // One entry is added per tag, in the order given, so a caller can split the joined text on "|"
    // and get each place back, as the first test does.
    QStringList values;
    for (const QString &tag : tags) {
        QProcess tool;
        // "-b" makes exiftool print the bare value with no tag name in front, so the text can be
        // compared directly with the recipe parts.
        tool.start(QStringLiteral("exiftool"), {QStringLiteral("-b"), QLatin1Char('-') + tag, file});
        // A stuck exiftool gives up after 30 seconds instead of hanging the test; EXPECT rather
        // than ASSERT is used because gtest's ASSERT macros only work in functions returning void.
        EXPECT_TRUE(tool.waitForFinished(30000));
        values << QString::fromUtf8(tool.readAllStandardOutput());
    }
    return values.join(QLatin1Char('|'));
}

// The choice rests on the file name alone: a PNG keeps the recipe in one text chunk, and anything
// else (JPEG here) must carry it both as an EXIF user comment and as an XMP description.
QStringList tagsFor(const QString &file)
{
    if (file.endsWith(QLatin1String(".png")))
        return {QStringLiteral("PNG:Parameters")};
    return {QStringLiteral("EXIF:UserComment"), QStringLiteral("XMP-dc:Description")};
}

// Each test gets a new temporary home, so preferences and pictures written by one test never reach
// another.
class HeadlessRecipeTest : public ::testing::Test {
protected:
    Outcome dreamloom(const QStringList &arguments) { return runDreamloom(home, arguments); }
    QString path(const QString &name) const { return home.filePath(name); }

    // The user turns "pictures carry their prompt" off in the settings sheet.
    void turnMetadataOff()
    {
        // The folder has to exist before QFile can create the preferences file inside it.
        ASSERT_TRUE(QDir().mkpath(path("config/Dreamloom")));
        QFile preferences(path("config/Dreamloom/Dreamloom.json"));
        ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
        // The file is closed when the QFile goes out of scope, before any run reads it.
        preferences.write(R"({"picturesCarryPrompt": false})");
    }

    QTemporaryDir home;
};

// A fixed seed, step count, ratio and theme make the recipe text predictable, so its parts can be
// matched word for word.
const QStringList fixedSeed{"--generate", "a red fox in the snow", "--negative", "fog, rain", "--seed", "4242",
                            "--steps", "30", "--ratio", "3:2", "--theme", "Anime"};
// Ends just before the prompt strength value, so the check holds whatever strength is written.
const QString settings = QStringLiteral("Steps: 30, Prompt strength: ");
} // namespace

TEST_F(HeadlessRecipeTest, EveryStepKeepsTheRecipeTruthfulUnlessItIsTurnedOff)
{
    // A mask over the middle of the 512 x 320 picture that 3:2 makes.
    QImage mask(512, 320, QImage::Format_RGB32);
    // White is kept; the black square covers x 230..279 and y 150..199, which includes the centre
    // pixel (256, 160).
    mask.fill(Qt::white);
    for (int y = 150; y < 200; ++y)
        for (int x = 230; x < 280; ++x)
            mask.setPixel(x, y, qRgb(0, 0, 0));
    // A picture saved here carries no recipe, which the last step depends on.
    ASSERT_TRUE(mask.save(path("mask.png")));

    struct Step {
        const char *what;
        QStringList arguments;
        QString out;
        QStringList contains; // in every place the recipe is kept; none: no recipe at all
    };
    // The recipe is checked in three pieces because the prompt strength value between them is not
    // fixed by the test.
    const QStringList generated{"a red fox in the snow\nNegative prompt: fog, rain\n" + settings,
                                "Seed: 4242, Size: 512x320", "Theme: Anime"};
    // The order matters: the edit steps read fox.jpg and fox.png, which the first two steps make;
    // upscaling x4 turns 512x320 into 2048x1280.
    const Step steps[] = {
        {"generate JPEG", fixedSeed + QStringList{"--out", path("fox.jpg")}, path("fox.jpg"), generated},
        {"generate PNG", fixedSeed + QStringList{"--out", path("fox.png")}, path("fox.png"), generated},
        {"upscale", {"--edit", path("fox.jpg"), "--upscale", "--out", path("up.png")}, path("up.png"),
         generated + QStringList{"Later steps: upscaled x4 to 2048x1280"}},
        {"remove and fix face, then upscale",
         {"--edit", path("fox.png"), "--remove-mask", path("mask.png"), "--fix-face", "--upscale", "--out",
          path("edited.jpg")},
         path("edited.jpg"),
         generated + QStringList{"Later steps: object removed; faces restored; upscaled x4 to 2048x1280"}},
        {"a picture without recipe gets its steps", {"--edit", path("mask.png"), "--fix-face", "--out", path("m.jpg")},
         path("m.jpg"), {"Size: 512x320, Later steps: faces restored"}},
    };
    // The second pass writes over the same outputs with metadata off, so any recipe left behind
    // would show up as non-empty text.
    for (const bool off : {false, true}) {
        if (off)
            turnMetadataOff();
        for (const Step &step : steps) {
            const Outcome run = dreamloom(step.arguments);
            ASSERT_EQ(run.exitCode, 0) << step.what << ": " << run.err.toStdString();
            // Loading the output checks that a readable picture was written before its tags are
            // read.
            ASSERT_FALSE(QImage(step.out).isNull()) << step.what;
            const QString found = exiftool(step.out, tagsFor(step.out));
            for (const QString &place : found.split(QLatin1Char('|'))) {
                if (off) {
                    // With metadata off, every place must be empty, not merely missing some parts.
                    EXPECT_TRUE(place.isEmpty()) << step.what << " with metadata off: " << place.toStdString();
                    continue;
                }
                // For the mask step, only the size and later steps are expected, because that
                // picture had no recipe to begin with.
                for (const QString &part : step.contains)
                    EXPECT_TRUE(place.contains(part)) << step.what << ": " << part.toStdString() << " not in\n"
                                                      << place.toStdString();
            }
        }
    }
}

TEST_F(HeadlessRecipeTest, RemixMakesTheSamePictureAndTakesOverrides)
{
    const Outcome made = dreamloom(fixedSeed + QStringList{"--out", path("fox.png")});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    const Outcome remixed = dreamloom({"--remix", path("fox.png"), "--out", path("again.png")});
    ASSERT_EQ(remixed.exitCode, 0) << remixed.err.toStdString();
    // The remix names on stderr each setting it took from the picture.
    EXPECT_TRUE(remixed.err.contains(QStringLiteral("Read from ") + path("fox.png") +
                                     QStringLiteral(": prompt, negative prompt, steps, prompt strength, seed, size, theme")))
        << remixed.err.toStdString();
    const QImage original(path("fox.png"));
    ASSERT_FALSE(original.isNull());
    // The same recipe with the same seed has to give the same pixels.
    EXPECT_EQ(QImage(path("again.png")), original) << "the same recipe makes the same picture";
    // "x.png" is passed only to choose the PNG tag for both files.
    EXPECT_EQ(exiftool(path("again.png"), tagsFor("x.png")), exiftool(path("fox.png"), tagsFor("x.png")));

    // A setting given wins over the one read; the rest still comes from the recipe.
    const Outcome changed = dreamloom({"--remix", path("fox.png"), "--steps", "12", "--out", path("fewer.jpg")});
    ASSERT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    // fewer.jpg is a JPEG, so its recipe is read from the EXIF user comment.
    const QString recipe = exiftool(path("fewer.jpg"), {"EXIF:UserComment"});
    EXPECT_TRUE(recipe.contains(QStringLiteral("Steps: 12, ")) && recipe.contains(QStringLiteral("Seed: 4242")))
        << recipe.toStdString();
    // Converting to the original's format makes the comparison about pixels; fewer steps should
    // change them.
    EXPECT_NE(QImage(path("fewer.jpg")).convertToFormat(original.format()), original);
}

TEST_F(HeadlessRecipeTest, RemixRefusesWhatCarriesNoRecipeAndWritesNothing)
{
    QImage plain(64, 64, QImage::Format_RGB32);
    plain.fill(Qt::darkGreen);
    // A picture made here has no recipe.
    ASSERT_TRUE(plain.save(path("plain.jpg")));
    QFile text(path("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // Text that looks like a recipe but is not a picture, so remix has to refuse it as a
    // non-picture.
    text.write("a fox\nSteps: 20, Seed: 1\n");
    text.close();
    ASSERT_TRUE(QDir().mkpath(path("folder")));

    const struct {
        const char *what;
        QString file;
        QString message;
    } cases[] = {
        {"no recipe", path("plain.jpg"), QStringLiteral("carries no recipe to remix: it has no settings.")},
        {"not a picture", path("notes.txt"), QStringLiteral("is not a picture")},
        {"missing", path("none.jpg"), QStringLiteral("Cannot read ") + path("none.jpg")},
        {"a folder", path("folder"), QStringLiteral("Cannot read ") + path("folder")},
    };
    for (const auto &c : cases) {
        const Outcome run = dreamloom({"--remix", c.file, "--out", path("out.jpg")});
        // Each refusal ends with exit code 2 and leaves no out.jpg, so no later case can see a
        // file from an earlier one.
        EXPECT_EQ(run.exitCode, 2) << c.what;
        EXPECT_TRUE(run.err.contains(c.message)) << c.what << ": " << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("out.jpg"))) << c.what;
    }
    // --remix together with --generate is refused as a usage error.
    const Outcome both = dreamloom({"--remix", path("plain.jpg"), "--generate", "x"});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_TRUE(both.err.contains(QStringLiteral("cannot be combined"))) << both.err.toStdString();
}
