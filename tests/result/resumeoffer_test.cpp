// Work a result screen kept in the journal when the app ended without closing it (the screen is
// gone, its entries are not) comes back at the next start: continued, the project opens as it
// was and what had not come back is sent again with its seed, and a save ends the entries;
// discarded, nothing stays kept. An upscale on its way comes back the same way.
#include "resultfixture.h"

TEST_F(ResultFixture, WorkOfARunThatEndedIsContinuedOrDiscarded)
{
    for (const bool continued : {true, false}) {
        SCOPED_TRACE(continued ? "continued" : "discarded");
        startServices();
        journal = std::make_shared<Journal>(dataDir.path());
        // GIVEN a first picture, and "again" on its way when the app ends
        const ProjectPtr project = openProject();
        ASSERT_NO_FATAL_FAILURE(endWhileHeld(QStringLiteral("/txt2img"), [](Result &result) { result.again(); }));
        const QJsonValue seed = service->lastParameters(QStringLiteral("/txt2img")).value("seed");
        ASSERT_EQ(journal->count(), 2);

        // WHEN the next start offers it
        Navigator &navigator = Navigator::shared();
        QSignalSpy opened(&navigator, &Navigator::resultRequested);
        ResumeOffer offer(manager, navigator, journal, dataDir.filePath(QStringLiteral("ArtImages")));
        offer.check();
        ResultAlert *card = offer.alerts()->top();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->title(), ResumeOffer::title);
        EXPECT_EQ(card->choiceTexts(), (QStringList{ResumeOffer::discardText, ResumeOffer::continueText}));
        if (!continued) {
            card->choose(0);
            EXPECT_EQ(journal->count(), 0);
            EXPECT_TRUE(opened.isEmpty());
            continue;
        }
        card->choose(1);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.front().front().value<Navigator::ResultMode>(), Navigator::Resumed);
        ASSERT_TRUE(manager._openProject);
        EXPECT_EQ(manager._openProject->id, project->id);

        // THEN the screen shows the project as it was, the new generation sent again
        auto resumed = makeResult(Result::Mode::Resumed);
        resumed->appear();
        ASSERT_TRUE(showsPicture(*resumed));
        const ProjectPtr shown = resumed->project();
        ASSERT_EQ(shown->re_generate.size(), 2);
        EXPECT_TRUE(shown->re_generate.at(1)->imageOutput()) << "the first picture, as it came";
        EXPECT_EQ(service->requestCount(QStringLiteral("/txt2img")), 3);
        EXPECT_EQ(service->lastParameters(QStringLiteral("/txt2img")).value("seed"), seed);

        // AND a save puts it into the history once and ends its entries
        EXPECT_EQ(savedFromDone(*resumed, project->id), 1);
        EXPECT_EQ(closes->size(), 1);
    }
}

// An upscale on its way when the app ends: continued, the screen shows the picture it upscales
// and sends the upscale again; the larger picture takes its place and a save stores it once.
TEST_F(ResultFixture, AnUpscaleOfARunThatEndedIsSentAgain)
{
    journal = std::make_shared<Journal>(dataDir.path());
    const ProjectPtr project = openProject();
    ASSERT_NO_FATAL_FAILURE(endWhileHeld(QStringLiteral("/enhance_image"), [](Result &result) { result.upscale(); }));
    ASSERT_EQ(journal->count(), 2);

    const std::unique_ptr<Result> resumed = continueKeptWork();
    ASSERT_TRUE(resumed);
    const ModelPtr model = resumed->project()->currentModel();
    EXPECT_EQ(model->imageOutput()->size(), QSize(512, 512)) << "the picture sent, until its upscale comes";
    ASSERT_TRUE(waitUntil([&] { return resumed->picture().size() == QSize(2048, 2048); }));
    EXPECT_FALSE(resumed->canUpscale()) << "2048 is above the upscale limit";
    EXPECT_EQ(service->requestCount(QStringLiteral("/enhance_image")), 2);
    EXPECT_EQ(service->requestCount(QStringLiteral("/txt2img")), 1);
    EXPECT_EQ(model->laterSteps, QStringList{"upscaled x4 to 2048x2048"});

    EXPECT_EQ(savedFromDone(*resumed, project->id), 1);
    const QList<ProjectPtr> history = manager.history();
    const auto saved = std::find_if(history.begin(), history.end(), [&](const ProjectPtr &p) { return p->id == project->id; });
    ASSERT_NE(saved, history.end());
    EXPECT_EQ((*saved)->currentModel()->imageOutput()->size(), QSize(2048, 2048));
}
