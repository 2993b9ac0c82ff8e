/*
 * Tests the your-arts gallery collection through its methods rather than through a window: how
 * delete mode starts and ends, moving a project into the bin and purging it, the undo message and
 * its time limit, how stars, search, order and the favourites filter narrow the list, live updates
 * when a project is saved, opening a project in art mode, and placing and reusing cells while
 * scrolling. Each test saves projects through the fixture's manager, shows the gallery and then
 * checks the gallery's lists, the manager's history and what the store wrote to disk. Rows run
 * newest first, so the project saved last is row 0.
 */
#include "galleryfixture.h"

TEST_F(GalleryTest, DeleteModeEntersOnALongPressAndLeavesOnATapOrATabSwitch)
{
    saveAll({projectWithPicture("one"), projectWithPicture("two")});
    const auto gallery = showGallery();
    QSignalSpy opened(&Navigator::shared(), &Navigator::resultRequested);
    EXPECT_TRUE(gallery->property("enableDelete").toBool());

    // A long press on any row turns on delete mode for the whole gallery.
    gallery->longPress(0);
    EXPECT_TRUE(gallery->onDeleteting());
    // In delete mode a tap only ends the mode: no result is requested and the manager has no open
    // project.
    gallery->tapCell(1, QRectF(10, 10, 50, 50)); // leaves delete mode, opens nothing
    EXPECT_FALSE(gallery->onDeleteting());
    EXPECT_EQ(opened.count(), 0);
    EXPECT_FALSE(manager->_openProject);

    gallery->longPress(1);
    // The tab-switch notification, carrying tab index 0, also ends delete mode.
    center.post(QStringLiteral("home.tabSegment.switch"), qint64(0));
    EXPECT_FALSE(gallery->onDeleteting());

    gallery->longPress(1);
    gallery->askDelete(1);
    EXPECT_EQ(gallery->deleteQuestionRow(), 1);
    // Hiding the gallery ends delete mode and also drops the pending question, so its row goes
    // back to -1.
    gallery->hide();
    EXPECT_FALSE(gallery->onDeleteting());
    EXPECT_EQ(gallery->deleteQuestionRow(), -1);
    // askDelete is ignored outside delete mode.
    gallery->askDelete(0); // no badge shows outside delete mode
    EXPECT_EQ(gallery->deleteQuestionRow(), -1);
}

