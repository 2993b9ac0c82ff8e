/*
 * End-to-end tests of the Result screen against the loopback service that ResultFixture starts.
 * Each test opens a project on the manager and may queue faults or delays on a route such as
 * /txt2img or /enhance_image. It then builds a screen with makeResult for a mode and calls
 * appear(). Answers arrive asynchronously, so checks wait through waitUntil, showsPicture or
 * alertOn before reading state, and alerts are answered by label through choose. The closes spy
 * holds each closeRequested with its close style and animated flag. The answers counter includes
 * replies to requests the screen has already given up.
 */
#include "resultfixture.h"

namespace {
// The message expected when the service answers /txt2img with status 403.
const QString nsfw =
    QStringLiteral("The result image contains NSFW content. Please try again or edit your prompt.");
} // namespace

TEST_F(ResultFixture, FirstGenerationShowsThePictureAndClearsTheSharedPrompt)
{
    ProjectPtr project = openProject();
    // Set before the screen appears, so the test can see that the first generation empties it.
    manager._model->prompt = QStringLiteral("typed on the home screen");
    auto result = makeResult(Result::Mode::Generate);
    result->appear();
    // Right after appear, isCreateNew holds false. Once the picture shows, it holds no value, as
    // checked below.
    EXPECT_EQ(result->isCreateNew(), false);
    ASSERT_TRUE(showsPicture(*result));

    EXPECT_FALSE(result->needDismiss());
    EXPECT_FALSE(result->isCreateNew().has_value());
    EXPECT_EQ(result->picture().size(), QSize(512, 512));
    EXPECT_EQ(result->sizeText(), "512x512");
    EXPECT_EQ(result->promptText(), "a lighthouse at dusk");
    EXPECT_TRUE(result->canUpscale());
    EXPECT_FALSE(result->canDelete());
    // The rating timer waits for the reveal to finish.
    EXPECT_EQ(result->ratingPending(), result->blurRadius() == 0);
    EXPECT_TRUE(manager._model->prompt.isEmpty());
    // The file size text appears only after the picture is in, so it is awaited rather than read
    // at once.
    EXPECT_TRUE(waitUntil([&] { return result->fileSizeText().endsWith("KB"); }));
    // The reveal unblurs within 2000 ms. After that, the rating timer is pending.
    EXPECT_TRUE(waitUntil([&] { return result->blurRadius() == 0; }, 2000));
    EXPECT_TRUE(result->ratingPending());
}

