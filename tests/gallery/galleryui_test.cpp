// The your-arts gallery in the app's window, headless, against the local service: two pictures
// generated and saved, shown newest first; one opened in the result screen's art mode; the other
// starred, found by a search, deleted through its badge into the bin, brought back by the undo,
// deleted again and deleted for good from "Recently deleted"; "data.json" keeps one project with
// its files.
#include "homeyourartscollection.h"
#include "localserviceapp.h"
#include "quickui.h"
#include "result.h"
#include "returninguser.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
// Types the prompt on the home screen, generates, and saves through "Done" and "Save"; a
// failure names the step.
ProjectPtr generateAndSave(QQuickWindow *window, const QByteArray &prompt)
{
    const auto failed = [](const char *step) {
        ADD_FAILURE() << step;
        return nullptr;
    };
    QQuickItem *input = nullptr;
    if (!waitUntil([&] { return (input = find(window, "promptInput")) != nullptr; }))
        return failed("the home screen");
    tap(window, input);
    typeInto(window, input, prompt);
    if (!tapWhenShown(window, "generateButton"))
        return failed("Generate");
    Result *result = pageController<Result>(window, "resultPage");
    if (!result || !waitUntil([&] {
            return result->state() == Result::State::Showing && result->blurRadius() == 0;
        }, 15000))
        return failed("the picture");
    const ProjectPtr project = result->project();
    // The navigation takes no input while a page moves.
    if (!waitUntil([&] { return !find(window, "navigation")->property("busy").toBool(); }) ||
        !tapWhenShown(window, "doneButton") ||
        !waitUntil([&] { return result->alerts()->top() != nullptr; }))
        return failed("Done");
    if (!waitForStill(window) || // the card's show animation has ended
        !tapWhenShown(window, "choice_Save") ||
        !waitUntil([&] { return find(window, "resultPage") == nullptr; }))
        return failed("Save");
    return project;
}

QStringList filesOf(const ProjectPtr &project)
{
    const ModelPtr model = project->currentModel();
    return {model->imageOutputName.value_or(QString()),
            model->imageOutputPreviewName.value_or(QString())};
}
} // namespace

