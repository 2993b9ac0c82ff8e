/*
 * Keeps the latest progress report for the loading area and formats its status line. take() and
 * clear() are its only writers, and each emits changed when it alters something.
 */
#include "loadingprogress.h"

#include <cmath>

int LoadingProgress::percentOf(const ProgressReport &report)
{
    return int(std::floor(report.fraction * 100));
}

void LoadingProgress::take(const ProgressReport &report)
{
    m_active = true;
    m_report = report;
    if (!report.preview.isNull())
        m_preview = report.preview;
    emit changed();
}

void LoadingProgress::clear()
{
    if (!m_active && m_preview.isNull())
        return;
    m_active = false;
    m_report = {};
    m_preview = {};
    emit changed();
}

QString LoadingProgress::statusLine(const ProgressReport &report)
{
    if (report.waiting)
        return QStringLiteral("Waiting for the engine (%1 ahead)").arg(report.ahead);
    QString line = report.steps > 0 ? QStringLiteral("Step %1 of %2").arg(report.step).arg(report.steps)
                                    : QStringLiteral("%1%").arg(percentOf(report));
    if (report.etaSeconds >= 0) {
        const int seconds = int(std::ceil(report.etaSeconds));
        // Seconds are rounded up, so 4.2 becomes 5 s. From a minute on, minutes round to the
        // nearest: 89 s gives 1 min and 90 s gives 2 min.
        line += seconds < 60 ? QStringLiteral(" - about %1 s left").arg(seconds)
                             : QStringLiteral(" - about %1 min left").arg((seconds + 30) / 60);
    }
    return line;
}