TEST_F(GalleryTest, DeleteMovesTheChosenProjectIntoTheBinWhichDeletesItForGoodWithItsFiles)
{
    // Each case gives the number of projects and the row to delete, so the first, a middle, the
    // last and the only project are all covered.
    struct Case {
        const char *what;
        int projects;
        int row;
    };
    for (const Case &c : {Case{"first", 3, 0}, Case{"middle", 3, 1}, Case{"last", 3, 2},
                          Case{"the only one", 1, 0}}) {
        SCOPED_TRACE(c.what);
        // Each case gets a new folder, store and manager that replace the fixture's members, so
        // nothing carries over from an earlier case.
        QTemporaryDir folder;
        store = std::make_shared<HistoryStore>(
            folder.filePath("Dreamloom"),
            std::make_shared<SettingsPreferencesStore>(folder.filePath("preferences.json")),
            [] { return QList<Constants::ThemePtr>(); });
        manager = std::make_unique<ModelManager>(store, &center);
        QList<ProjectPtr> projects;
        // Prepending makes `projects` newest first. For example, with 3 projects it is [picture 2,
        // picture 1, picture 0].
        for (int i = 0; i < c.projects; ++i)
            projects.prepend(projectWithPicture(QStringLiteral("picture %1").arg(i)));
        // Saving the reversed list stores picture 0 first and picture 2 last, so picture 2 becomes
        // row 0 and the gallery rows match `projects` index for index.
        saveAll(QList<ProjectPtr>(projects.crbegin(), projects.crend())); // newest first: projects
        const auto gallery = showGallery();
        const QStringList allFiles = imageFiles();
        QStringList allIds;
        for (const ProjectPtr &project : projects)
            allIds.append(project->id);

        // A question that is asked and then cancelled deletes nothing, and neither does a delete
        // notification tagged "discover"; the count stays at c.projects.
        gallery->longPress(c.row);
        gallery->askDelete(c.row);
        gallery->cancelDelete();
        center.post(ImageCollection::deleteNotification, GalleryItem{c.row, "discover"});
        EXPECT_EQ(gallery->numberOfItems(), c.projects);

        gallery->askDelete(c.row);
        gallery->confirmDelete();
        manager->waitForSaves();

        // In the bin: out of the gallery, still stored with its pictures.
        QList<ProjectPtr> rest = projects;
        // `rest` is the expected gallery list once the chosen row is gone.
        const ProjectPtr gone = rest.takeAt(c.row);
        QStringList restIds, restFiles;
        for (const ProjectPtr &project : rest) {
            restIds.append(project->id);
            restFiles += filesOf(project);
        }
        restFiles.sort();
        // Binning only sets deletedAt: the manager's history, the stored ids and the image files
        // are all unchanged, and only the gallery's rows shrink.
        EXPECT_TRUE(gone->deletedAt);
        EXPECT_EQ(historyIds(), allIds);
        EXPECT_EQ(storedIds(), allIds);
        EXPECT_EQ(imageFiles(), allFiles);
        EXPECT_EQ(gallery->numberOfItems(), rest.size());
        ASSERT_EQ(gallery->models().size(), rest.size());
        for (qsizetype i = 0; i < rest.size(); ++i)
            EXPECT_EQ(gallery->models().at(i), rest.at(i)->currentModel());
        // The placed rows shrink too, so no slot is left pointing at the removed row.
        EXPECT_EQ(gallery->placedRows().size(), rest.size());

        // "Recently deleted" shows it alone; deleted for good after the question, it is gone
        // with its pictures and the rest stays untouched.
        gallery->setShowingBin(true);
        ASSERT_EQ(gallery->projects(), QList<ProjectPtr>{gone});
        gallery->tapCell(0, QRectF());
        ProjectDetails *details = gallery->details();
        ASSERT_TRUE(details->shown());
        EXPECT_TRUE(details->inBin());
        // Purging needs an open question: purge before askPurge does nothing, and so does purge
        // after cancelPurge, which is why the count is still 1.
        details->purge(); // not without the question
        details->askPurge();
        details->cancelPurge();
        details->purge();
        EXPECT_EQ(gallery->numberOfItems(), 1);
        details->askPurge();
        // After the question, purge removes the project from the history and from disk, and it
        // deletes its pictures; the size check shows that exactly its files went and no others.
        details->purge();
        manager->waitForSaves();
        EXPECT_FALSE(details->shown());
        EXPECT_FALSE(details->purgeQuestion()) << "the question goes with the details";
        EXPECT_EQ(historyIds(), restIds);
        EXPECT_EQ(storedIds(), restIds);
        EXPECT_EQ(imageFiles(), restFiles);
        EXPECT_EQ(allFiles.size(), restFiles.size() + filesOf(gone).size());
        // Processing events lets the gallery react to the changed history, which leaves the bin
        // view empty.
        QCoreApplication::processEvents();
        EXPECT_EQ(gallery->numberOfItems(), 0);
    }
}

// The question remembers the project, not the row. A save that lands in between moves "older" from
// row 1 to row 2, and confirming still bins "older".
TEST_F(GalleryTest, DeleteBinsTheAskedProjectWhenASaveLandsBeforeTheAnswer)
{
    const ProjectPtr older = projectWithPicture("older");
    const ProjectPtr newer = projectWithPicture("newer");
    saveAll({older, newer}); // rows: newer, older
    const auto gallery = showGallery();
    gallery->longPress(1);
    gallery->askDelete(1); // the badge of "older"

    // A save finishes while "Delete Art ?" is open: the new project takes row 0.
    const ProjectPtr saved = projectWithPicture("saved meanwhile");
    manager->saveProject(saved);
    ASSERT_TRUE(waitUntil([&] { return gallery->numberOfItems() == 3; }));

    gallery->confirmDelete();
    manager->waitForSaves();
    EXPECT_TRUE(older->deletedAt);
    // The row-1 project at the time of confirming ("newer") stays, which shows the stale row
    // number was not used.
    EXPECT_EQ(gallery->projects(), (QList<ProjectPtr>{saved, newer}));
    EXPECT_EQ(gallery->numberOfItems(), 2);
}

