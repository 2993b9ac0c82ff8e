// The discover grid: columns per device, and a picked sample opened as a new project that the
// result screen generates again (against the real local service) without touching the sample.
#include "device.h"
#include "homediscovercollection.h"
#include "navigator.h"
#include "resultfixture.h"

namespace {
// Serves two samples to the discover grid: one wide picture with no theme, and one tall picture
// with a theme, seed 42 and scale 9.
class DiscoverCollectionTest : public ResultFixture {
protected:
    void SetUp() override
    {
        ResultFixture::SetUp();
        auto theme = std::make_shared<Constants::Theme>();
        theme->name = QStringLiteral("Clay");
        theme->prompt = QStringLiteral("{text}, clay render");
        theme->modelName = QStringLiteral("3dArt");
        theme->cfgScale = 9;
        QImage wide(600, 400, QImage::Format_RGB32), tall(400, 600, QImage::Format_RGB32);
        wide.fill(Qt::darkBlue);
        tall.fill(Qt::darkGreen);
        // The first sample leaves theme, seed and scale empty. The second fills all three.
        samples = {{wide, QStringLiteral("a harbour at night"), nullptr, std::nullopt, std::nullopt},
                   {tall, QStringLiteral("a clay owl"), theme, 42, 9}};
        Discover::setSampleSource([this] { return samples; });
    }
    // Undoes both global settings the tests change: the sample source and the forced device kind.
    void TearDown() override
    {
        Discover::setSampleSource({});
        Device::shared().force(std::nullopt);
        ResultFixture::TearDown();
    }

    // The grid is shown before it gets a width and a viewport, so both cells are laid out; 800
    // high covers both rows.
    std::unique_ptr<HomeDiscoverCollection> showGrid()
    {
        auto grid = std::make_unique<HomeDiscoverCollection>(manager, loader);
        grid->appear();
        grid->setViewWidth(390);
        grid->setViewport(0, 800);
        return grid;
    }

    QList<DiscoverSample> samples;
    ThumbnailCache cache;
    ThumbnailLoader loader{cache, 2};
};
} // namespace

TEST_F(DiscoverCollectionTest, ShowsEverySampleInThreeColumnsOnAPhoneAndSixOnATablet)
{
    // The column count follows the forced device kind alone. Both samples are placed either way,
    // and deleting stays off even after a long press.
    for (auto [kind, columns] : {std::pair{DeviceKind::phone, 3}, std::pair{DeviceKind::tablet, 6}}) {
        Device::shared().force(kind);
        const auto grid = showGrid();
        EXPECT_EQ(grid->numberOfColumn(), columns);
        EXPECT_EQ(grid->numberOfItems(), 2);
        EXPECT_EQ(grid->placedRows(), (QList<qsizetype>{0, 1}));
        EXPECT_FALSE(grid->property("enableDelete").toBool());
        grid->longPress(0);
        EXPECT_FALSE(grid->onDeleteting());
        // Waits until no picture load is pending before the grid is destroyed at the end of the
        // loop.
        EXPECT_TRUE(waitUntil([&] { return grid->picturesPending() == 0; }));
    }
    // Rebuilding from an empty source gives a grid with no items.
    Discover::setSampleSource([] { return QList<DiscoverSample>(); });
    EXPECT_EQ(showGrid()->numberOfItems(), 0);
}

TEST_F(DiscoverCollectionTest, APickedSampleOpensAsANewProjectAndGeneratingAgainLeavesItUntouched)
{
    const auto grid = showGrid();
    const ModelPtr sample = manager.discover.imageDatas.at(1);
    const qint64 pictureKey = sample->imageOutput()->cacheKey();
    QSignalSpy opened(&Navigator::shared(), &Navigator::resultRequested);

    // Tapping a cell asks the navigator for the result screen in Discover mode, passing the cell's
    // rectangle. It opens a project holding one copy of the sample: a different object with its
    // own id, but the same theme, prompt, seed, scale and picture.
    grid->tapCell(1, QRectF(130, 20, 120, 180));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().at(0).value<Navigator::ResultMode>(), Navigator::Discover);
    EXPECT_EQ(opened.first().at(1).toRectF(), QRectF(130, 20, 120, 180));
    const ProjectPtr project = manager._openProject;
    ASSERT_TRUE(project);
    ASSERT_EQ(project->re_generate.size(), 1);
    const ModelPtr copy = project->currentModel();
    EXPECT_NE(copy, sample);
    EXPECT_NE(copy->id, sample->id);
    EXPECT_TRUE(Constants::sameTheme(copy->theme(), sample->theme()));
    EXPECT_EQ(copy->modelName, Defaults::ModelName::_3dArt);
    EXPECT_EQ(copy->prompt, sample->prompt);
    EXPECT_EQ(copy->seed, 42);
    EXPECT_EQ(copy->scale, 9);
    EXPECT_EQ(copy->imageOutput()->size(), QSize(400, 600));

    // Each pick builds its own project, and none of them is added to history.
    grid->tapCell(1, QRectF());
    EXPECT_NE(manager._openProject, project); // a second pick is a second project
    EXPECT_TRUE(manager.history().isEmpty());

    // Reopens the first project so the result screen works on the copy made from the tapped
    // sample.
    manager._openProject = project;
    const auto result = makeResult(Result::Mode::Discover);
    result->appear();
    ASSERT_TRUE(showsPicture(*result));
    // Generating again adds a second model to the project with a newly generated picture.
    result->again();
    ASSERT_TRUE(waitUntil([&] { return project->re_generate.size() == 2; }));
    ASSERT_TRUE(showsPicture(*result));
    EXPECT_NE(result->picture().cacheKey(), pictureKey);

    // The discover list still holds the same sample object, with its prompt, seed and picture
    // unchanged.
    EXPECT_EQ(manager.discover.imageDatas.at(1), sample);
    EXPECT_EQ(sample->prompt, QStringLiteral("a clay owl"));
    EXPECT_EQ(sample->seed, 42);
    EXPECT_EQ(sample->imageOutput()->cacheKey(), pictureKey);
    EXPECT_TRUE(manager.history().isEmpty());
}
