/*
 * Runs the result screen for the manager's open project: it generates, upscales, shows, saves and
 * closes its generations. appear sets the screen up once, and then either resumes journaled work,
 * starts a generation behind the loading look, or shows the current generation. Each request gets
 * a new m_ticket value, and a completion whose ticket is older, or that arrives after closing, may
 * only fill a generation that has no picture. m_taken holds the picture removed for loading and
 * m_inserted holds the generation added by "again", so that cancel or failure can undo both. A
 * failure first rechecks the service host, then waitForConnection, and only then shows an alert
 * card.
 */
#include "result.h"

#include "catalogue.h"
#include "flickerframes.h"
#include "freedmemory.h"
#include "historybin.h"
#include "identifiers.h"
#include "journaledgeneration.h"
#include "navigator.h"
#include "pasteboard.h"
#include "photolibrary.h"
#include "picturefile.h"
#include "picturemetadata.h"
#include "resultlabels.h"
#include "savemenu.h"
#include "sharesheet.h"
#include "waitingrequests.h"

#include <QPointer>

namespace {
const QString nsfwMessage =
    QStringLiteral("The result image contains NSFW content. Please try again or edit your prompt.");
const QString offlineMessage = QStringLiteral("No internet connection.");
const QString unknownMessage = QStringLiteral("Unknown Error");
const QString tryAgainText = QStringLiteral("Try Again");
const QString editPromptText = QStringLiteral("Edit Prompt");
const QString cancelText = QStringLiteral("Cancel");

} // namespace

// Uses the shared ModelManager and the standard dependencies.
Result::Result(QObject *parent) : Result(ModelManager::shared(), standardDependencies(), parent) {}

// m_project is captured once from the manager's open project, and the strip shares that same
// pointer.
Result::Result(ModelManager &manager, Dependencies dependencies, QObject *parent)
    : QObject(parent), m_manager(manager), m_dependencies(std::move(dependencies)),
      m_project(manager._openProject), m_strip(new RegenerationStrip(m_project, manager, this)),
      m_alerts(new ResultAlertStack(this)),
      m_saveMenu(new SaveMenu(*m_alerts, m_dependencies.dataDirectory, m_dependencies.photoLibrary,
                              m_dependencies.shareSheet, this)),
      m_progress(new LoadingProgress(this)), m_pictureFile(new PictureFile(this))
{
    // Dragging out, like sharing, is for a screen with a desktop around it.
    if (m_dependencies.shareSheet)
        connect(this, &Result::pictureChanged, this, [this] {
            // With no project, the drag file is updated with a null generation.
            m_pictureFile->update(m_project ? m_project->currentModel() : nullptr);
        });
    if (m_services.observeProgress)
        m_services.observeProgress(this, [this](const ProgressReport &report) {
            // Progress reports are taken only while generating and while m_isCreateNew is set; it
            // is cleared when the outcome arrives and on cancel.
            if (m_state == State::Generating && m_isCreateNew)
                m_progress->take(report);
        });
    m_flickerTimer.setInterval(flickerMilliseconds);
    connect(&m_flickerTimer, &QTimer::timeout, this, &Result::flickerTick);
    m_loopDelayTimer.setSingleShot(true);
    m_loopDelayTimer.setInterval(loopDelayMilliseconds);
    connect(&m_loopDelayTimer, &QTimer::timeout, this, &Result::startFlicker);
    m_blurTimer.setInterval(blurStepMilliseconds);
    connect(&m_blurTimer, &QTimer::timeout, this, &Result::blurTick);
    m_cancelTimer.setSingleShot(true);
    m_cancelTimer.setInterval(cancelDelayMilliseconds);
    connect(&m_cancelTimer, &QTimer::timeout, this, [this] { setCancelVisible(true); });
    m_ratingTimer.setSingleShot(true);
    m_ratingTimer.setInterval(ratingMilliseconds);
    connect(&m_ratingTimer, &QTimer::timeout, this, [this] {
        if (m_dependencies.ratingCheck)
            m_dependencies.ratingCheck(this);
    });
    if (m_dependencies.waiting)
        connect(m_dependencies.waiting, &WaitingRequests::countChanged, this, &Result::waitingChanged);
    // A successful save ends onboarding (saving the project first). In every other mode the
    // callback does nothing.
    m_saveMenu->onSavedOk = [this] {
        if (m_mode != Mode::Onboarding)
            return;
        if (m_project)
            saveProject();
        endOnboarding();
    };
}

