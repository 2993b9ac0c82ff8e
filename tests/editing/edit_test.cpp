// The edit screen's controller against the real local service on loopback.
#include "edit.h"

#include "imageresize.h"
#include "rasterops.h"
#include "resultfixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <functional>

namespace {
const QColor background(70, 130, 180);

// A plain picture with a red square (the object) at objectRect.
QImage pictureWithObject(QSize size, QRect objectRect)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter(&image).fillRect(objectRect, QColor(220, 30, 30));
    return image;
}

// Largest absolute difference over the three channels: (70,130,180) against (75,128,170) gives 10.
int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// A brush scribble over rect, in image-area points.
QPolygonF scribbleOver(QRect rect)
{
    QPolygonF points;
    // Rows 12 apart, each a segment from the left edge to the right edge. For the 60x50 object at
    // (200,220), rows fall at y 220, 232, 244, 256 and 268 (bottom is 269), giving 10 points. A
    // 40-wide outline around them covers the whole square.
    for (int y = rect.top(); y <= rect.bottom(); y += 12)
        points << QPointF(rect.left(), y) << QPointF(rect.right(), y);
    return points;
}
} // namespace

// Adds edit-screen helpers to the result fixture: the picture under edit is put in an open
// project, and an Edit controller is built over the fixture's manager.
class EditFixture : public ResultFixture {
protected:
    // The open project's current generation with picture, as the edit model.
    ModelPtr editPicture(const QImage &picture)
    {
        auto model = Model::create();
        model->setImageOutput(picture);
        openProject({model});
        // Sets the same field that the result screen's editImage sets, so tests that open Edit
        // directly still have a model to edit.
        manager._editModel = model;
        return model;
    }
    std::unique_ptr<Edit> makeEdit()
    {
        auto edit = std::make_unique<Edit>(manager, EditServices::standard());
        // load is called before any test step, so each test starts from the loaded model's
        // picture.
        edit->load();
        return edit;
    }
    // Polls until the controller is no longer busy, for at most 15000 ms. It returns false on
    // timeout, so callers wrap it in ASSERT_TRUE.
    bool settled(const Edit &edit) { return waitUntil([&] { return !edit.busy(); }, 15000); }
};

TEST_F(EditFixture, AStrokeRemovesTheObjectAndUndoRedoGiveTheExactPictures)
{
    // GIVEN a picture with an object
    const QRect object(200, 220, 60, 50);
    const QImage original = pictureWithObject({512, 512}, object);
    const ModelPtr model = editPicture(original);
    auto edit = makeEdit();
    EXPECT_FALSE(edit->canUndo());
    EXPECT_FALSE(edit->canRedo());
    EXPECT_EQ(edit->imageSizeText(), "512x512");
    // The data size text fills in later than the pixel size, so it is waited for.
    EXPECT_TRUE(waitUntil([&] { return edit->dataText().endsWith("KB"); }));

    // WHEN the brush paints over it
    edit->changeTool(Edit::Brush);
    // The stroke's outline is handed over with the 512x512 image-area size it was drawn in.
    edit->brushFlowEnded(strokeOutline(scribbleOver(object), 40), QSizeF(512, 512));
    // The request goes out asynchronously, so the controller reports busy straight after the
    // stroke.
    EXPECT_TRUE(edit->busy());
    ASSERT_TRUE(settled(*edit));

    // THEN the object is gone, and pixels away from the stroke are as they were
    const QImage removed = edit->image();
    ASSERT_EQ(removed.size(), original.size());
    // The object's centre, (230,245), must now be within 40 per channel of the background.
    EXPECT_LT(channelDistance(removed.pixel(object.center()), background.rgb()), 40);
    // Pixels more than 60 points from the object are sampled every 7 points. Each must stay within
    // 6 per channel of the original, which allows for JPEG loss but not for changes spreading
    // beyond the stroke.
    const QRect reach = object.adjusted(-60, -60, 60, 60);
    for (int y = 0; y < 512; y += 7)
        for (int x = 0; x < 512; x += 7)
            if (!reach.contains(x, y)) {
                ASSERT_LE(channelDistance(removed.pixel(x, y), original.pixel(x, y)), 6) << x << "," << y;
            }
    EXPECT_TRUE(edit->canUndo());
    EXPECT_FALSE(edit->canRedo());
    // The generation's picture is unchanged until the edit is finished.
    EXPECT_EQ(model->imageOutput(), original); // not written before "Done"

    // WHEN undo, THEN the opening picture exactly; WHEN redo, THEN the kept result exactly
    edit->undo();
    EXPECT_EQ(edit->image(), original);
    EXPECT_FALSE(edit->canUndo());
    EXPECT_TRUE(edit->canRedo());
    edit->redo();
    // Redo gives the removed picture after a JPEG encode and decode, so the kept step is stored in
    // that form.
    EXPECT_EQ(edit->image(), *jpegRoundTrip(removed));

    // WHEN a stroke follows an undo, THEN the redo step is gone
    edit->undo();
    edit->brushFlowEnded(strokeOutline(scribbleOver(object), 40), QSizeF(512, 512));
    ASSERT_TRUE(settled(*edit));
    EXPECT_TRUE(edit->canUndo());
    EXPECT_FALSE(edit->canRedo());
}

