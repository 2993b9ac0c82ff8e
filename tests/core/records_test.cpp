/*
 * Checks the generation record Model and the Project that holds a list of them. For a model, it
 * covers the defaults and identity of a new one, how its theme decides its model name, how themes
 * compare, how an output picture yields a preview, and what duplicate copies. For a project, it
 * covers how index and preindex stay valid when the current generation is read, replaced, deleted
 * or discarded.
 */
#include "model.h"
#include "project.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using Defaults::ModelName;

namespace {
// Every theme built here has the same name and cfgScale, so two of them differ only in the model
// name passed in.
Constants::ThemePtr themeNamed(const QString &modelName)
{
    auto theme = std::make_shared<Constants::Theme>();
    theme->name = QStringLiteral("Theme");
    theme->modelName = modelName;
    theme->cfgScale = 9;
    return theme;
}

// Generations get the one-letter prompts A, B, C and so on, which lets prompts() spell out which
// ones are left and in what order.
ProjectPtr projectOf(int count, qint64 index, qint64 preindex = 0)
{
    auto project = Project::create();
    for (int i = 0; i < count; ++i) {
        auto model = Model::create();
        model->prompt = QString(QChar(u'A' + i));
        project->re_generate.append(model);
    }
    project->index = index;
    project->preindex = preindex;
    return project;
}

QString prompts(const Project &project)
{
    QString text;
    for (const auto &m : project.re_generate)
        text += m->prompt;
    return text;
}
} // namespace

TEST(ModelTest, NewRecordHasDefaultsAndFreshIdentity)
{
    Model a;
    Model b;
    EXPECT_EQ(a.scale, 7);
    EXPECT_EQ(a.num_inference_steps, 20);
    EXPECT_EQ(a.size, QSizeF(512, 512));
    EXPECT_EQ(a.scheduler(), "euler_a");
    EXPECT_EQ(a.modelName, ModelName::_default);
    EXPECT_FALSE(a.isSeedRandom);
    EXPECT_GE(a.seed, 0);
    EXPECT_LE(a.seed, 1'000'000);
    EXPECT_FALSE(a.imageOutput().has_value());
    EXPECT_FALSE(a.imageOutputPreview().has_value());
    EXPECT_NE(a.id, b.id);
    // The id must be an uppercase hex UUID in 8-4-4-4-12 groups, and two new models must not share
    // one.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(a.id)
                    .hasMatch())
        << a.id.toStdString();
}

TEST(ModelTest, ThemeDerivesModelName)
{
    // The theme's model name must match exactly, case included; anything else, the empty name too,
    // gives the default.
    const struct {
        const char *themeModel;
        ModelName expected;
    } cases[] = {
        {"anythingv3", ModelName::anime},  {"3dArt", ModelName::_3dArt},
        {"midjourney", ModelName::midjourney}, {"", ModelName::_default},
        {"3DART", ModelName::_default},    {"Midjourney", ModelName::_default},
        {"dall-e", ModelName::_default},
    };
    for (const auto &c : cases) {
        Model model;
        model.setTheme(themeNamed(QString::fromLatin1(c.themeModel)));
        EXPECT_EQ(model.modelName, c.expected) << c.themeModel;
    }
    Model model;
    model.setTheme(themeNamed("3dArt"));
    // Clearing the theme returns the model name to the default.
    model.setTheme(nullptr);
    EXPECT_EQ(model.modelName, ModelName::_default);
}

TEST(ModelTest, ThemesCompareByValueWithoutPicture)
{
    auto a = std::make_shared<Constants::Theme>(*themeNamed("3dArt"));
    auto b = std::make_shared<Constants::Theme>(*a);
    b->image = LazyImage(QImage(4, 4, QImage::Format_RGB32));
    // A differing picture alone does not make themes differ, but a differing cfgScale does. Two
    // null themes count as the same; one null does not.
    EXPECT_TRUE(Constants::sameTheme(a, b));
    b->cfgScale = 10;
    EXPECT_FALSE(Constants::sameTheme(a, b));
    EXPECT_FALSE(Constants::sameTheme(a, nullptr));
    EXPECT_TRUE(Constants::sameTheme(nullptr, nullptr));
}

TEST(ModelTest, OutputDerivesPreviewWithShorterSide512)
{
    const struct {
        QSize output;
        QSize preview;
    } cases[] = {
        {{2048, 2048}, {512, 512}},
        {{1024, 512}, {1024, 512}},
        {{512, 320}, {820, 512}}, // 819.2 x 512, rounded up to whole pixels
        {{300, 600}, {512, 1024}},
    };
    // The preview scales the shorter side to 512, up or down. For example, 512 by 320 scales by
    // 1.6 to 819.2 by 512, and 1024 by 512 already fits.
    for (const auto &c : cases) {
        Model model;
        QImage output(c.output, QImage::Format_RGB32);
        output.fill(Qt::red);
        model.setImageOutput(output);
        ASSERT_TRUE(model.imageOutputPreview().has_value());
        EXPECT_EQ(model.imageOutputPreview()->size(), c.preview) << c.output.width();
        EXPECT_EQ(model.imageOutput()->size(), c.output);
    }
}