TEST(GalleryUi, SavedPicturesNewestFirstOpenInArtModeAndDeleteThroughTheBadge)
{
    // GIVEN the app with its history in a fresh folder and the local service on loopback
    LocalServiceApp app;
    ASSERT_TRUE(app.start());
    startAsReturningUser();
    QQmlApplicationEngine engine;
    QQuickWindow *window = activeAppWindow(engine);
    ASSERT_TRUE(window);
    window->resize(390, 844);

    // WHEN two pictures are generated and saved
    const ProjectPtr older = generateAndSave(window, "a lighthouse at dusk");
    ASSERT_TRUE(older);
    const ProjectPtr newer = generateAndSave(window, "a forest in the fog");
    ASSERT_TRUE(newer);
    ModelManager::shared().waitForSaves();

    // THEN the your-arts tab shows two cells, newest first, with their pictures
    ASSERT_TRUE(tapWhenShown(window, "yourArtsTab"));
    QQuickItem *page = shownItem(window, "yourArtsPage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return page->mapToScene({0, 0}).x() == 0; })); // slid in
    auto *gallery = page->property("collection").value<HomeYourArtsCollection *>();
    ASSERT_TRUE(gallery);
    ASSERT_TRUE(waitUntil([&] { return gallery->numberOfItems() == 2; }));
    EXPECT_EQ(gallery->models().at(0), newer->currentModel());
    EXPECT_EQ(gallery->models().at(1), older->currentModel());
    QQuickItem *first = nullptr, *second = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        first = find(window, "cell0");
        second = find(window, "cell1");
        return first && second && gallery->picturesPending() == 0;
    }));
    EXPECT_LT(first->x(), second->x());

    // WHEN the older one is tapped THEN the result screen shows it in art mode
    tap(window, second);
    Result *result = pageController<Result>(window, "resultPage");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->mode(), Result::Mode::Art);
    EXPECT_EQ(result->project(), older);
    EXPECT_TRUE(waitUntil([&] { return result->state() == Result::State::Showing; }));
    EXPECT_EQ(result->promptText(), "a lighthouse at dusk");
    EXPECT_FALSE(result->picture().isNull());
    // The navigation takes no input while a page moves in.
    ASSERT_TRUE(waitUntil([&] { return !find(window, "navigation")->property("busy").toBool(); }));
    ASSERT_TRUE(tapWhenShown(window, "closeButton"));
    ASSERT_TRUE(waitUntil([&] { return find(window, "resultPage") == nullptr; }));

    // WHEN the newer one's star is tapped THEN it is a favourite, and the favourites show it alone
    QQuickItem *star = findItem(first, QLatin1String("starButton"));
    ASSERT_TRUE(star);
    tap(window, star);
    EXPECT_TRUE(newer->favourite);
    EXPECT_EQ(find(window, "resultPage"), nullptr) << "the star opens nothing";
    ASSERT_TRUE(tapWhenShown(window, "favouritesChip"));
    EXPECT_EQ(gallery->projects(), QList<ProjectPtr>{newer});
    ASSERT_TRUE(tapWhenShown(window, "favouritesChip"));

    // WHEN a word of the older prompt is typed THEN only it is shown; cleared, both come back
    QQuickItem *search = find(window, "searchField");
    ASSERT_TRUE(search);
    tap(window, search);
    typeInto(window, search, "LIGHTHOUSE");
    ASSERT_TRUE(waitUntil([&] { return gallery->numberOfItems() == 1; }));
    EXPECT_EQ(gallery->projects(), QList<ProjectPtr>{older});
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return gallery->numberOfItems() == 2; }));

    // WHEN the newer one is deleted through its badge after a long press
    const auto deleteFirstCell = [&]() -> ::testing::AssertionResult {
        QQuickItem *cell = nullptr;
        if (!waitUntil([&] { return (cell = find(window, "cell0")) != nullptr; }))
            return ::testing::AssertionFailure() << "no cell";
        // Still in delete mode after the last delete: a tap on a cell leaves it.
        if (gallery->onDeleteting()) {
            tap(window, cell);
            if (!waitUntil([&] { return !gallery->onDeleteting(); }))
                return ::testing::AssertionFailure() << "delete mode stays";
        }
        const QPoint centre = cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centre);
        const bool held = waitUntil([&] { return gallery->onDeleteting(); }); // long enough
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centre);
        QQuickItem *badge = nullptr;
        if (!held)
            return ::testing::AssertionFailure() << "no delete mode";
        if (!waitUntil([&] {
                badge = findItem(cell, QLatin1String("deleteBadge"));
                return badge && badge->opacity() == 1;
            }))
            return ::testing::AssertionFailure() << "no badge";
        tap(window, badge);
        if (!tapWhenShown(window, "deleteConfirm"))
            return ::testing::AssertionFailure() << "no question";
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(deleteFirstCell());

    // THEN it goes into the bin, and the message's undo brings it back
    ASSERT_TRUE(waitUntil([&] { return gallery->numberOfItems() == 1; }));
    EXPECT_TRUE(newer->deletedAt);
    QQuickItem *message = shownItem(window, "undoMessage");
    QQuickItem *undo = shownItem(window, "undoButton");
    ASSERT_TRUE(message && undo);
    EXPECT_NE(undo->property("contentItem").value<QQuickItem *>()->property("color"),
              message->childItems().at(0)->property("color"))
        << "the undo stands out from the message";
    ASSERT_TRUE(tapWhenShown(window, "undoButton"));
    EXPECT_FALSE(newer->deletedAt);
    ASSERT_TRUE(waitUntil([&] { return gallery->numberOfItems() == 2; }));

    // WHEN it is deleted again and deleted for good from "Recently deleted"
    ASSERT_TRUE(deleteFirstCell());
    ASSERT_TRUE(waitUntil([&] { return gallery->numberOfItems() == 1; }));
    ModelManager::shared().waitForSaves();
    EXPECT_EQ(QDir(app.store->imageDirectory()).entryList(QDir::Files).size(), 4)
        << "the bin keeps the pictures";
    ASSERT_TRUE(tapWhenShown(window, "binChip"));
    ASSERT_TRUE(waitUntil([&] { return gallery->projects() == QList<ProjectPtr>{newer}; }));
    QQuickItem *binned = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (binned = find(window, "cell0")) != nullptr; }));
    tap(window, binned);
    ASSERT_TRUE(tapWhenShown(window, "purgeButton"));
    ASSERT_TRUE(tapWhenShown(window, "purgeConfirm"));
    ASSERT_TRUE(waitUntil([&] { return gallery->numberOfItems() == 0; }));
    // The details and the question close with the project (their modal shade would take the
    // next tap).
    const auto closed = [&](const char *name) {
        const QObject *popup = page->findChild<QObject *>(name);
        return popup && !popup->property("visible").toBool();
    };
    EXPECT_TRUE(closed("projectDetails"));
    EXPECT_TRUE(closed("purgeQuestion"));
    ASSERT_TRUE(waitForStill(window));
    ASSERT_TRUE(tapWhenShown(window, "binChip"));

    // THEN one cell is left and "data.json" holds the older project with its files only
    ASSERT_TRUE(waitUntil([&] { return gallery->numberOfItems() == 1; }));
    ModelManager::shared().waitForSaves();
    EXPECT_EQ(gallery->models().at(0), older->currentModel());
    QFile file(app.store->historyFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray projects = QJsonDocument::fromJson(file.readAll()).array();
    ASSERT_EQ(projects.size(), 1);
    EXPECT_EQ(projects.at(0)["id"].toString(), older->id);
    QStringList kept = filesOf(older);
    kept.sort();
    EXPECT_EQ(QDir(app.store->imageDirectory()).entryList(QDir::Files, QDir::Name), kept);
    for (const QString &gone : filesOf(newer))
        EXPECT_FALSE(QFile::exists(QDir(app.store->imageDirectory()).filePath(gone)));
}