TEST_F(EditFixture, AStrokeThatMissesThePictureSendsNothing)
{
    editPicture(pictureWithObject({512, 512}, {10, 10, 20, 20}));
    auto edit = makeEdit();
    const QPolygonF outside({{600, 100}, {700, 120}});
    // Both an empty outline and one lying wholly outside the 512x512 area are ignored, so no
    // request reaches the service.
    for (const QPainterPath &outline : {QPainterPath(), strokeOutline(outside, 40)}) {
        edit->brushFlowEnded(outline, QSizeF(512, 512));
        EXPECT_FALSE(edit->busy());
    }
    EXPECT_EQ(service->requestCount("/remove_object"), 0);
}

TEST_F(EditFixture, FixFaceAsksBeforeScalingAPictureOver512)
{
    const struct {
        QSize size;
        bool asks;
        QSize sent;
    } rows[] = {{{512, 512}, false, {512, 512}}, {{513, 200}, true, {512, 200}}, {{1024, 1024}, true, {512, 512}}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.size.width());
        const ModelPtr model = editPicture(pictureWithObject(row.size, {5, 5, 10, 10}));
        auto edit = makeEdit();
        edit->changeTool(Edit::Brush);
        edit->changeTool(Edit::FixFace);
        EXPECT_NE(edit->tool(), Edit::Brush); // fix face turns the brush off
        if (row.asks) {
            ResultAlert *alert = edit->alerts()->top();
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->title(), "Scaling down");
            EXPECT_EQ(alert->message(), "Image will be scaled down when using fix face.");
            EXPECT_EQ(alert->choiceTexts(), QStringList({"Cancel", "Continue"}));
            EXPECT_FALSE(edit->busy());
            // Choice 1 is "Continue", which starts the request.
            alert->choose(1);
        }
        EXPECT_TRUE(edit->busy());
        ASSERT_TRUE(settled(*edit));
        EXPECT_EQ(edit->image().size(), row.sent);
        // A face fix is written into the generation at once; the labels keep the opening size.
        EXPECT_EQ(model->imageOutput()->size(), row.sent);
        // The size label still shows the opening picture's size after the scaled result is
        // written.
        EXPECT_EQ(edit->imageSizeText(), QStringLiteral("%1x%2").arg(row.size.width()).arg(row.size.height()));
        EXPECT_TRUE(edit->canUndo());
    }
}

TEST_F(EditFixture, CancelOnScalingDownSendsNothing)
{
    editPicture(pictureWithObject({800, 600}, {5, 5, 10, 10}));
    auto edit = makeEdit();
    edit->fixFace();
    ASSERT_TRUE(edit->alerts()->top());
    // Choice 0 is "Cancel": nothing is sent and the controller stays idle.
    edit->alerts()->top()->choose(0);
    EXPECT_FALSE(edit->busy());
    EXPECT_EQ(service->requestCount("/restore_face"), 0);
}

TEST_F(EditFixture, DoneWritesThePictureAndTheResultScreenShowsIt)
{
    const QRect object(100, 100, 50, 50);
    const QImage original = pictureWithObject({512, 512}, object);
    const ModelPtr model = editPicture(original);
    auto result = makeResult(Result::Mode::Art);
    result->appear();
    ASSERT_EQ(result->picture(), original);

    result->editImage();
    // The result screen's "Edit" made this generation the one under edit.
    ASSERT_EQ(manager._editModel, model);
    auto edit = makeEdit();
    QSignalSpy closing(edit.get(), &Edit::closeRequested);
    edit->brushFlowEnded(strokeOutline(scribbleOver(object), 40), QSizeF(512, 512));
    ASSERT_TRUE(settled(*edit));
    const QImage edited = edit->image();
    edit->done();

    // "Done" writes the edited picture into the generation, the result screen shows it, a close is
    // requested once, the edit model is cleared and the editor's steps are emptied.
    EXPECT_EQ(model->imageOutput(), edited);
    EXPECT_EQ(result->picture(), edited);
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(manager._editModel, nullptr);
    EXPECT_EQ(edit->editor().count(), 0);
}

