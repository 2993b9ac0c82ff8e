// The result screen's display: the loading animation, the blur reveal, the picture with its
// labels and the tool states.
#include "result.h"

#include "flickerframes.h"
#include "handoff.h"
#include "jpeg.h"
#include "resultlabels.h"

#include <QPointer>

// The picture and the service reports are cleared before the loop starts, so only the loading look
// shows while a request is out.
void Result::enterLoading()
{
    setState(State::Generating);
    setPicture(QImage());
    m_progress->clear();
    startFlicker();
}

void Result::startFlicker()
{
    // The frame resets to 0 only on entering the loop; a restart while already flickering keeps
    // its frame.
    if (!m_isFlicker) {
        m_isFlicker = true;
        m_flickerFrame = 0;
        emit flickerChanged();
    }
    m_flickerTimer.start();
    setCancelVisible(false);
    // Each start hides the cancel control and restarts its delay.
    m_cancelTimer.start();
}

void Result::flickerTick()
{
    // The loop itself notices the arrival: once the current generation has a picture, the next
    // tick reveals it instead of advancing the frame.
    if (m_project && m_project->currentModel()->imageOutput()) {
        reveal();
        return;
    }
    m_flickerFrame = FlickerFrames::next(m_flickerFrame, int(FlickerFrames::front().size()));
    emit flickerChanged();
}

void Result::reveal()
{
    m_loopDelayTimer.stop();
    m_flickerTimer.stop();
    m_cancelTimer.stop();
    m_isFlicker = false;
    emit flickerChanged();
    m_progress->clear();
    setCancelVisible(false);
    showCurrent();
    // The reveal starts fully blurred. blurTick lowers the radius by BLUR / 6, so 30 goes 25, 20,
    // 15, 10, 5, 0 in six ticks, about 96 ms at 16 ms each.
    m_blurRadius = BLUR;
    emit blurRadiusChanged();
    m_blurTimer.start();
    setState(State::Showing);
}

void Result::blurTick()
{
    m_blurRadius = std::max(0.0, m_blurRadius - BLUR / 6);
    if (m_blurRadius <= 0) {
        m_blurTimer.stop();
        // Exchanging the flag clears it, so the rating timer starts once per reveal.
        if (std::exchange(m_rateAfterReveal, false))
            m_ratingTimer.start();
    }
    emit blurRadiusChanged();
}

void Result::showCurrent()
{
    if (!m_project)
        return;
    setPicture(m_project->currentModel()->imageOutput().value_or(QImage()));
    updateTools();
}

void Result::updateTools()
{
    // Delete is offered only with two or more generations.
    const bool canDelete = m_project && m_project->re_generate.size() >= 2;
    std::optional<QSize> size;
    if (m_project && !m_project->re_generate.isEmpty()) {
        // Upscale judges the stored picture's size, not the shown one. Without a stored picture,
        // there is no upscale.
        const LazyImage &stored = m_project->currentModel()->storedImageOutput();
        if (stored.isPresent())
            size = stored.size();
    }
    const bool canUpscale = size && ResultLabels::canUpscale(*size);
    if (canDelete == m_canDelete && canUpscale == m_canUpscale)
        return;
    m_canDelete = canDelete;
    m_canUpscale = canUpscale;
    emit toolsChanged();
}

void Result::setPicture(const QImage &picture)
{
    m_picture = picture;
    emit pictureChanged();
    refreshFileSize();
}

void Result::refreshFileSize()
{
    if (m_picture.isNull()) {
        m_fileSizeText.clear();
        emit fileSizeTextChanged();
        return;
    }
    // Encoding at full quality takes longer than a frame for large pictures.
    QPointer<Result> self(this);
    startInPool([self, picture = m_picture] {
        const QByteArray jpeg = encodeJpeg(picture, 100);
        // A failed encode gives an empty label.
        const QString text = jpeg.isEmpty() ? QString() : ResultLabels::fileSizeText(jpeg.size());
        onMainThread([self, key = picture.cacheKey(), text] {
            if (!self || self->m_picture.cacheKey() != key || self->m_fileSizeText == text)
                return;
            self->m_fileSizeText = text;
            emit self->fileSizeTextChanged();
        });
    });
}

void Result::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

void Result::setNeedDismiss(bool value)
{
    if (value == m_needDismiss)
        return;
    m_needDismiss = value;
    emit needDismissChanged();
}

void Result::setCancelVisible(bool value)
{
    if (value == m_cancelVisible)
        return;
    m_cancelVisible = value;
    emit cancelVisibleChanged();
}

void Result::setZoomType(ZoomOpenType type)
{
    if (type == m_zoomType)
        return;
    m_zoomType = type;
    emit zoomTypeChanged();
}