Result::~Result()
{
    FreedMemory::returnSoon();
}

void Result::setMode(Mode mode)
{
    // The mode is fixed once appear has run. m_zoomTypeConst keeps the opening zoom type, while
    // m_zoomType may later change from Discover to Art.
    if (m_didLoad || mode == m_mode)
        return;
    m_mode = mode;
    m_zoomType = m_zoomTypeConst = mode == Mode::Discover ? ZoomOpenType::Discover : ZoomOpenType::Art;
    emit modeChanged();
    emit zoomTypeChanged();
}

QString Result::restorationIdentifier() const
{
    // Only these three modes return an identifier. A non-empty identifier means appear starts a
    // generation and that close and doneHistory dismiss with animation.
    switch (m_mode) {
    case Mode::Generate:
    case Mode::Resumed:
        return QStringLiteral("generate");
    case Mode::Onboarding:
        return QStringLiteral("onBoarding");
    default:
        return QString();
    }
}

void Result::setRect(const QRectF &rect)
{
    if (rect == m_rect)
        return;
    m_rect = rect;
    emit rectChanged();
}

QImage Result::flickerFront() const
{
    // QList::value gives a null QImage for a frame index outside the list.
    return FlickerFrames::front().value(m_flickerFrame);
}

QImage Result::flickerBack() const
{
    return FlickerFrames::back().value(m_flickerFrame);
}

QString Result::sizeText() const
{
    return m_picture.isNull() ? QString() : ResultLabels::sizeText(m_picture.size());
}

QString Result::promptText() const
{
    // Empty when there is no project or its list is empty, so currentModel is never called on an
    // empty project.
    return m_project && !m_project->re_generate.isEmpty() ? m_project->currentModel()->prompt
                                                          : QString();
}

void Result::appear()
{
    if (m_didLoad)
        return;
    m_didLoad = true;
    m_manager.notifications().addObserver(changeName(ChangeKind::modelChange), this,
                                          [this](const Notification &n) { modelChange(n); });
    if (m_project)
        updateTools();
    // The journal needs both a project and a journal dependency. Without it, requests go straight
    // to the services and nothing is recorded for resuming.
    if (m_project && m_dependencies.journal)
        m_journaled = std::make_shared<JournaledGeneration>(m_dependencies.journal, m_project,
                                                            Catalogue::shared().themes());
    // A resumed screen continues the unfinished work instead of starting a new request.
    if (m_mode == Mode::Resumed && m_project) {
        resumeWork();
        return;
    }
    if (!restorationIdentifier().isEmpty()) {
        if (!m_project)
            qFatal("Result: opened to generate without an open project");
        // The loading look is on screen from the screen's first frame; its loop starts later.
        setState(State::Generating);
        m_isFlicker = true;
        emit flickerChanged();
        m_loopDelayTimer.start();
        startGeneration(false);
        return;
    }
    // A screen opened on existing work shows it: the strip fetches with the project's index and no
    // loading look is shown.
    m_manager.postChange(ChangeKind::regenFetch,
                         m_project ? NotificationObject(m_project->index) : NotificationObject());
    setNeedDismiss(false);
    showCurrent();
    setState(State::Showing);
}

// --- generation -----------------------------------------------------------------------------

void Result::regenerate(bool addNew, bool keepSeed)
{
    // One generation at a time: a second tap while one runs (a double click) starts nothing.
    if (!m_project || m_state == State::Closed || m_state == State::Generating)
        return;
    // Rating is asked only after the next reveal, so a pending prompt from an earlier picture is
    // cancelled.
    m_ratingTimer.stop();
    m_rateAfterReveal = false;
    if (addNew) {
        // "Again" inserts a duplicate of the current generation at the front and makes it current.
        // m_inserted remembers it so that cancel can take it out.
        m_project->re_generate.insert(0, m_project->currentModel()->duplicate(true));
        m_project->preindex = m_project->index;
        m_project->index = 0;
        m_inserted = m_project->currentModel();
        // The strip lists the pending generation (empty) and keeps its positions right.
        m_manager.postChange(ChangeKind::regenFetch);
    }
    const ModelPtr current = m_project->currentModel();
    // A fresh seed is drawn unless the caller keeps the current one.
    if (!keepSeed)
        current->seed = RandomDraw::seed();
    // The shown picture moves into m_taken and the generation is left without one during loading.
    // giveTakenPictureBack restores it if the request ends without a new picture.
    if (const std::optional<QImage> picture = current->imageOutput())
        m_taken = Taken{current, *picture};
    current->setImageOutput(std::nullopt);
    enterLoading();
    startGeneration(addNew);
}

