/*
 * Runs the edit screen. It holds the shown picture, an undo history with the step name and journal
 * entry of each picture, and the current tool. A stroke's outline becomes a mask for object
 * removal. Fix face sends the picture to face restoration, scaled down first after a confirmation
 * when a side exceeds 512. Both go through sendEdit, which sets busy, records the request in the
 * journal when there is one, and on completion pushes the result as a step or shows a failure.
 * done writes the picture and steps to the model; dismiss ends the journal entries the generation
 * does not hold.
 */
#include "edit.h"

#include "brushflow.h"
#include "freedmemory.h"
#include "handoff.h"
#include "imageresize.h"
#include "jpeg.h"
#include "rasterops.h"
#include "resultlabels.h"
#include "toolkit.h"

#include <algorithm>

namespace {
const QString failedTitle = QStringLiteral("Failed");
} // namespace

Edit::Edit(QObject *parent) : Edit(ModelManager::shared(), EditServices::standard(), parent) {}

Edit::Edit(ModelManager &manager, EditServices services, QObject *parent)
    : QObject(parent), m_manager(manager), m_services(std::move(services)),
      m_model(manager._editModel), m_alerts(new ResultAlertStack(this))
{
    // With no edit model the picture stays null, which load, fixFace, removeObject and
    // refreshLabels treat as nothing to do.
    m_image = m_model ? m_model->imageOutput().value_or(QImage()) : QImage();
    m_editor.seed(m_image);
    // Position 0 of both lists belongs to the seeded picture, which no step made, so list
    // positions line up with history positions.
    m_stepNames = {QString()};
    m_stepEntries = {QString()};
    m_journaled = JournaledGeneration::takeForEditor(m_model);
    if (m_model) {
        m_baseSteps = m_model->laterSteps;
        // The generated size falls back to the picture's size when the model has none.
        m_generatedSize = m_model->generatedSize.value_or(m_image.size());
    }
}

void Edit::pushEdit(const QImage &image, const QString &step)
{
    // Names and entries past the cursor are cut off before the new ones are appended. Example: at
    // index 2 both lists are cut to 3 entries and the new step is stored at position 3.
    m_stepNames.resize(m_editor.index() + 1);
    m_stepNames.append(step);
    m_stepEntries.resize(m_editor.index() + 1);
    m_stepEntries.append(m_pendingEntry);
    m_editor.push(image);
}

void Edit::recordSteps()
{
    // The steps are the ones from before this screen plus the names at positions 1 through index;
    // the max keeps the length from going negative. Example: index 2 adds names 1 and 2.
    m_model->laterSteps = m_baseSteps + m_stepNames.mid(1, std::max(0L, m_editor.index()));
    // With no later steps the generated size is cleared; otherwise the size taken at construction
    // goes with them.
    if (m_model->laterSteps.isEmpty())
        m_model->generatedSize.reset();
    else
        m_model->generatedSize = m_generatedSize;
}

Edit::~Edit()
{
    // A screen destroyed while busy hides the shared loader it showed.
    if (m_busy)
        Toolkit::shared().setLoaderShown(false);
    FreedMemory::returnSoon();
}

QString Edit::sizeCaption() const
{
    // The size fraction as a whole percentage, e.g. 0.42 gives "Size: 42".
    return QStringLiteral("Size: ") + QString::asprintf("%.0f", brushSize() * 100);
}

double Edit::previewDiameter() const
{
    return BrushFlow::baseDiameter(brushSize());
}

void Edit::setBrushFlow(BrushFlow *flow)
{
    if (flow == m_brushFlow)
        return;
    // Disconnecting the previous surface stops its ended strokes from reaching this screen.
    if (m_brushFlow)
        disconnect(m_brushFlow, nullptr, this, nullptr);
    m_brushFlow = flow;
    if (flow) {
        // The surface reads the manager's brush value each time, so slider changes apply to the
        // next stroke without another call.
        flow->setValue(&m_manager.brushValue);
        flow->setColor(QColor::fromRgbF(1.0f, 0.271f, 0.227f, 1.0f));
        flow->setEnableFlow(m_tool == Brush);
        connect(flow, &BrushFlow::brushFlowEnded, this,
                [this, flow](double, double, double, const QPainterPath &outline) {
                    brushFlowEnded(outline, flow->crop().size());
                });
    }
    emit brushFlowChanged();
}