TEST_F(ResultFixture, EachFailureEndsInItsMessageAndChoices)
{
    // Each row gives a fault, whether the client reports a connection, and the message and choice
    // labels the failure card must show.
    const struct {
        const char *name;
        Fault fault;
        bool connected;
        QString message;
        QStringList choices;
    } rows[] = {
        {"403", {.status = 403}, true, nsfw, {"Try Again", "Edit Prompt"}},
        {"500", {.status = 500}, true, "Unknown Error", {"Cancel"}},
        {"500 with picture", {.status = 500, .withPicture = true}, true, "Unknown Error", {"Cancel"}},
        {"HTML with 200", {.htmlBody = true}, true, "Unknown Error", {"Try Again", "Cancel"}},
        {"dropped, online", {.dropConnection = true}, true, "Unknown Error", {"Try Again", "Cancel"}},
        {"dropped, offline", {.dropConnection = true}, false, "No internet connection.", {"Try Again", "Cancel"}},
        {"500, offline", {.status = 500}, false, "No internet connection.", {"Cancel"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh services per row, so a fault queued for an earlier row cannot reach this one.
        startServices();
        openProject();
        // Read by the isConnected function that makeResult installs. Offline rows replace the
        // message with "No internet connection." while keeping the row's choices.
        connected = row.connected;
        // A dropped connection that was reused is tried once more by the HTTP client: drop both.
        service->queueFault("/txt2img", row.fault, row.fault.dropConnection ? 2 : 1);
        auto result = makeResult(Result::Mode::Generate);
        result->appear();
        ResultAlert *card = alertOn(*result);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->style(), ResultAlert::Style::Card);
        EXPECT_EQ(card->title(), "Error");
        EXPECT_EQ(card->message(), row.message);
        EXPECT_EQ(card->choiceTexts(), row.choices);
        EXPECT_FALSE(card->closable());
        EXPECT_EQ(result->state(), Result::State::Failed);
        // After the failure, the screen keeps flickering as if still loading.
        EXPECT_TRUE(waitUntil([&] { return result->isFlicker(); })); // the loading look stays
        // A failure adds no generation to the project.
        EXPECT_EQ(result->project()->re_generate.size(), 1);
    }
}

TEST_F(ResultFixture, EditPromptBeforeAnyPictureClosesTheScreen)
{
    openProject();
    service->queueFault("/txt2img", {.status = 403});
    auto result = makeResult(Result::Mode::Generate);
    result->appear();
    // With no picture yet, "Edit Prompt" pops the screen and clears the manager's open project.
    ASSERT_TRUE(choose(*result, "Edit Prompt"));
    ASSERT_EQ(closes->size(), 1);
    EXPECT_EQ(closes->at(0).at(0).value<Result::CloseStyle>(), Result::CloseStyle::Pop);
    EXPECT_EQ(manager._openProject, nullptr);
}

TEST_F(ResultFixture, TryAgainRegeneratesInPlaceWithAFreshSeed)
{
    ProjectPtr project = openProject();
    const ModelPtr generation = project->re_generate.first();
    service->queueFault("/txt2img", {.status = 403});
    auto result = makeResult(Result::Mode::Generate);
    result->appear();
    // A seed redrawn can equal the old one once in a million draws; ask until it differs.
    const qint64 seed = generation->seed;
    // "Try Again" retries the same generation object in place instead of appending a new one, as
    // the list compared below shows.
    ASSERT_TRUE(choose(*result, "Try Again"));
    ASSERT_TRUE(showsPicture(*result));
    EXPECT_EQ(project->re_generate, QList<ModelPtr>{generation});
    EXPECT_NE(generation->seed, seed);
    EXPECT_TRUE(generation->imageOutput().has_value());
}

TEST_F(ResultFixture, AMovedServiceIsRediscoveredAndAskedAgainWithoutAMessage)
{
    ProjectPtr project = openProject();
    // The first service points the client at the moved service. The queued 500 then leads to
    // rediscovery rather than an alert.
    service->announceGenerationHost(moved->baseUrl());
    service->queueFault("/txt2img", {.status = 500});
    // Counted before, so the check below proves the moved service received exactly one more
    // generation request.
    const int movedBefore = moved->requestCount("/txt2img");
    auto result = makeResult(Result::Mode::Generate);
    result->appear();
    ASSERT_TRUE(showsPicture(*result));
    EXPECT_EQ(result->alerts()->rowCount(), 0);
    EXPECT_EQ(StableDiffusion::shared().hostURL, moved->baseUrl());
    EXPECT_EQ(moved->requestCount("/txt2img"), movedBefore + 1);
    EXPECT_EQ(project->re_generate.size(), 1);
}

TEST_F(ResultFixture, AgainThenCancelRestoresTheProjectAndKeepsItsPicture)
{
    ProjectPtr project = openProject();
    auto result = makeResult(Result::Mode::Generate);
    result->appear();
    ASSERT_TRUE(showsPicture(*result));
    const ModelPtr a = project->re_generate.first();
    const QImage aPicture = *a->imageOutput();

    // The delay keeps the new request under way, so cancel happens while the screen is Generating.
    service->queueFault("/txt2img", {.delayMs = 1500});
    const int answered = answers;
    // again() puts a new generation at the front with A's id and prompt but no picture, moves A to
    // position 1, and keeps index and preindex at 0.
    result->again();
    ASSERT_EQ(project->re_generate.size(), 2);
    const ModelPtr aPrime = project->re_generate.first();
    EXPECT_EQ(project->re_generate.at(1), a);
    EXPECT_EQ(project->index, 0);
    EXPECT_EQ(project->preindex, 0);
    EXPECT_EQ(aPrime->id, a->id);
    EXPECT_EQ(aPrime->prompt, a->prompt);
    EXPECT_FALSE(aPrime->imageOutput().has_value());
    EXPECT_EQ(result->isCreateNew(), true);
    EXPECT_EQ(result->state(), Result::State::Generating);

    QSignalSpy advanced(result.get(), &Result::advancedRequested);
    // Cancel drops the pending generation, restores the list to A alone, and emits
    // advancedRequested once.
    result->cancel();
    EXPECT_EQ(project->re_generate, QList<ModelPtr>{a});
    EXPECT_EQ(project->index, 0);
    EXPECT_EQ(advanced.size(), 1);
    // Whatever the abandoned request still brings never lands on the generation shown before.
    ASSERT_TRUE(waitUntil([&] { return answers == answered + 1; })); // its answer has come
    EXPECT_EQ(project->re_generate, QList<ModelPtr>{a});
    // The same cacheKey means A still holds the very image it had before again().
    EXPECT_EQ(a->imageOutput()->cacheKey(), aPicture.cacheKey());
    EXPECT_TRUE(showsPicture(*result)); // the loading loop shows A again
    EXPECT_EQ(result->alerts()->top(), nullptr);
}

TEST_F(ResultFixture, UpscaleFailureTryAgainSendsTheSamePictureAgain)
{
    ProjectPtr project = openProject();
    auto result = makeResult(Result::Mode::Generate);
    result->appear();
    ASSERT_TRUE(showsPicture(*result));

    const int before = service->requestCount("/enhance_image");
    service->queueFault("/enhance_image", {.status = 500});
    // The queued 500 makes the upscale fail with an alert. While that alert is up, the current
    // generation has no picture.
    result->upscale();
    ResultAlert *alert = alertOn(*result);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Error");
    EXPECT_EQ(alert->message(), "Can't upscale image!");
    EXPECT_EQ(alert->choiceTexts(), (QStringList{"Try again", "Cancel"}));
    EXPECT_FALSE(project->currentModel()->imageOutput().has_value());

    // Position 0 is "Try again". The same picture is sent once more, so /enhance_image counts two
    // new requests. The upscaled 512 picture comes back at 2048, four times its side.
    alert->choose(0);
    ASSERT_TRUE(waitUntil([&] { return result->picture().size() == QSize(2048, 2048); }, 15000));
    EXPECT_EQ(service->requestCount("/enhance_image"), before + 2);
    EXPECT_FALSE(result->canUpscale()); // 2048 is above the upscale limit
}

TEST_F(ResultFixture, UpscaleFailureCancelGivesThePictureBack)
{
    ProjectPtr project = openProject();
    auto result = makeResult(Result::Mode::Generate);
    result->appear();
    ASSERT_TRUE(showsPicture(*result));
    const QImage original = *project->currentModel()->imageOutput();

    service->queueFault("/enhance_image", {.status = 500});
    result->upscale();
    // Cancel puts the original picture back, identical by cacheKey, and upscaling is offered
    // again.
    ASSERT_TRUE(choose(*result, "Cancel"));
    ASSERT_TRUE(showsPicture(*result));
    EXPECT_EQ(project->currentModel()->imageOutput()->cacheKey(), original.cacheKey());
    EXPECT_TRUE(result->canUpscale());
}

TEST_F(ResultFixture, DeleteTheLastOfThreeShowsTheNewCurrent)
{
    const ModelPtr a = generationWithPicture("A"), b = generationWithPicture("B", {512, 768}),
                   c = generationWithPicture("C");
    ProjectPtr project = openProject({a, b, c});
    // Makes C, the last of the three, current.
    project->index = 2;
    QList<Notification> posted;
    QObject observer;
    // Both notification kinds feed one list, so their order of posting can be checked.
    for (ChangeKind kind : {ChangeKind::regenRemove, ChangeKind::modelChange})
        center.addObserver(changeName(kind), &observer, [&](const Notification &n) { posted.append(n); });

    auto result = makeResult(Result::Mode::Art);
    result->appear();
    EXPECT_TRUE(result->canDelete());
    // Posts regenRemove with position 2, then modelChange without an object. The screen then shows
    // B, the new current, at 512x768.
    result->deleteModel();
    EXPECT_EQ(project->re_generate, (QList<ModelPtr>{a, b}));
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted[0].name, "result.regen.remove");
    EXPECT_EQ(posted[0].position(), 2);
    EXPECT_EQ(posted[1].name, "result.model.change");
    EXPECT_FALSE(posted[1].hasObject());
    EXPECT_EQ(result->picture().cacheKey(), b->imageOutput()->cacheKey());
    EXPECT_EQ(result->sizeText(), "512x768");
    EXPECT_TRUE(result->canDelete());
}