void Result::startGeneration(bool createNew, bool sendKept)
{
    m_isCreateNew = createNew;
    const ModelPtr model = m_project->currentModel();
    // Each request gets a new ticket. Any later request, or a cancel, increments m_ticket, which
    // makes this completion stale.
    const quint64 ticket = ++m_ticket;
    ServiceCompletion completion = outcomeHandler(ticket, model, createNew);
    if (!m_journaled)
        m_services.requestGeneration(model, std::move(completion));
    else if (sendKept)
        m_journaled->sendAgain(model, std::move(completion));
    else
        m_journaled->request(model, std::move(completion));
}

ServiceCompletion Result::outcomeHandler(quint64 ticket, const ModelPtr &model, bool createNew)
{
    // The QPointer lets the completion notice that the screen is gone. The captured project
    // pointer still lets it store the picture in its generation.
    return [self = QPointer(this), ticket, project = m_project, model, createNew](std::optional<QImage> image,
                                                                                  ServiceStatus status) {
        if (self) {
            self->generationOutcome(ticket, model, std::move(image), status, createNew);
            return;
        }
        // The screen is gone; the picture still belongs to its generation.
        if (image && project->re_generate.contains(model))
            model->setImageOutput(std::move(image));
    };
}

void Result::generationOutcome(quint64 ticket, const ModelPtr &model, std::optional<QImage> image,
                               const ServiceStatus &status, bool createNew)
{
    // A generation deleted while its request ran is checked here, so its picture never lands in
    // the project.
    const bool inProject = m_project->re_generate.contains(model);
    if (ticket != m_ticket || m_state == State::Closed || !inProject) {
        // Superseded or cancelled: a picture is kept only for a generation that has none, and
        // never written into another generation.
        if (image && inProject && !model->imageOutput())
            model->setImageOutput(std::move(image));
        return;
    }
    // No more progress reports are taken for this request.
    m_isCreateNew.reset();
    if (!image) {
        const Failure failure = failureFor(status);
        // The failure is worked out now, but it is shown only if the host recheck finds the same
        // host and waitForConnection declines to wait.
        recheckHosts(ticket, [this, ticket, model, status, createNew, failure] {
            const ServiceCompletion nextOutcome = outcomeHandler(ticket, model, createNew);
            if (!waitForConnection(model, Journal::Kind::generation, status, nextOutcome))
                showFailure(failure);
        }, createNew);
        return;
    }
    setNeedDismiss(false);
    if (m_zoomType == ZoomOpenType::Discover) {
        // The sample the user started from gives way to the user's own generation.
        if (m_project->re_generate.size() >= 2) {
            m_project->re_generate.removeAt(1);
            // The index is looked up again because removing position 1 may move the model.
            m_project->index = m_project->re_generate.indexOf(model);
        }
        setZoomType(ZoomOpenType::Art);
    }
    // A new picture makes earlier later-steps and generatedSize wrong, and clearing them lets the
    // recipe fall back to the new picture's own size.
    model->laterSteps.clear();
    model->generatedSize.reset();
    model->setImageOutput(std::move(image));
    m_inserted.reset();
    m_taken.reset();
    m_manager.postChange(ChangeKind::regenFetch);
    updateTools();
    // The shared draft prompts are cleared after a success, and both notifications are posted so
    // the prompt fields empty too.
    m_manager._model->prompt.clear();
    m_manager._model->negative_prompt.clear();
    m_manager.postChange(ChangeKind::promptTextChanged);
    m_manager.postChange(ChangeKind::negativePromptTextChanged);
    // The loading loop reveals the picture at its next tick; the rating timer starts when the
    // reveal has finished.
    m_rateAfterReveal = true;
}

