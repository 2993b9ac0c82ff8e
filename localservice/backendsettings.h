#pragma once

#include "picturequeue.h"

#include <QHash>
#include <QJsonValue>
#include <QString>
#include <optional>

// A self-hosted generation engine with the sdapi/v1 web API that the service forwards to:
// the "backend" object of the settings file.
struct BackendSettings {
    QString url;                             // base address, for example http://127.0.0.1:7860
    QString auth;                            // "user:password" for HTTP Basic, or empty
    QHash<QString, QString> models;          // the app's "model_name" to a checkpoint name
    QString upscaler = QStringLiteral("R-ESRGAN 4x+");
    int timeoutSeconds = 300;
    QueueLimits queue{1, 16};                // "maxConcurrent" and "maxWaiting"

    // The settings of the "backend" value; on failure returns nothing and sets error to a
    // message naming the bad field (never the password).
    static std::optional<BackendSettings> fromJson(const QJsonValue &value, QString *error);
    // The "backend" object of a settings file, if it has one; sets error when it is malformed.
    static std::optional<BackendSettings> fromSettingsFile(const QString &path, QString *error);
    // Settings with this base address and every default; error when it is not an http(s) address.
    static std::optional<BackendSettings> fromUrl(const QString &url, QString *error);
};
