// The result screen's work kept in the journal: saved, given up, or taken over after the app ended.
#include "result.h"

#include "journaledgeneration.h"
#include "restoredwork.h"

#include <QPointer>

void Result::saveProject()
{
    const std::shared_ptr<JournaledGeneration> journaled = std::exchange(m_journaled, nullptr);
    m_manager.saveProject(m_project, [journaled, pictures = m_dependencies.imageDirectory](bool written) {
        // A save that failed leaves the entries: the next start offers the work again.
        if (written && journaled)
            journaled->stored(pictures);
    });
}

void Result::resumeWork()
{
    std::optional<RestoredWork> work = RestoredWork::take(m_project->id);
    QList<ModelPtr> waiting;
    if (work && m_journaled) {
        for (auto &[model, claim] : work->entries)
            m_journaled->adopt(model, std::move(claim));
        waiting = work->waiting;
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
