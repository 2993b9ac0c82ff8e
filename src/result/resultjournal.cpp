// The result screen's work kept in the journal: saved, given up, waiting for a connection, or
// taken over after the app ended.
#include "result.h"

#include "journaledgeneration.h"
#include "restoredwork.h"
#include "waitingrequests.h"

#include <QPointer>

void Result::saveProject()
{
    saveProject(m_manager, m_project, std::exchange(m_journaled, nullptr), m_dependencies.imageDirectory);
}

void Result::saveProject(ModelManager &manager, const ProjectPtr &project,
                         std::shared_ptr<JournaledGeneration> journaled, const QString &imageDirectory)
{
    manager.saveProject(project, [journaled = std::move(journaled), imageDirectory](bool written) {
        // A save that failed leaves the entries: the next start offers the work again.
        if (written && journaled)
            journaled->stored(imageDirectory);
    });
}

bool Result::waiting() const
{
    return m_waitingModel && m_dependencies.waiting && m_dependencies.waiting->waits(m_waitingModel);
}

bool Result::waitForConnection(const ModelPtr &model, Journal::Kind kind, const ServiceStatus &status,
                               ServiceCompletion completion)
{
    if (!m_dependencies.waiting || !m_journaled || !JournaledGeneration::mendable(status) ||
        !m_journaled->keeps(model, kind))
        return false;
    m_progress->clear();
    m_waitingModel = model;
    m_waitingKind = kind;
    m_dependencies.waiting->wait(m_journaled, model, std::move(completion));
    m_cancelTimer.stop();
    setCancelVisible(true);
    return true;
}

void Result::keepWaiting()
{
    if (!waiting())
        return;
    const std::shared_ptr<JournaledGeneration> journaled = std::exchange(m_journaled, nullptr);
    m_dependencies.waiting->finishWithout(journaled, [&manager = m_manager, project = m_project, journaled,
                                                      taken = std::exchange(m_taken, std::nullopt),
                                                      pictures = m_dependencies.imageDirectory] {
        // A regeneration in place or an upscale that did not come back leaves the picture its
        // generation had; other generations whose request ended without a picture go; what came
        // back is saved.
        if (taken && !taken->model->storedImageOutput().isPresent())
            taken->model->setImageOutput(taken->picture);
        project->re_generate.removeIf([](const ModelPtr &model) { return !model->storedImageOutput().isPresent(); });
        if (project->re_generate.isEmpty()) {
            journaled->discard();
            return;
        }
        project->index = std::clamp<qint64>(project->index, 0, project->re_generate.size() - 1);
        saveProject(manager, project, journaled, pictures);
    });
    dismiss(true);
}

void Result::resumeWork()
{
    std::optional<RestoredWork> work = RestoredWork::take(m_project->id);
    QList<ModelPtr> waiting, laterSteps;
    if (work && m_journaled) {
        for (auto &[model, claim] : work->entries)
            m_journaled->adopt(model, std::move(claim));
        waiting = work->waiting;
        laterSteps = work->laterSteps;
    }
    m_manager.postChange(ChangeKind::regenFetch, NotificationObject(m_project->index));
    setNeedDismiss(false);
    const ModelPtr current = m_project->currentModel();
    // The other generations that had not come back fill their places as they come.
    QPointer<Result> self(this);
    for (const ModelPtr &model : std::as_const(waiting)) {
        if (model == current)
            continue;
        m_journaled->sendAgain(model, [self, project = m_project, model](std::optional<QImage> image, ServiceStatus) {
            if (!image || !project->re_generate.contains(model) || model->imageOutput())
                return;
            model->setImageOutput(std::move(image));
            if (self)
                self->m_manager.postChange(ChangeKind::regenFetch);
        });
    }
    // Upscales and edits that had not come back: their generations show the picture sent until
    // the answer takes its place.
    for (const ModelPtr &model : std::as_const(laterSteps)) {
        m_journaled->sendLaterStepAgain(model, [self, project = m_project, model](std::optional<QImage> image, ServiceStatus) {
            if (!image || !self || !project->re_generate.contains(model))
                return;
            self->m_manager.postChange(ChangeKind::regenFetch);
            if (model == project->currentModel())
                self->showCurrent();
        });
    }
    if (!waiting.contains(current)) {
        showCurrent();
        setState(State::Showing);
        return;
    }
    setState(State::Generating);
    m_isFlicker = true;
    emit flickerChanged();
    m_loopDelayTimer.start();
    startGeneration(false, true);
}