void Edit::load()
{
    if (m_didLoad)
        return;
    m_didLoad = true;
    // With no model or picture, nothing is observed and no labels are filled, yet m_didLoad stays
    // set.
    if (!m_model || m_image.isNull())
        return;
    m_manager.notifications().addObserver(toolNotification, this, [this](const Notification &n) {
        // Notifications without a position are ignored.
        if (const auto position = n.position())
            changeTool(int(*position));
    });
    emit historyChanged();
    refreshLabels();
}

void Edit::changeTool(int tool)
{
    if (tool == FixFace) {
        // Fix face is an action: the brush goes off until it is picked again.
        if (m_tool == Brush) {
            m_tool = -1;
            if (m_brushFlow)
                m_brushFlow->setEnableFlow(false);
            emit toolChanged();
        }
        fixFace();
        return;
    }
    // Picking the current tool again does nothing; any other tool becomes m_tool, and the surface
    // is enabled only for Brush.
    if (tool == m_tool)
        return;
    m_tool = tool;
    if (m_brushFlow)
        m_brushFlow->setEnableFlow(tool == Brush);
    emit toolChanged();
}

// --- object removal -------------------------------------------------------------------------

void Edit::brushFlowEnded(const QPainterPath &outline, QSizeF areaSize)
{
    // An empty outline, an empty area, or an outline wholly outside the area sends nothing.
    if (outline.isEmpty() || areaSize.isEmpty() || !outline.intersects(QRectF(QPointF(), areaSize)))
        return;
    removeObject(renderStrokeMask(outline, areaSize));
}

void Edit::removeObject(const QImage &mask)
{
    // One edit at a time: a request while busy, after closing or without a picture is dropped.
    if (m_busy || m_closed || m_image.isNull())
        return;
    // The picture is captured by value, so the request works on the picture shown when it was
    // sent.
    const QImage picture = m_image;
    sendEdit({.kind = Journal::Kind::removal, .picture = picture, .mask = mask},
             [this, picture, mask](ServiceCompletion completion) {
                 m_services.removeObject(picture, mask, std::move(completion));
             },
             [this](const QImage &result) {
                 setImage(result);
                 // The history keeps what the picture will be once saved as JPEG.
                 if (const std::optional<QImage> kept = jpegRoundTrip(result)) {
                     // When the JPEG round trip gives nothing, the shown picture still changes but
                     // no history step is added.
                     pushEdit(*kept, JournaledGeneration::editStep(Journal::Kind::removal, false, kept->size()));
                     emit historyChanged();
                 }
             },
             QStringLiteral("Object remove failed!"));
}

void Edit::sendEdit(JournaledGeneration::EditRequest request, std::function<void(ServiceCompletion)> send,
                    std::function<void(const QImage &)> arrived, QString failure)
{
    setBusy(true);
    // The QPointer lets the completion tell when the screen is gone; outcomes after closing are
    // dropped too.
    QPointer<Edit> self(this);
    ServiceCompletion completion = [self, arrived = std::move(arrived),
                                    failure = std::move(failure)](std::optional<QImage> result, ServiceStatus status) {
        if (!self || self->m_closed)
            return;
        self->setBusy(false);
        if (result)
            arrived(*result);
        else
            self->showFailure(failure, status.reason);
        // The pending entry is cleared only after arrived, because pushEdit reads it to record the
        // step's entry.
        self->m_pendingEntry.clear();
    };
    // With no journal the request goes straight to the service and no entry is tracked.
    if (!m_journaled) {
        send(std::move(completion));
        return;
    }
    // The request carries the steps that led to the picture being edited, worked out as in
    // recordSteps.
    request.stepsBefore = m_baseSteps + m_stepNames.mid(1, std::max(0L, m_editor.index()));
    request.generatedSize = m_generatedSize;
    const QString entry = m_journaled->edit(m_model, request, send, std::move(completion));
    // Only a non-empty entry becomes pending and is remembered for dismiss.
    if (!entry.isEmpty()) {
        m_pendingEntry = entry;
        m_sentEntries.append(entry);
    }
}