Result::Failure Result::failureFor(const ServiceStatus &status) const
{
    // A 403 shows the NSFW message and offers both Try Again and Edit Prompt.
    if (status == 403)
        return {nsfwMessage, status.reason, true, true};
    // Without a connectivity check the device counts as connected. Try Again is offered only for
    // status 200; for example, a 500 while offline shows the offline message with just Cancel.
    const bool connected = !m_services.isConnected || m_services.isConnected();
    return {connected ? unknownMessage : offlineMessage, status.reason, status == 200, false};
}

void Result::recheckHosts(quint64 ticket, std::function<void()> sameHost, bool createNew)
{
    QPointer<Result> self(this);
    m_services.lookUpHosts([self, ticket, sameHost = std::move(sameHost),
                            createNew](const QString &host, int which) {
        // Only the first answer (which == 0) for the current ticket counts. A newer request or a
        // closed screen ignores it.
        if (which != 0 || !self || self->m_ticket != ticket || self->m_state == State::Closed)
            return;
        // No answer from the configuration host either: nothing says the service moved.
        if (host == self->m_services.hostURL() || host == StableDiffusion::normalizeHost({})) {
            sameHost();
            return;
        }
        // The service moved: learn its new address and ask again, without a message.
        self->m_services.discoverHosts(host);
        // startGeneration takes a new ticket, so any answer from the old host is stale.
        self->startGeneration(createNew);
    });
}

void Result::showFailure(const Failure &failure)
{
    // The progress shown while loading is cleared before the error appears.
    m_progress->clear();
    setState(State::Failed);
    QList<std::function<void()>> actions;
    ResultAlert::Content card{ResultAlert::Style::Card, QStringLiteral("Error")};
    card.message = failure.message;
    card.detail = failure.detail;
    if (failure.offerTryAgain) {
        // Choices and actions are appended in pairs so that their positions match. A 403 gives
        // [Try Again, Edit Prompt], and position 1 runs the edit action.
        card.choices.append({tryAgainText});
        actions.append([this] { regenerate(false, false); });
    }
    if (failure.editPrompt) {
        card.choices.append({editPromptText});
        actions.append([this] {
            if (m_needDismiss)
                dismiss(true);
            else
                emit advancedRequested();
        });
    } else {
        card.choices.append({cancelText});
        actions.append([] {});
    }
    // value with a no-op default protects against a position beyond the list; closing the card
    // runs nothing.
    m_alerts->show(card, [actions](int position, bool closed) {
        if (!closed)
            actions.value(position, [] {})();
    });
}

// --- upscale --------------------------------------------------------------------------------

void Result::upscale()
{
    // Upscaling, like regenerating, never starts while a request runs, and it needs a picture.
    if (!m_project || m_state == State::Closed || m_state == State::Generating)
        return;
    const ModelPtr model = m_project->currentModel();
    const std::optional<QImage> picture = model->imageOutput();
    if (!picture)
        return;
    // The picture is taken exactly as regenerate does, so cancel and failure can put it back.
    m_taken = Taken{model, *picture};
    model->setImageOutput(std::nullopt);
    enterLoading();
    startUpscale(*picture);
}

void Result::startUpscale(const QImage &source)
{
    const ModelPtr model = m_project->currentModel();
    ServiceCompletion completion = upscaleHandler(++m_ticket, model, source);
    if (m_journaled)
        m_journaled->upscale(model, source, std::move(completion));
    else
        m_services.enhanceImage(source, std::move(completion));
}

ServiceCompletion Result::upscaleHandler(quint64 ticket, const ModelPtr &model, const QImage &source)
{
    // The source is captured so that, after the screen is gone, placeUpscale can restore it if no
    // result came.
    return [self = QPointer(this), ticket, model, source](std::optional<QImage> image, ServiceStatus status) {
        if (self)
            self->upscaleOutcome(ticket, model, source, std::move(image), status);
        else
            placeUpscale(*model, source, std::move(image));
    };
}

void Result::placeUpscale(Model &model, const QImage &source, std::optional<QImage> upscaled)
{
    // A picture that is already present always wins. When the upscale has failed, the original
    // source goes back.
    if (model.imageOutput())
        return;
    if (upscaled)
        JournaledGeneration::noteUpscale(model, source.size(), upscaled->size());
    model.setImageOutput(upscaled ? std::move(upscaled) : std::optional<QImage>(source));
}

