/*
 * Builds BackendSettings either from a bare base address or from the "backend" object of a
 * settings file, and reports the first bad field through an optional error text. fromSettingsFile
 * reads the file, picks "backend" and passes it to fromJson. fromJson checks the url through
 * fromUrl first, then auth, upscaler, models and the three numeric limits. Each rejection goes
 * through fail, so the caller gets nothing plus a message. Fields that are left out keep the
 * defaults written in the struct.
 */
#include "backendsettings.h"

#include "deploymentsettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <cmath>

namespace {
// The shared failure path: it writes message only when the caller passed an error pointer, and
// always returns nothing, so each check can end in one return.
std::optional<BackendSettings> fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return std::nullopt;
}

bool isEngineUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty() && url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment();
}
} // namespace

std::optional<BackendSettings> BackendSettings::fromUrl(const QString &url, QString *error)
{
    if (!isEngineUrl(url))
        return fail(error, QStringLiteral("the backend address must be an http:// or https:// address without "
                                          "user, query or fragment, such as http://127.0.0.1:7860"));
    BackendSettings settings;
    settings.url = url.endsWith(u'/') ? url.chopped(1) : url;
    return settings;
}

std::optional<BackendSettings> BackendSettings::fromJson(const QJsonValue &value, QString *error)
{
    // toObject on a non-object gives an empty object, so taking it before the type check is
    // harmless; the check decides.
    const QJsonObject object = value.toObject();
    if (!value.isObject())
        return fail(error, QStringLiteral("settings field \"backend\" must be an object"));
    auto field = [](const char *name) { return QStringLiteral("settings field \"backend.%1\"").arg(QLatin1String(name)); };
    if (!object.value("url").isString())
        return fail(error, field("url") + QStringLiteral(" is missing or not a text"));
    QString reason;
    auto settings = fromUrl(object.value("url").toString(), &reason);
    if (!settings)
        return fail(error, field("url") + QStringLiteral(": ") + reason);
    // Both fields are optional, but when present they must be non-empty text. Only an absent key
    // passes; a JSON null is not undefined, so it fails here.
    for (const char *name : {"auth", "upscaler"}) {
        const QJsonValue text = object.value(QLatin1String(name));
        if (!text.isUndefined() && (!text.isString() || text.toString().isEmpty()))
            return fail(error, field(name) + QStringLiteral(" must be a non-empty text"));
    }
    const QString auth = object.value("auth").toString();
    // By now a present auth is known to be non-empty text, and it must also hold a colon:
    // "user:password" passes and "user" fails. The message never repeats the value.
    if (object.contains("auth") && !auth.contains(u':'))
        return fail(error, field("auth") + QStringLiteral(" must be \"user:password\""));
    settings->auth = auth;
    // With no "upscaler" key, toString falls back to the struct's default name.
    settings->upscaler = object.value("upscaler").toString(settings->upscaler);
    const QJsonValue models = object.value("models");
    if (!models.isUndefined() && !models.isObject())
        return fail(error, field("models") + QStringLiteral(" must be an object of checkpoint names"));
    const QJsonObject modelMap = models.toObject();
    for (auto it = modelMap.begin(); it != modelMap.end(); ++it) {
        // A key outside this list, or a checkpoint that is empty or not text, rejects the whole
        // settings object rather than just that entry.
        static const QStringList known{"", "midjourney", "anythingv3", "3dArt"};
        if (!known.contains(it.key()) || !it.value().isString() || it.value().toString().isEmpty())
            return fail(error, field("models") + QStringLiteral(" maps \"\", \"midjourney\", \"anythingv3\" and "
                                                                "\"3dArt\" to checkpoint names"));
        settings->models.insert(it.key(), it.value().toString());
    }
    struct Number {
        const char *name;
        int *target;
        int low, high;
    };
    // Each numeric setting with the field it fills and its inclusive range; the last two fill the
    // queue limits.
    const Number numbers[] = {{"timeoutSeconds", &settings->timeoutSeconds, 1, 3600},
                              {"maxConcurrent", &settings->queue.running, 1, 64},
                              {"maxWaiting", &settings->queue.waiting, 0, 1024}};
    for (const Number &number : numbers) {
        const QJsonValue v = object.value(QLatin1String(number.name));
        if (v.isUndefined())
            continue;
        const double d = v.toDouble();
        if (!v.isDouble() || d != std::floor(d) || d < number.low || d > number.high)
            return fail(error, field(number.name) + QStringLiteral(" must be a whole number from %1 to %2")
                                                         .arg(number.low)
                                                         .arg(number.high));
        *number.target = int(d);
    }
    return settings;
}

std::optional<BackendSettings> BackendSettings::fromSettingsFile(const QString &path, QString *error)
{
    const std::optional<QByteArray> bytes = DeploymentSettings::readFile(path, error);
    if (!bytes)
        return std::nullopt;
    // A file that is not a JSON object yields an empty object, so it is treated like a file
    // without a backend, not as an error.
    const QJsonValue backend = QJsonDocument::fromJson(*bytes).object().value("backend");
    // No backend object: the result is nothing with the error cleared, which lets the caller tell
    // "not configured" (empty error) from "malformed" (error set).
    if (backend.isUndefined()) {
        if (error)
            error->clear();
        return std::nullopt;
    }
    return fromJson(backend, error);
}