// --- face fix -------------------------------------------------------------------------------

void Edit::fixFace()
{
    if (m_busy || m_closed || m_image.isNull())
        return;
    // Pictures within 512 on both sides go as they are; larger ones need the user to choose
    // Continue first.
    if (m_image.width() <= 512 && m_image.height() <= 512) {
        sendRestoreFace(m_image, false);
        return;
    }
    ResultAlert::Content alert{ResultAlert::Style::Alert, QStringLiteral("Scaling down")};
    alert.message = QStringLiteral("Image will be scaled down when using fix face.");
    alert.choices = {{QStringLiteral("Cancel"), Qt::white, true}, {QStringLiteral("Continue")}};
    QPointer<Edit> self(this);
    m_alerts->show(alert, [self](int position, bool closed) {
        // Only the second choice proceeds, and the picture is read again from the screen at that
        // moment.
        if (!self || closed || position != 1 || self->m_image.isNull())
            return;
        const QSizeF size = self->m_image.size();
        const double s = fitScale512(size);
        self->sendRestoreFace(resizeImage(self->m_image, size * s), true);
    });
}

void Edit::sendRestoreFace(const QImage &picture, bool scaled)
{
    sendEdit({.kind = Journal::Kind::restoration, .picture = picture, .scaled = scaled},
             [this, picture](ServiceCompletion completion) { m_services.restoreFace(picture, std::move(completion)); },
             [this, scaled](const QImage &result) {
                 setImage(result);
                 pushEdit(result, JournaledGeneration::editStep(Journal::Kind::restoration, scaled, result.size()));
                 // Unlike removal, a face fix is written into the model as soon as it arrives.
                 // m_written moves to this step, so dismiss keeps its entry.
                 if (m_model) {
                     m_model->setImageOutput(result);
                     recordSteps();
                     m_written = m_editor.index();
                 }
                 emit historyChanged();
                 if (!scaled)
                     refreshLabels();
             },
             QStringLiteral("Image fix face failed!"));
}

void Edit::showFailure(const QString &message, const QString &reason)
{
    ResultAlert::Content alert{ResultAlert::Style::Alert, failedTitle};
    alert.message = message;
    alert.detail = reason;
    alert.choices = {AlertChoice{QStringLiteral("OK")}};
    // The single choice only closes the alert.
    m_alerts->show(alert, [](int, bool) {});
}

// --- history --------------------------------------------------------------------------------

void Edit::undo()
{
    if (m_busy || !canUndo())
        return;
    // When the history gives no earlier picture, the model's stored output is shown instead.
    const std::optional<QImage> previous = m_editor.undo(true);
    setImage(previous ? *previous : (m_model ? m_model->imageOutput().value_or(QImage()) : QImage()));
    emit historyChanged();
}

void Edit::redo()
{
    if (m_busy || !canRedo())
        return;
    // The picture changes only when redo yields one; historyChanged is emitted either way.
    if (const std::optional<QImage> next = m_editor.redo(true))
        setImage(*next);
    emit historyChanged();
}

// --- brush size -----------------------------------------------------------------------------

void Edit::sizeBegan()
{
    if (m_previewShown)
        return;
    m_previewShown = true;
    emit previewShownChanged();
}

void Edit::sizeChanged(double fraction)
{
    // Out-of-range fractions are clamped, and an unchanged size emits nothing.
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction == m_manager.brushValue.size)
        return;
    m_manager.brushValue.size = fraction;
    emit brushSizeChanged();
}

void Edit::sizeEnded()
{
    if (!m_previewShown)
        return;
    m_previewShown = false;
    emit previewShownChanged();
}

