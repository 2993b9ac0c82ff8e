/*
 * Checks the text that pictures carry about how they were made. The prompt comes first, the
 * negative prompt is on the next line, then the settings. A drawn seed is shown as "random". The
 * size is that of the output picture, or the generation size once later steps are added, and later
 * steps are listed last, separated by "; ". Recipe::read of that text must return the model's
 * recipe. A preference empties the description.
 */
#include "picturemetadata.h"

#include "preferencekeys.h"
#include "preferencesstore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PictureMetadata, DescriptionNamesPromptSettingsAndEachLaterStepTruthfully)
{
    Model model;
    model.prompt = QStringLiteral("a lighthouse at dusk");
    model.negative_prompt = QStringLiteral("fog");
    model.seed = 4242;
    model.num_inference_steps = 35;
    model.size = {512, 768};
    model.modelName = Defaults::ModelName::midjourney;
    const QString text = PictureMetadata::describe(model);
    EXPECT_TRUE(text.startsWith(QStringLiteral("a lighthouse at dusk\nNegative prompt: fog\n")));
    // "Prompt strength: 7" and "Sampler: euler_a" appear without being set here, so they come from
    // the Model defaults.
    for (const char *part : {"Steps: 35", "Seed: 4242", "Size: 512x768", "Model: midjourney",
                             "Prompt strength: 7", "Sampler: euler_a"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part;

    model.isSeedRandom = true; // the seed sent was drawn at request time and is not recorded
    EXPECT_TRUE(PictureMetadata::describe(model).contains(QLatin1String("Seed: random")));

    // The picture's own size; after an upscale, the size it was generated at and the step.
    model.setImageOutput(QImage(512, 704, QImage::Format_RGB32));
    EXPECT_TRUE(PictureMetadata::describe(model).contains(QLatin1String("Size: 512x704")));
    // The size passed with each step is the size before that step, 512x704 in both.
    model.addLaterStep(QStringLiteral("faces restored"), QSize(512, 704));
    model.addLaterStep(QStringLiteral("upscaled x4 to 2048x2816"), QSize(512, 704));
    model.setImageOutput(QImage(2048, 2816, QImage::Format_RGB32));
    const QString upscaled = PictureMetadata::describe(model);
    EXPECT_TRUE(upscaled.contains(QLatin1String("Size: 512x704"))) << upscaled.toStdString();
    EXPECT_TRUE(upscaled.endsWith(QLatin1String("Later steps: faces restored; upscaled x4 to 2048x2816")))
        << upscaled.toStdString();
    // The description read back must give the same recipe the model produces.
    EXPECT_EQ(Recipe::read(upscaled), PictureMetadata::recipe(model));
}

TEST(PictureMetadata, TheSettingTurnsItOff)
{
    QTemporaryDir dir;
    const auto kept = PreferencesStore::shared();
    PreferencesStore::setShared(std::make_shared<SettingsPreferencesStore>(dir.filePath("p.json")));
    Model model;
    model.prompt = QStringLiteral("a fox");
    EXPECT_FALSE(PictureMetadata::describe(model).isEmpty());
    PreferencesStore::shared()->setValue(PreferenceKeys::picturesCarryPrompt, false);
    EXPECT_TRUE(PictureMetadata::describe(model).isEmpty());
    PreferencesStore::setShared(kept);
}
