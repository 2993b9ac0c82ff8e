// The advanced screen's two ways: on the shared model from the home screen, and on a copy of a
// result screen's generation that only an Apply puts in place.
#include "advanced.h"
#include "advancedimage.h"
#include "advancedratio.h"
#include "advancedslidersetting.h"
#include "advancedtheme.h"
#include "catalogue.h"
#include "home.h"
#include "navigator.h"
#include "resultfixture.h"

namespace {
// AdvancedTest adds two helpers to ResultFixture's manager, center and project helpers. Each test
// builds its own Advanced screen on that manager, so nothing from one test's screen reaches the
// next.
class AdvancedTest : public ResultFixture {
protected:
    // A result screen showing a project whose one generation has a picture and an input image.
    std::unique_ptr<Result> shownResult()
    {
        auto generation = generationWithPicture(QStringLiteral("a harbour"));
        QImage input(64, 64, QImage::Format_RGB32);
        input.fill(Qt::gray);
        // The input image starts at strength 0.5. FromResultLeavingChangesNothing later sets 0.9
        // on the screen's copy and expects this original to still read 0.5.
        generation->imageInput = std::make_shared<ModelImageInput>(input, 0.5);
        openProject({generation});
        auto result = makeResult(Result::Mode::Art);
        // The result screen is brought into view before it is returned.
        // FromResultLeavingChangesNothing expects it to be Result::State::Showing at the end.
        result->appear();
        return result;
    }
    // The control is made on the same manager and loaded onto the given screen, so it edits
    // whichever model that screen exposes. Callers use it as a temporary, as in
    // control<AdvancedStep>(screen)->setNumber(33). The control is destroyed after that one call,
    // and only the change it wrote into the model remains.
    template <typename Control>
    std::unique_ptr<Control> control(Advanced &screen)
    {
        auto made = std::make_unique<Control>(manager);
        made->load(&screen);
        return made;
    }
};
} // namespace

TEST_F(AdvancedTest, FromResultLeavingChangesNothing)
{
    auto result = shownResult();
    const ModelPtr shown = result->project()->currentModel();
    Advanced screen(manager, Navigator::shared());
    screen.setResultScreen(result.get());
    EXPECT_EQ(screen.genButtonText(), "Apply");
    // Opened from a result, the screen works on a separate model that keeps the generation's id.
    // The edits below go to that copy and not to the project's generation.
    ASSERT_NE(screen.model(), shown);
    EXPECT_EQ(screen.model()->id, shown->id);

    control<AdvancedStep>(screen)->setNumber(33);
    control<AdvancedRatio>(screen)->select(Crop::m9_16);
    control<AdvancedImage>(screen)->setStrength(0.9);
    QSignalSpy closes(&screen, &Advanced::closeRequested);
    // Discarding emits closeRequested once. The project keeps the very same model pointer, with
    // its 20 steps, 512x512 size and 0.5 strength, so none of the 33 steps, 9:16 or 0.9 written to
    // the copy leaked through.
    screen.discard();

    EXPECT_EQ(closes.size(), 1);
    EXPECT_EQ(result->project()->currentModel(), shown);
    EXPECT_EQ(shown->num_inference_steps, 20);
    EXPECT_EQ(shown->size, QSizeF(512, 512));
    EXPECT_EQ(shown->imageInput->strength, 0.5) << "the copy's input strength stays its own";
    EXPECT_EQ(result->state(), Result::State::Showing);
}

TEST_F(AdvancedTest, FromResultApplyPutsTheCopyInPlaceAndRegeneratesWithItsSeed)
{
    auto result = shownResult();
    const QString id = result->project()->currentModel()->id;
    Advanced screen(manager, Navigator::shared());
    screen.setResultScreen(result.get());
    const ModelPtr copy = screen.model();
    // The seed is written straight onto the copy rather than through a control. After regeneration
    // the test can then check that 777 survived.
    copy->seed = 777;
    control<AdvancedRatio>(screen)->select(Crop::m16_9);
    control<AdvancedStep>(screen)->setNumber(12);
    control<AdvancedImage>(screen)->clear();
    // Apply swaps the copy in as the project's current model. It keeps the old id, records one
    // entry in re_generate and regenerates the picture.
    ASSERT_TRUE(screen.generate());

    EXPECT_EQ(result->project()->currentModel(), copy);
    EXPECT_EQ(result->project()->re_generate.size(), 1);
    EXPECT_EQ(copy->id, id);
    ASSERT_TRUE(showsPicture(*result));
    EXPECT_EQ(copy->seed, 777) << "regenerated in place, keeping the seed";
    const QImage picture = *copy->imageOutput();
    // A 16:9 picture has width/height of about 1.78. A ratio above 1.6 tells it apart from the
    // square 512x512 picture it replaced.
    EXPECT_GT(double(picture.width()) / picture.height(), 1.6) << "the new 16:9 shape";
}

