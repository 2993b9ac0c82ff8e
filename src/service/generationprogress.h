#pragma once

#include "httpclient.h"

#include <QImage>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

// What the service reports about a generation request it serves: waiting for its turn behind
// ahead others, or being made (the fraction done, step of steps, the seconds left, and the
// picture so far when there is one).
struct ProgressReport {
    // The largest picture so far taken, in encoded bytes and pixels on a side.
    static constexpr qsizetype MaxPreviewBytes = 1 << 20;
    static constexpr int MaxPreviewSide = 1024;

    bool waiting = false;
    int ahead = 0;
    double fraction = 0; // 0...1
    int step = 0;
    int steps = 0;            // 0: the service counts no steps
    double etaSeconds = -1;   // negative: unknown
    QImage preview;           // null: none

    // The service's answer, which is not trusted: a field out of range makes the answer
    // worthless, a picture so far that is too large or unreadable is left out. Nothing for an
    // answer that reports no progress (a request the service does not know yet).
    static std::optional<ProgressReport> parse(const QByteArray &body);
};

// Asks the service for the progress of one named request (GET <base>/progress/<id>) while it
// runs, one question at a time, each with a short time-out, so that a slow or hung answer never
// holds anything else up. A service without the channel (404) is asked no more.
class ProgressPoller : public QObject {
    Q_OBJECT
public:
    static constexpr int intervalMilliseconds = 400;
    static constexpr int timeoutMilliseconds = 2000;

    ProgressPoller(std::shared_ptr<HttpClient> http, const QString &base, const QByteArray &id,
                   QObject *parent = nullptr);
    ~ProgressPoller() override;

signals:
    void reported(const ProgressReport &report);

private:
    void ask();

    std::shared_ptr<HttpClient> m_http;
    QString m_url;
    QTimer m_timer;
    std::shared_ptr<HttpTransfer> m_asking;
};
