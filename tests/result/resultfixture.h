#pragma once

#include "eventloop.h"
#include "journal.h"
#include "localservice.h"
#include "modelmanager.h"
#include "platformdoubles.h"
#include "navigator.h"
#include "result.h"
#include "resumeoffer.h"
#include "stablediffusion.h"

#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

// A result screen against the real local service on loopback (with its test control), a
// second service for a moved host, and a shared state of its own.
class ResultFixture : public ::testing::Test {
protected:
    void SetUp() override { startServices(); }
    // The client lets go of its connections, so the services stop at once.
    void TearDown() override { StableDiffusion::shared().configure(DeploymentSettings::generateLocal(QString())); }

    // Fresh services (no queued faults, no announcements) with the client configured for them.
    void startServices()
    {
        DeploymentSettings settings = DeploymentSettings::generateLocal(QString());
        auto fresh = LocalService::start(settings, {.testControl = true});
        auto freshMoved = LocalService::start(settings, {.testControl = true});
        ASSERT_TRUE(fresh && freshMoved);
        settings.configHost = fresh->baseUrl();
        // A new client first: it closes the connections it kept open to the old services,
        // which could not stop while a connection waits.
        StableDiffusion &client = StableDiffusion::shared();
        client.configure(settings);
        client.hostURL = client.enhanceHostURL = fresh->baseUrl();
        service = std::move(fresh);
        moved = std::move(freshMoved);
    }

    // The open project: one generation with prompt, or the given generations.
    ProjectPtr openProject(const QList<ModelPtr> &generations = {})
    {
        auto project = Project::create();
        if (generations.isEmpty()) {
            auto model = Model::create();
            model->prompt = QStringLiteral("a lighthouse at dusk");
            project->re_generate.append(model);
        } else {
            project->re_generate = generations;
        }
        manager._openProject = project;
        return project;
    }

    static ModelPtr generationWithPicture(const QString &prompt, QSize size = {512, 512})
    {
        auto model = Model::create();
        model->prompt = prompt;
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(int(qHash(prompt) % 360), 180, 200));
        model->setImageOutput(picture);
        return model;
    }

    std::unique_ptr<Result> makeResult(Result::Mode mode)
    {
        Result::Dependencies dependencies{ResultServices::standard(), library, sheet, dataDir.path()};
        dependencies.services.isConnected = [this] { return connected; };
        dependencies.journal = journal;
        dependencies.imageDirectory = dataDir.filePath(QStringLiteral("ArtImages"));
        dependencies.waiting = waiting;
        {
            ResultServices &services = dependencies.services;
            if (keepTransfers)
                services.cancelRunning = nullptr;
            const auto counted = [this](ResultServices::Completion done) {
                return [this, done](std::optional<QImage> image, ServiceStatus status) {
                    ++answers;
                    done(std::move(image), status);
                };
            };
            services.requestGeneration = [real = services.requestGeneration, counted](
                                             const ModelPtr &model, ResultServices::Completion done) {
                real(model, counted(std::move(done)));
            };
            services.enhanceImage = [real = services.enhanceImage, counted](const QImage &picture,
                                                                            ResultServices::Completion done) {
                real(picture, counted(std::move(done)));
            };
        }
        auto result = std::make_unique<Result>(manager, std::move(dependencies));
        result->setMode(mode);
        closes = std::make_unique<QSignalSpy>(result.get(), &Result::closeRequested);
        return result;
    }

    bool showsPicture(const Result &result, int timeoutMs = 10000)
    {
        return waitUntil([&] { return result.state() == Result::State::Showing && !result.picture().isNull(); },
                         timeoutMs);
    }
    // The card or alert on top once one stands there.
    ResultAlert *alertOn(const Result &result, int timeoutMs = 10000)
    {
        waitUntil([&] { return result.alerts()->top() != nullptr; }, timeoutMs);
        return result.alerts()->top();
    }
    bool choose(const Result &result, const QString &choice)
    {
        ResultAlert *alert = alertOn(result);
        const int position = alert ? int(alert->choiceTexts().indexOf(choice)) : -1;
        if (position < 0)
            return false;
        alert->choose(position);
        return true;
    }

    // "Done", then "Save": the save reaches the history and the journal empties. Returns how
    // many projects of the history then have this id.
    qsizetype savedFromDone(Result &result, const QString &projectId)
    {
        result.doneHistory();
        EXPECT_TRUE(choose(result, QStringLiteral("Save")));
        EXPECT_FALSE(manager.waitForSaves());
        EXPECT_TRUE(waitUntil([&] { return journal->count() == 0; }));
        const QList<ProjectPtr> history = manager.history();
        return std::count_if(history.begin(), history.end(), [&](const ProjectPtr &p) { return p->id == projectId; });
    }

    // The app ends with a request on its way: a generate screen shows its first picture, send
    // makes a request on route that the service holds, and the screens go while it is held.
    void endWhileHeld(const QString &route, const std::function<void(Result &)> &send)
    {
        {
            auto result = makeResult(Result::Mode::Generate);
            result->appear();
            ASSERT_TRUE(showsPicture(*result));
            const int before = service->requestCount(route);
            service->queueFault(route, {.delayMs = 2000});
            send(*result);
            ASSERT_TRUE(waitUntil([&] { return service->requestCount(route) == before + 1; }));
        }
        manager._openProject.reset();
    }
    // The next start: "Continue your work?" continued, the resumed screen once it shows its
    // picture (null when the offer or the picture does not come).
    std::unique_ptr<Result> continueKeptWork()
    {
        ResumeOffer offer(manager, Navigator::shared(), journal, dataDir.filePath(QStringLiteral("ArtImages")));
        offer.check();
        ResultAlert *card = offer.alerts()->top();
        if (!card || !card->choiceTexts().contains(ResumeOffer::continueText))
            return nullptr;
        card->choose(int(card->choiceTexts().indexOf(ResumeOffer::continueText)));
        auto resumed = makeResult(Result::Mode::Resumed);
        resumed->appear();
        return showsPicture(*resumed) ? std::move(resumed) : nullptr;
    }

    std::unique_ptr<LocalService> service;
    std::unique_ptr<LocalService> moved; // where the service moves to

    NotificationCenter center;
    ModelManager manager{nullptr, &center};
    QTemporaryDir dataDir;
    std::shared_ptr<FakePhotoLibrary> library = std::make_shared<FakePhotoLibrary>();
    std::shared_ptr<FakeShareSheet> sheet = std::make_shared<FakeShareSheet>();
    bool connected = true;
    // When set, the screens keep their requests in it.
    std::shared_ptr<Journal> journal;
    // When set, kept requests that cannot reach the service wait in it.
    WaitingRequests *waiting = nullptr;
    // With keepTransfers, a cancel does not stop the transfer under way, so its answer reaches
    // the screen late; answers counts the answers the services delivered.
    bool keepTransfers = false;
    int answers = 0;
    std::unique_ptr<QSignalSpy> closes;
};