// --- labels ---------------------------------------------------------------------------------

void Edit::refreshLabels()
{
    if (m_image.isNull())
        return;
    m_imageSizeText = ResultLabels::sizeText(m_image.size());
    emit labelsChanged();
    // Encoding a large picture at full quality takes longer than a frame.
    QPointer<Edit> self(this);
    startInPool([self, picture = m_image] {
        const qsizetype bytes = encodeJpeg(picture, 100).size();
        // The byte count comes back on the main thread; a screen gone by then is skipped.
        onMainThread([self, bytes] {
            if (!self || bytes == 0)
                return; // a picture that cannot be encoded leaves the label as it was
            self->m_dataText = ResultLabels::fileSizeText(bytes);
            emit self->labelsChanged();
        });
    });
}

// --- leaving --------------------------------------------------------------------------------

void Edit::done()
{
    if (!m_model || m_closed)
        return;
    // A null picture clears the model's output instead of storing an empty image.
    m_model->setImageOutput(m_image.isNull() ? std::nullopt : std::optional<QImage>(m_image));
    recordSteps();
    m_written = m_editor.index();
    // Both changes are posted after the model's picture and steps are written.
    m_manager.postChange(ChangeKind::regenFetch);
    m_manager.postChange(ChangeKind::modelChange);
    // dismiss ends by clearing busy, so busy must be set after this call for the loader to stay
    // up.
    dismiss(true);
    // The loading overlay covers the way out and goes with the screen, once it has left.
    setBusy(true);
}

void Edit::close()
{
    if (m_closed)
        return;
    // Closing with nothing to lose leaves at once. Otherwise a confirmation decides, and only
    // Discard (position 1) leaves.
    if (!hasUnsavedEdits()) {
        dismiss(true);
        return;
    }
    ResultAlert::Content alert{ResultAlert::Style::Alert, QStringLiteral("Discard edits?")};
    alert.message = QStringLiteral("The changes to this picture have not been kept with Done.");
    alert.choices = {{QStringLiteral("Cancel"), Qt::white, true}, {QStringLiteral("Discard")}};
    QPointer<Edit> self(this);
    m_alerts->show(alert, [self](int position, bool closed) {
        if (self && !closed && position == 1)
            self->dismiss(true);
    });
}

bool Edit::hasUnsavedEdits() const
{
    // Nothing is unsaved without a model or an undo step; otherwise the picture is unsaved when
    // the model holds none or a different one.
    if (!m_model || !canUndo())
        return false;
    const std::optional<QImage> kept = m_model->imageOutput();
    return !kept || *kept != m_image;
}

bool Edit::dismissAlert()
{
    ResultAlert *alert = m_alerts->top();
    if (!alert)
        return false;
    alert->dismiss();
    return true;
}

void Edit::dismiss(bool animated)
{
    if (m_closed)
        return;
    m_closed = true;
    m_manager._editModel.reset();
    // Only the request whose picture the generation holds stays kept: the others' pictures
    // (undone, replaced, never written) are given up.
    if (m_journaled) {
        // m_written is the history position the generation holds, 0 unless done or a face fix
        // wrote one, and position 0 has an empty entry. Example: a removal at 1 and a written face
        // fix at 2 end the removal's entry only.
        const QString holds = m_stepEntries.value(m_written);
        for (const QString &entry : std::as_const(m_sentEntries))
            if (entry != holds)
                m_journaled->end(entry);
        m_journaled.reset();
    }
    // History and alerts are dropped and busy is cleared before the view is asked to leave.
    m_editor.clear();
    m_alerts->hideAll();
    setBusy(false);
    emit closeRequested(animated);
}

void Edit::setImage(const QImage &image)
{
    m_image = image;
    emit imageChanged();
}

void Edit::setBusy(bool busy)
{
    // The shared loader follows busy, and only real changes are passed on.
    if (busy == m_busy)
        return;
    m_busy = busy;
    Toolkit::shared().setLoaderShown(busy);
    emit busyChanged();
}
