#pragma once

#include "generationprogress.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the loading area shows of a generation the service reports on: the fraction done, the
// picture so far (which takes the place of the loading frames) and a line of status. Inactive
// while there is no report, so that the loading animation stays as it is.
class LoadingProgress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the result screen")
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QImage preview READ preview NOTIFY changed)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
public:
    using QObject::QObject;

    bool active() const { return m_active; }
    double fraction() const { return m_report.fraction; }
    QImage preview() const { return m_preview; }
    bool hasPreview() const { return !m_preview.isNull(); }
    QString statusText() const { return statusLine(m_report); }
    // The whole percent done.
    int percent() const { return percentOf(m_report); }
    static int percentOf(const ProgressReport &report);

    void take(const ProgressReport &report);
    void clear();

    // "Waiting for the engine (2 ahead)", "Step 8 of 20 - about 6 s left", "40% - about 6 s left".
    static QString statusLine(const ProgressReport &report);

signals:
    void changed();

private:
    bool m_active = false;
    ProgressReport m_report;
    QImage m_preview; // the latest picture so far; kept when a later report brings none
};
