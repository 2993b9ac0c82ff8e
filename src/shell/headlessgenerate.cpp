/*
 * Runs one text-to-picture job without a window, through the same controllers the screens use. The
 * prompt view checks the prompt, the advanced form takes any settings, and the Generate of Home or
 * the advanced screen makes the navigator ask for a result screen. A slot on
 * Navigator::resultRequested builds that Result, with its request sent through a
 * JournaledGeneration when saving, and a local event loop runs until the result shows, fails or a
 * stop arrives. run then saves through "Done" and "Save" if asked, and report writes the picture
 * and picks the exit status. Every connection uses the loop as its context, so none outlives run's
 * locals.
 */
#include "headlessgenerate.h"

#include "advancedform.h"
#include "catalogue.h"
#include "headlesssupport.h"
#include "historystore.h"
#include "home.h"
#include "homepromptsearch.h"
#include "journaledgeneration.h"
#include "modelmanager.h"
#include "navigator.h"
#include "picturemetadata.h"
#include "pasteboard.h"
#include "result.h"
#include "resultalert.h"
#include "stablediffusion.h"
#include "stopsignals.h"

#include <QDir>
#include <QEventLoop>

namespace {
// The result screen's collaborators without the photo library, share sheet and rating prompt,
// which need a person.
Result::Dependencies headlessDependencies()
{
    // The two null collaborators are the ones that need a person; the rating check and onboarding
    // mark become no-ops so the result screen asks nothing and changes nothing there.
    Result::Dependencies dependencies{ResultServices::standard(), nullptr, nullptr,
                                      HistoryStore::standardDataDirectory()};
    dependencies.ratingCheck = [](QObject *) {};
    dependencies.markOnboarded = [] {};
    return dependencies;
}

} // namespace

HeadlessGenerate::HeadlessGenerate(ModelManager &manager, Navigator &navigator, QTextStream &out,
                                   QTextStream &err)
    : m_manager(manager), m_navigator(navigator), m_out(out), m_err(err)
{
}