TEST_F(EditFixture, CloseAsksBeforeDiscardingEditsAndLeavesTheGenerationUnchanged)
{
    const QRect object(100, 100, 50, 50);
    const QImage original = pictureWithObject({512, 512}, object);
    const ModelPtr model = editPicture(original);
    auto edit = makeEdit();
    QSignalSpy closing(edit.get(), &Edit::closeRequested);
    edit->brushFlowEnded(strokeOutline(scribbleOver(object), 40), QSizeF(512, 512));
    ASSERT_TRUE(settled(*edit));
    ASSERT_NE(edit->image(), original);

    // "Cancel" keeps the screen and the edit
    edit->close();
    ASSERT_TRUE(edit->alerts()->top());
    EXPECT_EQ(edit->alerts()->top()->title(), QStringLiteral("Discard edits?"));
    EXPECT_EQ(closing.count(), 0);
    // Dismissing the question counts as "Cancel": no close and the edit stays.
    EXPECT_TRUE(edit->dismissAlert()); // Escape on the question: "Cancel"
    EXPECT_EQ(closing.count(), 0);
    EXPECT_NE(edit->image(), original);

    // "Discard" leaves without writing
    edit->close();
    ASSERT_TRUE(edit->alerts()->top());
    // Choice 1 is "Discard": the screen closes without writing, so the generation keeps its
    // original picture.
    edit->alerts()->top()->choose(1);
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(model->imageOutput(), original);
    EXPECT_EQ(manager._editModel, nullptr);
}

// With the result screen's work kept in the journal, each edit is kept before it is sent; on
// leaving, only the edit whose picture the generation holds stays kept, and the result screen
// ending its work ends that one too.
TEST_F(EditFixture, LeavingKeepsOnlyTheEditTheGenerationHolds)
{
    const QRect object(100, 100, 50, 50), other(300, 320, 40, 40);
    const struct {
        const char *name;
        std::function<void(Edit &)> edits; // after a first removal
        QStringList kept;
    } rows[] = {
        {"discarded", [](Edit &edit) { edit.close(); edit.alerts()->top()->choose(1); }, {}},
        {"undone, then done", [](Edit &edit) { edit.undo(); edit.done(); }, {}},
        {"two removals done",
         [&](Edit &edit) {
             edit.brushFlowEnded(strokeOutline(scribbleOver(other), 40), QSizeF(512, 512));
             waitUntil([&] { return !edit.busy(); }, 15000);
             edit.done();
         },
         {"removal"}},
        {"faces restored, a removal after it discarded",
         [](Edit &edit) {
             edit.undo();
             edit.fixFace();
             waitUntil([&] { return !edit.busy(); }, 15000);
             edit.brushFlowEnded(strokeOutline(scribbleOver({300, 320, 40, 40}), 40), QSizeF(512, 512));
             waitUntil([&] { return !edit.busy(); }, 15000);
             edit.close();
             edit.alerts()->top()->choose(1);
         },
         {"restoration"}},
    };
    // The journal lives in the test's data folder; the result screens made later keep their work
    // in it.
    journal = std::make_shared<Journal>(dataDir.path());
    // Reads every kept JSON entry in the journal folder and collects its "kind" field. A file that
    // cannot be opened is skipped.
    const auto keptKinds = [&] {
        QStringList kinds;
        const QDir folder(journal->folder());
        for (const QString &name : folder.entryList({"*.json"})) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                kinds.append(QJsonDocument::fromJson(file.readAll()).object().value("kind").toString());
        }
        return kinds;
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QImage original = pictureWithObject({512, 512}, object);
        editPicture(original);
        auto result = makeResult(Result::Mode::Art);
        result->appear();
        result->editImage();
        auto edit = makeEdit();
        edit->brushFlowEnded(strokeOutline(scribbleOver(object), 40), QSizeF(512, 512));
        // The removal and its mask picture are kept before the service answers.
        EXPECT_EQ(keptKinds(), QStringList{"removal"}) << "kept before it is sent";
        EXPECT_EQ(QDir(journal->folder()).entryList({"*_mask.png"}).size(), 1);
        ASSERT_TRUE(settled(*edit));
        ASSERT_NE(edit->image(), original);

        // The row's kept list is the expected outcome. Undoing then finishing keeps nothing,
        // because the generation holds the original. Two removals then finishing keep one removal.
        // A face fix, which is written to the generation at once, survives a later discarded
        // removal.
        row.edits(*edit);
        EXPECT_EQ(keptKinds(), row.kept);
        // Closing the result screen ends every entry, so each row starts with an empty journal.
        result->close(); // the work is given up
        EXPECT_EQ(journal->count(), 0);
    }
}