void Result::upscaleOutcome(quint64 ticket, const ModelPtr &model, const QImage &source,
                            std::optional<QImage> image, const ServiceStatus &status)
{
    // A stale or closed outcome must not touch the screen; it only places the picture.
    if (ticket != m_ticket || m_state == State::Closed) {
        placeUpscale(*model, source, std::move(image));
        return;
    }
    if (image) {
        m_taken.reset();
        JournaledGeneration::noteUpscale(*model, source.size(), image->size());
        model->setImageOutput(std::move(image));
        updateTools();
        return;
    }
    // A moved service generates the current generation again (not upscaled).
    recheckHosts(ticket, [this, ticket, model, source, status] {
        const ServiceCompletion nextOutcome = upscaleHandler(ticket, model, source);
        if (!waitForConnection(model, Journal::Kind::upscale, status, nextOutcome))
            showUpscaleFailure(source, status.reason);
    }, false);
}

void Result::showUpscaleFailure(const QImage &source, const QString &reason)
{
    setState(State::Failed);
    ResultAlert::Content alert{ResultAlert::Style::Alert, QStringLiteral("Error")};
    alert.message = QStringLiteral("Can't upscale image!");
    alert.detail = reason;
    alert.choices = {{QStringLiteral("Try again")}, {cancelText, Qt::white, true}};
    // Position 0 retries with the same source. Any other position, including a closed alert, gives
    // up and returns the original picture.
    m_alerts->show(alert, [this, source](int position, bool) {
        if (position == 0) {
            setState(State::Generating);
            startUpscale(source);
            return;
        }
        // The generation keeps the picture it had; the loading loop shows it again.
        ++m_ticket;
        if (m_journaled)
            m_journaled->discard(m_project->currentModel(), Journal::Kind::upscale);
        giveTakenPictureBack();
    });
}

// --- other actions --------------------------------------------------------------------------

void Result::deleteModel()
{
    // The last remaining generation can never be deleted.
    if (!m_project || m_project->re_generate.size() < 2)
        return;
    // The position is read before deleteCurrent changes the index, so regenRemove names the
    // removed row.
    const qint64 removed = m_project->index;
    if (m_journaled)
        m_journaled->discard(m_project->currentModel());
    m_project->deleteCurrent();
    m_manager.postChange(ChangeKind::regenRemove, removed);
    // Without a position, the observers show whatever the project now has as current.
    m_manager.postChange(ChangeKind::modelChange);
}

void Result::modelChange(const Notification &notification)
{
    if (!m_project)
        return;
    // A named position moves the project's index and records the old one in preindex. Without one,
    // the index stays as it is.
    if (const auto position = notification.position()) {
        m_project->preindex = m_project->index;
        m_project->index = *position;
    }
    showCurrent();
}

void Result::editImage()
{
    // The editor gets the current generation, or null when there is no project.
    m_manager._editModel = m_project ? m_project->currentModel() : nullptr;
    JournaledGeneration::handToEditor(m_manager._editModel, m_journaled);
    emit editRequested();
    Navigator::shared().openEdit();
}

void Result::adjust()
{
    emit advancedRequested();
}

void Result::copyProm()
{
    Pasteboard::general()->setText(promptText());
    emit toastRequested(QStringLiteral("Copied to clipboard!"));
}

void Result::toggleFavourite()
{
    if (!m_project)
        return;
    // A project found in the history by id, and being the same object, is changed through
    // HistoryBin. Otherwise only the flag is flipped.
    if (HistoryBin::find(m_manager.firstProjects(), m_project->id) == m_project)
        HistoryBin(m_manager).setFavourite(m_project, !m_project->favourite);
    else
        m_project->favourite = !m_project->favourite;
    emit favouriteChanged();
}

void Result::copyRecipe()
{
    if (!m_project || m_project->re_generate.isEmpty())
        return;
    Pasteboard::general()->setText(PictureMetadata::recipe(*m_project->currentModel()).text());
    emit toastRequested(QStringLiteral("Recipe copied to clipboard!"));
}

void Result::doneHistory()
{
    // A screen opened on history artwork saves quietly and closes without animation. Every other
    // screen asks first.
    if (restorationIdentifier().isEmpty() && m_zoomTypeConst == ZoomOpenType::Art) {
        if (m_project)
            saveProject();
        dismiss(false);
        return;
    }
    askToSave([this] { dismiss(!restorationIdentifier().isEmpty()); });
}