TEST_F(ResultFixture, DoneInEachModeAndFinishAskToSave)
{
    const struct {
        Result::Mode mode;
        // A pointer to the member run as "Done", so one table covers doneHistory and
        // finishOnboarding.
        void (Result::*done)();
        bool asks;
        Result::CloseStyle style;
        bool animated;
    } rows[] = {
        {Result::Mode::Generate, &Result::doneHistory, true, Result::CloseStyle::Pop, true},
        {Result::Mode::Onboarding, &Result::doneHistory, true, Result::CloseStyle::Dismiss, true},
        {Result::Mode::Onboarding, &Result::finishOnboarding, true, Result::CloseStyle::Dismiss, true},
        {Result::Mode::Art, &Result::doneHistory, false, Result::CloseStyle::ShrinkIntoRect, false},
        {Result::Mode::Discover, &Result::doneHistory, true, Result::CloseStyle::Dismiss, false},
    };
    for (const auto &row : rows) {
        const bool finish = row.done == &Result::finishOnboarding;
        // Adding 10 for the finish row tells apart the two Onboarding rows in a failure trace.
        SCOPED_TRACE(int(row.mode) + (finish ? 10 : 0));
        ProjectPtr project = openProject({generationWithPicture("saved")});
        auto result = makeResult(row.mode);
        result->appear();
        // Modes ordered no later than Onboarding generate on appearing, so the test waits for that
        // picture before "Done".
        if (row.mode <= Result::Mode::Onboarding) {
            ASSERT_TRUE(showsPicture(*result));
        }
        (result.get()->*row.done)();
        // Rows that ask show the Save card. Closing it with the close control emits no close, so
        // "Done" is called again before "Save".
        if (row.asks) {
            ResultAlert *card = alertOn(*result);
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->title(), "Save");
            EXPECT_EQ(card->message(), "Save the work so you can continue to generate later.");
            EXPECT_EQ(card->choiceTexts(), (QStringList{"Don’t Save", "Save"}));
            EXPECT_TRUE(card->closable());
            card->close(); // the close control only closes the card
            EXPECT_EQ(closes->size(), 0);
            (result.get()->*row.done)();
            ASSERT_TRUE(choose(*result, "Save"));
        }
        // Art does not ask and closes at once with ShrinkIntoRect, not animated.
        ASSERT_EQ(closes->size(), 1);
        EXPECT_EQ(closes->at(0).at(0).value<Result::CloseStyle>(), row.style);
        EXPECT_EQ(closes->at(0).at(1).toBool(), row.animated);
        // Only "Finish" ends the onboarding; "Done" there goes back to the onboarding's pages.
        EXPECT_EQ(result->onboardingFinished(), finish);
        // Waiting for saves lets the project be checked as the first history entry after the open
        // project is cleared.
        manager.waitForSaves();
        EXPECT_EQ(manager.history().value(0), project);
        EXPECT_EQ(manager._openProject, nullptr);
    }
}