// An object removal on its way when the app ends: continued, the result screen shows the
// picture it was sent with and sends it again with its mask; the edited picture takes its
// place with its step noted, and a save stores it once and ends the entries.
TEST_F(EditFixture, AnEditOfARunThatEndedIsSentAgain)
{
    journal = std::make_shared<Journal>(dataDir.path());
    const ProjectPtr project = openProject();
    QImage generated;
    std::unique_ptr<Edit> edit;
    // The removal request is held and the run ends while it is waiting; the lambda runs before
    // that with the result screen on the held generation.
    ASSERT_NO_FATAL_FAILURE(endWhileHeld(QStringLiteral("/remove_object"), [&](Result &result) {
        generated = result.picture();
        result.editImage();
        edit = makeEdit();
        // White mask with a black 80x80 square at (200,200), covering pixels 200 to 279.
        QImage mask(generated.size(), QImage::Format_RGB32);
        mask.fill(Qt::white);
        QPainter(&mask).fillRect(QRect(200, 200, 80, 80), Qt::black);
        edit->removeObject(mask);
    }));
    edit.reset(); // the edit screen goes with the app too
    // Two entries are left kept when the run ends.
    ASSERT_EQ(journal->count(), 2);

    const std::unique_ptr<Result> resumed = continueKeptWork();
    ASSERT_TRUE(resumed);
    const ModelPtr model = resumed->project()->currentModel();
    EXPECT_EQ(model->imageOutput()->size(), generated.size()) << "the picture sent, until the edit comes";
    EXPECT_TRUE(model->laterSteps.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return model->laterSteps == QStringList{"object removed"}; }, 15000));
    // The removal is sent twice, once held and once on resume, while the generation is requested
    // only once, so it is not generated again.
    EXPECT_EQ(service->requestCount(QStringLiteral("/remove_object")), 2);
    EXPECT_EQ(service->requestCount(QStringLiteral("/txt2img")), 1);
    const QImage mask = QImage::fromData(service->lastParts(QStringLiteral("/remove_object")).value("mask"));
    // The resent mask is dark inside the square at (240,240) and light outside it at (40,40).
    EXPECT_LT(qGray(mask.pixel(240, 240)), 60);
    EXPECT_GT(qGray(mask.pixel(40, 40)), 200);
    EXPECT_TRUE(waitUntil([&] { return resumed->picture() == *model->imageOutput(); }));

    // A save from "Done" stores the edited generation once.
    EXPECT_EQ(savedFromDone(*resumed, project->id), 1);
}

TEST_F(EditFixture, CloseWithoutEditsLeavesAtOnce)
{
    const QImage original = pictureWithObject({512, 512}, {100, 100, 50, 50});
    editPicture(original);
    auto edit = makeEdit();
    QSignalSpy closing(edit.get(), &Edit::closeRequested);
    edit->close();
    // With no edits, closing asks nothing and requests a close at once.
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(edit->alerts()->top(), nullptr);
}

TEST_F(EditFixture, AServiceFailureShowsItsAlertAndLosesNothing)
{
    const struct {
        const char *route;
        QString message;
    } rows[] = {{"/remove_object", "Object remove failed!"}, {"/restore_face", "Image fix face failed!"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.route);
        const QRect object(100, 100, 50, 50);
        const QImage original = pictureWithObject({512, 512}, object);
        const ModelPtr model = editPicture(original);
        auto edit = makeEdit();
        // The next request on this route answers with status 500.
        service->queueFault(row.route, {.status = 500});
        if (QString(row.route) == "/remove_object")
            edit->brushFlowEnded(strokeOutline(scribbleOver(object), 40), QSizeF(512, 512));
        else
            edit->fixFace();
        ASSERT_TRUE(settled(*edit));
        ResultAlert *alert = edit->alerts()->top();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "Failed");
        EXPECT_EQ(alert->message(), row.message);
        EXPECT_EQ(alert->choiceTexts(), QStringList{"OK"});
        // After the failure the shown picture, the generation's picture and the undo history are
        // all as they were.
        EXPECT_EQ(edit->image(), original);
        EXPECT_EQ(model->imageOutput(), original);
        EXPECT_FALSE(edit->canUndo());
        // Returns true because there was an alert to take away.
        EXPECT_TRUE(edit->dismissAlert()); // Escape takes the alert away first
    }
}

TEST_F(EditFixture, TheSizeSliderSetsTheBrushSizeAndCaption)
{
    editPicture(pictureWithObject({64, 64}, {5, 5, 10, 10}));
    auto edit = makeEdit();
    edit->sizeBegan();
    EXPECT_TRUE(edit->previewShown());
    edit->sizeChanged(0.3);
    EXPECT_EQ(manager.brushValue.size, 0.3);
    EXPECT_EQ(edit->sizeCaption(), "Size: 30");
    // Size 0.3 gives the caption "Size: 30" and a preview diameter of 20 + 0.3 × 45 = 33.5.
    EXPECT_DOUBLE_EQ(edit->previewDiameter(), 20 + 0.3 * 45);
    EXPECT_EQ(manager.brushValue.hardness, 1.0); // only the size changes
    edit->sizeEnded();
    EXPECT_FALSE(edit->previewShown());
}
