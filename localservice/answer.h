#pragma once

#include <QByteArray>
#include <QString>

// What the service answers: a status, a content type and the body; with retryAfter, a
// Retry-After header in seconds.
struct Answer {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    int retryAfter = 0;

    static Answer picture(const QByteArray &jpeg) { return {200, "image/jpeg", jpeg}; }
    static Answer text(int status, const QString &line) { return {status, "text/plain; charset=utf-8", line.toUtf8() + '\n'}; }
};