TEST_F(ResultFixture, ADiscoverSampleGeneratedOnceKeepsOnlyTheUsersGeneration)
{
    const ModelPtr sample = generationWithPicture("a castle in the clouds");
    ProjectPtr project = openProject({sample});
    auto result = makeResult(Result::Mode::Discover);
    result->appear();
    EXPECT_EQ(result->zoomType(), Result::ZoomOpenType::Discover);
    EXPECT_FALSE(result->needDismiss());

    // tryPrompt generates from the sample's prompt. When it ends, zoomType turns to Art and a new
    // generation with that prompt replaces the sample.
    result->tryPrompt();
    ASSERT_TRUE(waitUntil([&] { return result->zoomType() == Result::ZoomOpenType::Art; }, 10000));
    ASSERT_TRUE(showsPicture(*result));
    ASSERT_EQ(project->re_generate.size(), 1);
    EXPECT_NE(project->re_generate.first(), sample);
    EXPECT_EQ(project->re_generate.first()->prompt, sample->prompt);
    EXPECT_EQ(project->index, 0);

    // A screen opened from a sample still asks to save on "Done".
    result->doneHistory(); // opened from a sample: asks
    ResultAlert *card = alertOn(*result);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->title(), "Save");
}

TEST_F(ResultFixture, CancelBeforeAnyPictureLeavesAndALateAnswerChangesNothingOnScreen)
{
    ProjectPtr project = openProject();
    // The 800 ms delay and keepTransfers let the request outlive the cancel, so its answer arrives
    // after the screen is Closed.
    service->queueFault("/txt2img", {.delayMs = 800});
    keepTransfers = true;
    auto result = makeResult(Result::Mode::Generate);
    result->appear();
    result->cancel();
    ASSERT_EQ(closes->size(), 1);
    EXPECT_EQ(closes->at(0).at(1).toBool(), true);
    EXPECT_EQ(result->state(), Result::State::Closed);
    // Once the answer is counted, the screen is still Closed, with no alert and no second close.
    ASSERT_TRUE(waitUntil([&] { return answers == 1; }));
    EXPECT_EQ(result->state(), Result::State::Closed);
    EXPECT_EQ(result->alerts()->rowCount(), 0);
    EXPECT_EQ(closes->size(), 1);
    // The picture still belongs to its generation.
    ASSERT_TRUE(project->currentModel()->imageOutput());
    EXPECT_EQ(project->currentModel()->imageOutput()->size(), QSize(512, 512));
}