// Returns refused before any request when the prompt or an advanced setting is rejected, cancelled
// on a stop, failed on any other failure, and otherwise what report decides.
HeadlessGenerate::Status HeadlessGenerate::run(const Request &request)
{
    // Typing the prompt: the prompt view keeps the 500-character rule.
    HomePromptSearch promptView(m_manager, std::make_shared<MemoryPasteboard>());
    promptView.load();
    // edit turns down a prompt over the limit; nothing has been sent yet, so the job ends with
    // status 2 and no output.
    if (!promptView.edit(request.prompt)) {
        m_err << "The prompt is longer than 500 characters.\n";
        return refused;
    }

    std::unique_ptr<AdvancedForm> advanced;
    // The advanced form exists only when some advanced option was given, and its presence later
    // decides whether the advanced screen or home generates.
    if (request.advanced.any()) {
        advanced = std::make_unique<AdvancedForm>(m_manager, m_navigator);
        QString refusal;
        // apply fills refusal with the message to print when a setting is not accepted.
        if (!advanced->apply(request.advanced, &refusal)) {
            m_err << refusal << '\n';
            return refused;
        }
    }

    // The loop's exit codes are the Status values themselves, so exec's return is compared with
    // written and cancelled directly.
    QEventLoop loop;
    std::unique_ptr<Result> result;
    QString failure;
    QString lastProgress;
    bool stopped = false;
    StopSignals stopSignals;
    // stopped is recorded because a stop can come before the loop runs, during waitForHost or
    // generate; run checks it at both points. An existing result is cancelled as the screen's
    // cancel does.
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &loop, [&] {
        stopped = true;
        if (result)
            result->cancel();
        loop.exit(cancelled);
    });
    // A picture to save is kept in the journal from before its request leaves until it is in
    // the history.
    std::unique_ptr<JournaledGeneration> journaled;
    // Generate ends with the navigator asking for the result screen; this slot plays that screen's
    // part and keeps the Result in run's pointer so it outlives the slot.
    QObject::connect(&m_navigator, &Navigator::resultRequested, &loop, [&] {
        Result::Dependencies dependencies = headlessDependencies();
        // The journal is used only when saving into an open project; otherwise the standard
        // service sends the request and nothing is kept for --resume.
        if (request.save && m_manager._openProject) {
            const auto store = HistoryStore::shared();
            journaled = std::make_unique<JournaledGeneration>(
                std::make_shared<Journal>(store->dataDirectory()), m_manager._openProject,
                Catalogue::shared().themes());
            dependencies.services.requestGeneration = [&](const ModelPtr &model,
                                                          ServiceCompletion completion) {
                journaled->request(model, std::move(completion));
            };
        }
        result = std::make_unique<Result>(m_manager, std::move(dependencies));
        result->setMode(Result::Mode::Generate);
        const LoadingProgress *progress = result->progress();
        // Only active progress prints, and a line equal to the last one is skipped: two updates at
        // 40% with the same status give one line.
        QObject::connect(progress, &LoadingProgress::changed, &loop, [&, progress] {
            if (!progress->active())
                return;
            const QString line = QStringLiteral("progress %1% - %2").arg(progress->percent()).arg(progress->statusText());
            if (line != lastProgress)
                m_err << line << Qt::endl;
            lastProgress = line;
        });
        QObject::connect(result.get(), &Result::stateChanged, &loop, [&] {
            if (result->state() == Result::State::Showing) {
                loop.exit(written);
            } else if (result->state() == Result::State::Failed) {
                // The failure card comes up right after the state changes.
                QMetaObject::invokeMethod(&loop, [&] {
                    ResultAlert *card = result->alerts()->top();
                    failure = card ? Headless::alertText(*card) : QString();
                    loop.exit(failed);
                }, Qt::QueuedConnection);
            }
        });
        // appear comes last, after every connection is made, so no state change or progress update
        // is missed.
        result->appear();
    });

    // Looks up the generation host before Generate, since a headless job asks at once; a stop
    // during that wait is caught just below.
    Headless::waitForHost(StableDiffusion::shared(), 0);
    if (stopped) {
        m_err << "Cancelled.\n";
        return cancelled;
    }
    Home home(m_manager, m_navigator);
    // The screens report refusals through message; the last one is the text printed when generate
    // opens no result.
    QObject::connect(&home, &Home::message, &loop, [&](const QString &text) { failure = text; });
    if (advanced)
        QObject::connect(&advanced->screen(), &Advanced::message, &loop,
                         [&](const QString &text) { failure = text; });
    const bool opened = advanced ? advanced->screen().generate() : home.generate();
    // A false generate means the screen refused, so exec is never entered and failed is returned
    // with the message it gave.
    const int ended = stopped ? cancelled : opened ? loop.exec() : failed;
    if (ended == cancelled) {
        // A cancelled request is dropped from the journal so --resume will not send it.
        if (journaled)
            journaled->discard();
        m_err << "Cancelled.\n";
        return cancelled;
    }
    if (ended != written) {
        m_err << failure << '\n';
        // When the failed request is still in the journal, the person is told how to send it
        // again.
        if (journaled && journaled->kept())
            m_err << "The request is kept: dreamloom --resume sends it again.\n";
        return failed;
    }
    const ProjectPtr project = result->project();
    std::optional<QString> saveFailure;
    if (request.save) {
        // "Done", then "Save" on the card it shows.
        result->doneHistory();
        // Choice 1 is the card's "Save"; without a card nothing is chosen.
        if (ResultAlert *card = result->alerts()->top())
            card->choose(1);
        // The journal entry is ended through stored only after the saves succeeded; if ending it
        // fails, the picture is saved but the request stays kept.
        saveFailure = m_manager.waitForSaves();
        if (journaled && !saveFailure)
            if (auto unended = journaled->stored())
                m_err << "The picture is saved, but its kept request could not be ended: " << *unended << '\n';
    }
    return report(request, project, saveFailure);
}

// A failed save gives failed even when the file write succeeds. With --save and no --out nothing
// is written; with --save --out x.png both happen; with neither, dreamloom-<id>.jpeg is written.
HeadlessGenerate::Status HeadlessGenerate::report(const Request &request, const ProjectPtr &project,
                                                  const std::optional<QString> &saveFailure)
{
    const ModelPtr model = project->currentModel();
    if (saveFailure) {
        m_err << ModelManager::saveFailureMessage(*saveFailure) << '\n';
    } else if (request.save) {
        const auto store = HistoryStore::shared();
        // With "--out -" standard output carries the picture alone.
        (request.outFile == QLatin1String("-") ? m_err : m_out) << "Saved into the history: "
              << (model->imageOutputName ? QDir(store->imageDirectory()).filePath(*model->imageOutputName)
                                         : store->historyFilePath())
              << '\n';
    }
    const Status saved = saveFailure ? failed : written;
    // Saving without --out names no file, so the job ends here.
    if (request.save && request.outFile.isEmpty())
        return saved;
    // An empty --out without saving takes its name from the project id, so id 12 gives
    // dreamloom-12.jpeg in the current directory.
    const QString outFile =
        request.outFile.isEmpty() ? QStringLiteral("dreamloom-%1.jpeg").arg(project->id) : request.outFile;
    // A model without an output picture passes a null image instead of stopping here.
    return Headless::writeOut(model->imageOutput().value_or(QImage()), outFile,
                              PictureMetadata::describe(*model), m_out, m_err)
               ? saved
               : failed;
}