TEST_F(AdvancedTest, FromHomeEditsTheSharedModelAndGenerates)
{
    Navigator &navigator = Navigator::shared();
    Advanced screen(manager, navigator);
    // From home the screen exposes manager._model itself. Controls therefore write into the shared
    // model directly, and discard() below cannot take those writes back.
    EXPECT_EQ(screen.model(), manager._model);
    EXPECT_EQ(screen.genButtonText(), "Generate");
    control<AdvancedStep>(screen)->setNumber(35);
    control<AdvancedPromptStrength>(screen)->setNumber(0);
    EXPECT_EQ(manager._model->num_inference_steps, 35);
    EXPECT_EQ(manager._model->scale, 0);
    screen.discard();
    EXPECT_EQ(manager._model->num_inference_steps, 35) << "discarding keeps what was written";

    QSignalSpy messages(&screen, &Advanced::message);
    QSignalSpy opened(&navigator, &Navigator::resultRequested);
    QSignalSpy closes(&screen, &Advanced::closeRequested);
    // The shared model has no prompt yet, so generate() refuses. It emits Home::emptyPromptMessage
    // once, and neither asks the navigator for the result screen nor closes.
    EXPECT_FALSE(screen.generate());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().first().toString(), Home::emptyPromptMessage);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(closes.isEmpty());

    manager._model->prompt = QStringLiteral("a fox");
    // With a prompt, generate() closes the screen once and requests the result screen. The opened
    // project's generation is a different model object that still carries the 35 steps set
    // earlier.
    EXPECT_TRUE(screen.generate());
    EXPECT_EQ(closes.size(), 1);
    ASSERT_EQ(opened.size(), 1);
    ASSERT_NE(manager._openProject, nullptr);
    const ModelPtr generation = manager._openProject->currentModel();
    EXPECT_NE(generation, manager._model);
    EXPECT_EQ(generation->num_inference_steps, 35);
}

TEST_F(AdvancedTest, ThemeBoxSetsAndClearsTheTheme)
{
    Advanced screen(manager, Navigator::shared());
    AdvancedTheme theme(manager, &Catalogue::shared());
    theme.load(&screen);
    QStringList names;
    // Both theme notifications are recorded in one list, so the order of selects and deselects can
    // be checked at the end.
    for (const char *name : {"home.theme.select", "home.theme.deselect"})
        center.addObserver(QLatin1String(name), &theme, [&](const Notification &n) { names << n.name; });
    ASSERT_EQ(theme.items()->rowCount(), 17);

    // Row 0 stands for no theme. Selecting it posts home.theme.deselect even when no theme was
    // set, which is why the recorded names begin with a deselect.
    theme.select(0);
    EXPECT_EQ(manager._model->theme(), nullptr);
    const auto row = theme.rowNamed(Catalogue::shared().themes().at(2)->name);
    // Rows are offset by one from the catalogue: the theme at index 2 sits in row 3, after the
    // no-theme row.
    ASSERT_EQ(row, 3);
    theme.select(*row);
    EXPECT_EQ(manager._model->theme(), Catalogue::shared().themes().at(2));
    // Choosing a theme also sets modelName from the theme's raw model name through
    // Defaults::modelNameFromRaw. Going back to row 0 restores Defaults::ModelName::_default.
    EXPECT_EQ(manager._model->modelName,
              Defaults::modelNameFromRaw(Catalogue::shared().themes().at(2)->modelName));
    EXPECT_TRUE(theme.hasTheme());
    theme.select(0);
    EXPECT_EQ(manager._model->modelName, Defaults::ModelName::_default);
    EXPECT_EQ(names, QStringList({"home.theme.deselect", "home.theme.select", "home.theme.deselect"}));
}