TEST_F(GalleryTest, TheMessageAfterADeleteUndoesItUntilItsTimeRunsOut)
{
    const ProjectPtr older = projectWithPicture("older");
    const ProjectPtr newer = projectWithPicture("newer");
    saveAll({older, newer});
    const auto gallery = showGallery();
    // The undo time defaults to 5000 ms.
    EXPECT_EQ(HomeYourArtsCollection::undoMs, 5000);

    gallery->longPress(0);
    gallery->askDelete(0);
    gallery->confirmDelete();
    EXPECT_EQ(gallery->undoMessage(), "Moved to Recently deleted");
    EXPECT_EQ(gallery->numberOfItems(), 1);
    // An undo inside the time limit clears the message and puts the project back in its place
    // (newer, older).
    gallery->undoDelete();
    EXPECT_EQ(gallery->undoMessage(), "");
    EXPECT_EQ(gallery->projects(), (QList<ProjectPtr>{newer, older}));
    manager->waitForSaves();
    // The stored record loses its "deletedAt" key, so the undo is saved to disk and not only held
    // in memory.
    EXPECT_FALSE(storedRecord(older->id).contains("deletedAt")) << "the undo reached the disk";

    // Once the message is gone, nothing is undone any more.
    gallery->setUndoInterval(50);
    // After the undo, row 1 is "older" again.
    gallery->longPress(1);
    gallery->askDelete(1);
    gallery->confirmDelete();
    EXPECT_NE(gallery->undoMessage(), "");
    ASSERT_TRUE(waitUntil([&] { return gallery->undoMessage().isEmpty(); }));
    // Once the message has expired, undoDelete changes nothing: "older" stays binned.
    gallery->undoDelete();
    EXPECT_TRUE(older->deletedAt);
    EXPECT_EQ(gallery->projects(), QList<ProjectPtr>{newer});
}

TEST_F(GalleryTest, StarsSearchOrderAndFavouritesNarrowWhatIsShown)
{
    const ProjectPtr sea = projectWithPicture("The sea in a storm");
    const ProjectPtr cafe = projectWithPicture("Café at night");
    const ProjectPtr tower = projectWithPicture("a tower by the sea");
    // "sea" is saved first, so it is the oldest; the rows are tower, cafe, sea.
    saveAll({sea, cafe, tower}); // rows: tower, cafe, sea
    const auto gallery = showGallery();
    QSignalSpy rows(gallery.get(), &QAbstractItemModel::dataChanged);

    // Row 2 is "sea". Starring it emits dataChanged so the cells read their stars again.
    gallery->toggleFavourite(2);
    EXPECT_TRUE(sea->favourite);
    EXPECT_FALSE(rows.isEmpty()) << "the cells' stars are read again";
    // The search ignores case: "SEA" matches both "The sea in a storm" and "a tower by the sea".
    gallery->setSearchText("SEA");
    EXPECT_EQ(gallery->projects(), (QList<ProjectPtr>{tower, sea}));
    gallery->setOldestFirst(true);
    EXPECT_EQ(gallery->projects(), (QList<ProjectPtr>{sea, tower}));
    gallery->setFavouritesOnly(true);
    EXPECT_EQ(gallery->projects(), QList<ProjectPtr>{sea});
    // Combined with favourites only, a search for "cafe" finds nothing, because the café project
    // is not starred.
    gallery->setSearchText("cafe");
    EXPECT_TRUE(gallery->projects().isEmpty());
    gallery->setFavouritesOnly(false);
    // Without the filter, "cafe" finds "Café at night", so the search also ignores the accent.
    EXPECT_EQ(gallery->projects(), QList<ProjectPtr>{cafe});
    EXPECT_EQ(gallery->numberOfItems(), 1);

    // The star is stored; unstarred in the favourites view, the project leaves it.
    manager->waitForSaves();
    // The star is written to the stored record as "favourite": true.
    EXPECT_TRUE(storedRecord(sea->id).value("favourite").toBool());
    gallery->setSearchText("");
    gallery->setFavouritesOnly(true);
    // In the favourites view the only row, row 0, is "sea"; unstarring it removes it from the
    // view.
    gallery->toggleFavourite(0);
    EXPECT_TRUE(gallery->projects().isEmpty());
}