void Result::askToSave(std::function<void()> then)
{
    ResultAlert::Content card{ResultAlert::Style::Card, QStringLiteral("Save")};
    card.message = QStringLiteral("Save the work so you can continue to generate later.");
    card.choices = {{QStringLiteral("Don’t Save")}, {QStringLiteral("Save")}};
    card.closable = true;
    m_alerts->show(card, [this, then = std::move(then)](int position, bool closed) {
        // Closing the card cancels the whole leave action. Don't Save (position 0) still runs
        // then.
        if (closed)
            return;
        if (position == 1 && m_project)
            saveProject();
        then();
    });
}

void Result::close()
{
    dismiss(!restorationIdentifier().isEmpty());
}

void Result::cancel()
{
    // The ticket is increased before anything else so no answer steers the screen.
    ++m_ticket; // whatever is still under way no longer steers the screen
    if (waiting()) {
        // The waiting request is given up: its entry ends.
        m_dependencies.waiting->forget(m_journaled.get(), m_waitingModel);
        m_journaled->discard(m_waitingModel, m_waitingKind);
    }
    if (m_services.cancelRunning)
        m_services.cancelRunning();
    // A screen that must be dismissed closes at once, and the undo steps below do not run.
    if (m_needDismiss) {
        dismiss(true);
        return;
    }
    // The generation "again" inserted goes, even after a failure ended its request; the one
    // shown before becomes current again.
    if (m_inserted && m_project->re_generate.contains(m_inserted) && !m_inserted->imageOutput()) {
        if (m_journaled)
            m_journaled->discard(m_inserted);
        // discardCurrent is used when the inserted generation is current, so the project picks a
        // new current one; otherwise it is only removed.
        if (m_project->currentModel() == m_inserted)
            m_project->discardCurrent();
        else
            m_project->re_generate.removeOne(m_inserted);
        m_manager.postChange(ChangeKind::regenFetch);
    }
    m_inserted.reset();
    giveTakenPictureBack();
    m_isCreateNew.reset();
    // The loading look is ended only from Generating or Failed.
    if (m_state == State::Generating || m_state == State::Failed)
        reveal(); // the loading look ends: the screen shows what it showed before
    emit advancedRequested();
    m_alerts->hideAll();
}

void Result::giveTakenPictureBack()
{
    // The picture goes back only into a generation that is still without one, so a picture that
    // arrived late is kept.
    if (m_taken && !m_taken->model->imageOutput())
        m_taken->model->setImageOutput(m_taken->picture);
    m_taken.reset();
}

void Result::finishOnboarding()
{
    askToSave([this] { endOnboarding(); });
}

void Result::endOnboarding()
{
    if (m_state == State::Closed)
        return;
    // A fresh draft model replaces the onboarding one before the screen closes.
    m_manager._model = Model::create();
    m_onboardingFinished = true;
    dismiss(true);
    if (m_dependencies.markOnboarded)
        m_dependencies.markOnboarded();
}

void Result::save(const QRectF &anchor)
{
    m_saveMenu->open(m_project ? m_project->currentModel() : nullptr, anchor);
}

void Result::share(const QRectF &anchor)
{
    m_saveMenu->openShare(m_project ? m_project->currentModel() : nullptr, anchor);
}

void Result::dismiss(bool animated)
{
    // Dismissing twice does nothing the second time.
    if (m_state == State::Closed)
        return;
    // The open project is released before anything else is torn down.
    m_manager._openProject.reset();
    // Left without saving: the work is given up (a save took the entries over already).
    if (m_journaled) {
        if (m_dependencies.waiting)
            m_dependencies.waiting->forget(m_journaled.get());
        // exchange clears m_journaled first, so the discard runs only once.
        std::exchange(m_journaled, nullptr)->discard();
    }
    m_loopDelayTimer.stop();
    m_flickerTimer.stop();
    m_cancelTimer.stop();
    m_ratingTimer.stop();
    m_rateAfterReveal = false;
    setState(State::Closed);
    // Generate and Resumed screens pop, Art screens shrink away, and every other mode is
    // dismissed.
    CloseStyle style = CloseStyle::Dismiss;
    if (m_mode == Mode::Generate || m_mode == Mode::Resumed)
        style = CloseStyle::Pop;
    else if (m_mode == Mode::Art)
        style = CloseStyle::ShrinkIntoRect;
    emit closeRequested(style, animated);
}