TEST(ModelTest, AbsentOutputKeepsPreviewAndEmptyPictureIsPresent)
{
    Model model;
    QImage output(1024, 1024, QImage::Format_RGB32);
    output.fill(Qt::blue);
    model.setImageOutput(output);
    // Clearing the output is expected to leave in place the preview made from the last one.
    model.setImageOutput(std::nullopt);
    EXPECT_FALSE(model.imageOutput().has_value());
    ASSERT_TRUE(model.imageOutputPreview().has_value());
    EXPECT_EQ(model.imageOutputPreview()->size(), QSize(512, 512));

    model.setImageOutput(QImage()); // an empty picture is not an absent one
    EXPECT_TRUE(model.imageOutput().has_value());
}

TEST(ModelTest, DuplicateCopiesRequestSideAndSharesInput)
{
    Model source;
    source.setTheme(themeNamed("anythingv3"));
    source.modelName = ModelName::midjourney; // set apart from the theme
    source.prompt = "a lighthouse";
    source.negative_prompt = "fog";
    source.scale = 11;
    source.num_inference_steps = 35;
    source.size = QSizeF(768, 512);
    source.seed = 4242;
    source.isSeedRandom = true;
    source.imageInput = std::make_shared<ModelImageInput>(QImage(8, 8, QImage::Format_RGB32), 0.3);
    source.setImageOutput(QImage(600, 600, QImage::Format_RGB32));
    source.imageOutputName = "x_output.jpeg";

    for (bool keepId : {true, false}) {
        // With and without keeping the id, a copy takes every request field, including the model
        // name set apart from the theme. It shares the same input object and starts with no
        // output, preview or output name.
        const ModelPtr copy = source.duplicate(keepId);
        EXPECT_EQ(copy->id == source.id, keepId);
        EXPECT_EQ(copy->prompt, source.prompt);
        EXPECT_EQ(copy->negative_prompt, source.negative_prompt);
        EXPECT_EQ(copy->scale, 11);
        EXPECT_EQ(copy->num_inference_steps, 35);
        EXPECT_EQ(copy->size, QSizeF(768, 512));
        EXPECT_EQ(copy->seed, 4242);
        EXPECT_TRUE(copy->isSeedRandom);
        EXPECT_EQ(copy->modelName, ModelName::midjourney);
        EXPECT_EQ(copy->theme(), source.theme());
        EXPECT_EQ(copy->imageInput.get(), source.imageInput.get());
        EXPECT_FALSE(copy->imageOutput().has_value());
        EXPECT_FALSE(copy->imageOutputPreview().has_value());
        EXPECT_FALSE(copy->imageOutputName.has_value());
    }
}

TEST(ProjectTest, CurrentModelRepairsIndexRunOffTheEnd)
{
    // Index 3 runs past the three generations; reading the current model is expected to clamp it
    // to 2 and set preindex to 3.
    auto project = projectOf(3, 3);
    EXPECT_EQ(project->currentModel()->prompt, "C");
    EXPECT_EQ(project->index, 2);
    EXPECT_EQ(project->preindex, 3);

    auto replacement = Model::create();
    project->index = 5;
    // Replacing with the index run off to 5 is expected to overwrite the last generation and leave
    // index 2 and preindex 3.
    project->setCurrentModel(replacement);
    EXPECT_EQ(project->re_generate.at(2), replacement);
    EXPECT_EQ(project->index, 2);
    EXPECT_EQ(project->preindex, 3);
}

TEST(ProjectTest, DeleteAndDiscardCurrent)
{
    const struct {
        int count;
        qint64 index, preindex;
        bool discard;
        const char *left;
        qint64 newIndex, newPreindex;
    } cases[] = {
        {1, 0, 0, false, "A", 0, 0},   // the only generation stays
        {3, 2, 0, false, "AB", 1, 2},  // last removed: step back
        {3, 0, 1, false, "BC", 0, 1},  // first removed: index stays
        {3, 7, 0, false, "AB", 1, 2},  // run-off index is repaired, not a crash
        {3, 0, 1, true, "BC", 1, 0},   // abandoned regeneration: back to the one before
    };
    // Each case gives the prompts left and the index and preindex afterwards. Discarding A at
    // index 0 is expected to end at index 1 with preindex 0, while a plain delete of the same
    // project ends at 0 and 1.
    for (const auto &c : cases) {
        auto project = projectOf(c.count, c.index, c.preindex);
        // Only the single-generation case with deleteCurrent keeps its one generation;
        // discardCurrent is tested on three.
        c.discard ? project->discardCurrent() : project->deleteCurrent();
        EXPECT_EQ(prompts(*project), c.left) << c.count << " " << c.index;
        EXPECT_EQ(project->index, c.newIndex) << c.count << " " << c.index;
        EXPECT_EQ(project->preindex, c.newPreindex) << c.count << " " << c.index;
    }
}