TEST_F(GalleryTest, ShowsASavedProjectLiveAsTheNewest)
{
    const ProjectPtr older = projectWithPicture("older");
    saveAll({older});
    const auto gallery = showGallery();
    // Waiting for the first picture means the later pending count covers only the new project.
    ASSERT_TRUE(waitUntil([&] { return gallery->picturesPending() == 0; }));

    const ProjectPtr saved = projectWithPicture("just saved", {512, 768});
    manager->saveProject(saved);
    ASSERT_TRUE(waitUntil([&] { return gallery->numberOfItems() == 2; }));
    EXPECT_EQ(gallery->models().first(), saved->currentModel());
    // Both rows are placed, and the new project is at row 0.
    EXPECT_EQ(gallery->placedRows(), (QList<qsizetype>{0, 1}));
    ASSERT_TRUE(waitUntil([&] { return gallery->picturesPending() == 0; }));
    // The newest fills the first column; the older one moved to the second.
    QRectF newest, moved;
    // rowCount counts cell slots, not projects; each slot's RowRole gives the project row it
    // shows.
    for (int slot = 0; slot < gallery->rowCount(); ++slot) {
        const QModelIndex index = gallery->index(slot);
        const QRectF frame = index.data(ImageCollection::FrameRole).toRectF();
        const int row = index.data(ImageCollection::RowRole).toInt();
        (row == 0 ? newest : moved) = frame;
        EXPECT_TRUE(index.data(ImageCollection::HasPictureRole).toBool()) << row;
        EXPECT_EQ(index.data(ImageCollection::TextsRole).toStringList(),
                  QStringList{row == 0 ? "just saved" : "older"});
    }
    // The newest cell is in the left column and is taller, because its 512 x 768 size outweighs
    // the older project's 512 x 512.
    EXPECT_LT(newest.x(), moved.x());
    EXPECT_GT(newest.height(), moved.height());

    // Saved again (same position): the row shows its new current generation.
    saved->re_generate.prepend(projectWithPicture("again")->currentModel());
    manager->saveProject(saved);
    ASSERT_TRUE(waitUntil([&] { return gallery->models().first()->prompt == "again"; }));
    EXPECT_EQ(gallery->numberOfItems(), 2);
}

TEST_F(GalleryTest, OpensTheTappedProjectInArtModeFromItsPicture)
{
    saveAll({projectWithPicture("one"), projectWithPicture("two")});
    const auto gallery = showGallery();
    QSignalSpy opened(&Navigator::shared(), &Navigator::resultRequested);

    // The tapped frame is passed on unchanged as the second argument of resultRequested, after the
    // Art mode.
    gallery->tapCell(1, QRectF(200, 20, 160, 160));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().at(0).value<Navigator::ResultMode>(), Navigator::Art);
    EXPECT_EQ(opened.first().at(1).toRectF(), QRectF(200, 20, 160, 160));
    // The open project is the history entry at the tapped row, the same object and not a copy.
    EXPECT_EQ(manager->_openProject, manager->history().at(1)); // the saved project itself
}

TEST_F(GalleryTest, PlacesOnlyTheCellsNearTheScreenAndRecyclesThem)
{
    // A manager without a store, filled directly through updateHistory with 200 projects whose
    // heights cycle through 512, 640, 768, 896 and 1024.
    manager = std::make_unique<ModelManager>(nullptr, &center);
    manager->updateHistory([](QList<ProjectPtr> &history) {
        for (int i = 0; i < 200; ++i)
            history.append(projectWithPicture(QString::number(i), {512, 512 + (i % 5) * 128}));
    });
    const auto gallery = showGallery();
    const qreal height = 800;
    int mostSlots = 0;
    // The view scrolls a third of a screen at a time. At each position the placed rows must be
    // exactly the layout frames that meet a band reaching half a screen above and half a screen
    // below. For example, at y = 800 the band runs from 400 to 2000.
    for (qreal y = 0; y < gallery->contentHeight(); y += height / 3) {
        gallery->setViewport(y, height);
        const QRectF near(0, y - height / 2, 390, 2 * height);
        QList<qsizetype> expected;
        for (const auto &attributes : gallery->layout().cachedAttributes)
            if (attributes.frame.translated(0, gallery->topInset()).intersects(near))
                expected.append(attributes.indexPath.item);
        ASSERT_EQ(gallery->placedRows(), expected) << y;
        mostSlots = std::max(mostSlots, gallery->rowCount());
    }
    // Cells are reused: fewer than 40 slots are ever in use, even though there are 200 projects.
    EXPECT_LT(mostSlots, 40);
    EXPECT_TRUE(waitUntil([&] { return gallery->picturesPending() == 0; }));
    for (int slot = 0; slot < gallery->rowCount(); ++slot) {
        const QModelIndex index = gallery->index(slot);
        // A slot with a negative row is a spare that shows no project.
        if (index.data(ImageCollection::RowRole).toInt() < 0)
            continue;
        const QRectF picture = index.data(ImageCollection::PictureFrameRole).toRectF();
        // Each loaded picture has the same size as its cell's picture frame.
        EXPECT_EQ(index.data(ImageCollection::PictureRole).value<QImage>().size(),
                  picture.size().toSize());
    }
}