TEST_F(ResultFixture, AFailedAgainEndsInThePreviousPictureWhateverTheAlertChoice)
{
    // The alert's choice, then the screen's cancel: the failed generation goes, the picture
    // shown before is back and every control works again.
    const struct {
        const char *name;
        // The faults are queued in order, one per request.
        QList<Fault> faults; // one per request: "Again", then each "Try Again"
        QStringList choices;
    } rows[] = {
        {"Cancel", {{.status = 500}}, {"Cancel"}},
        {"Edit Prompt", {{.status = 403}}, {"Edit Prompt"}},
        {"Try Again, then Edit Prompt", {{.status = 403}, {.status = 403}}, {"Try Again", "Edit Prompt"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        startServices();
        const ModelPtr a = generationWithPicture("A");
        ProjectPtr project = openProject({a});
        auto result = makeResult(Result::Mode::Art);
        result->appear();
        ASSERT_TRUE(showsPicture(*result));

        for (const Fault &fault : row.faults)
            service->queueFault("/txt2img", fault);
        result->again();
        for (const QString &choice : row.choices) {
            // Each choice waits for the failure of the request before it.
            ASSERT_TRUE(waitUntil([&] { return result->state() == Result::State::Failed; }));
            ASSERT_TRUE(choose(*result, choice));
        }
        // Once the alert is gone, the screen is not yet Showing, because the failed generation is
        // still in place.
        ASSERT_TRUE(waitUntil([&] { return result->alerts()->top() == nullptr; }));
        ASSERT_NE(result->state(), Result::State::Showing);

        // Cancel removes the failed generation, puts A back as current, and returns to Showing
        // without requesting a close.
        result->cancel();
        EXPECT_EQ(project->re_generate, QList<ModelPtr>{a});
        EXPECT_EQ(project->index, 0);
        EXPECT_EQ(result->state(), Result::State::Showing); // "Done" and close are enabled
        EXPECT_FALSE(result->isFlicker());
        EXPECT_EQ(result->picture().cacheKey(), a->imageOutput()->cacheKey());
        EXPECT_EQ(closes->size(), 0);
    }
}

TEST_F(ResultFixture, ASecondAgainWhileOneRunsStartsNothing)
{
    ProjectPtr project = openProject({generationWithPicture("A")});
    auto result = makeResult(Result::Mode::Art);
    result->appear();
    const int before = service->requestCount("/txt2img");
    result->again();
    // While the first again() runs, the second again() and the tryPrompt start nothing. Only one
    // /txt2img request is added, and the project has two generations.
    result->again(); // a double click
    result->tryPrompt();
    ASSERT_TRUE(showsPicture(*result));
    EXPECT_EQ(service->requestCount("/txt2img"), before + 1);
    EXPECT_EQ(project->re_generate.size(), 2);
}

TEST_F(ResultFixture, ACancelledUpscalesLateAnswerChangesNothing)
{
    ProjectPtr project = openProject();
    keepTransfers = true;
    auto result = makeResult(Result::Mode::Generate);
    result->appear();
    ASSERT_TRUE(showsPicture(*result));
    const QImage original = *project->currentModel()->imageOutput();

    // The delay and keepTransfers keep the upscale transfer alive across the cancel.
    service->queueFault("/enhance_image", {.delayMs = 800});
    result->upscale();
    ASSERT_EQ(result->state(), Result::State::Generating);
    // Cancel returns the screen to Showing at once, without waiting for the transfer.
    result->cancel();
    EXPECT_EQ(result->state(), Result::State::Showing);
    // Two answers: the first generation and the late upscale. The late 2048 picture replaces
    // neither the generation's image nor the 512 picture shown.
    ASSERT_TRUE(waitUntil([&] { return answers == 2; })); // the 2048 picture comes back late
    EXPECT_EQ(project->currentModel()->imageOutput()->cacheKey(), original.cacheKey());
    EXPECT_EQ(result->picture().size(), QSize(512, 512));
    EXPECT_TRUE(result->canUpscale());
}
