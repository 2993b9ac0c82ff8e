/*
 * Loads, checks, writes and generates deployment settings. fromFile reads at most MaxFileBytes
 * with readFile and passes the bytes to fromJson, with both steps reporting through the same
 * error. toJson writes the same field names that fromJson reads. generateLocal builds settings
 * from random keys.
 */
#include "deploymentsettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrl>

namespace {
// Accepts exactly 64 characters drawn only from 0-9 and a-f; for example, a key in upper-case hex
// is rejected.
bool isLowerHexKey(const QString &text)
{
    if (text.size() != 64)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

QString randomText(int length, QStringView alphabet)
{
    QString text;
    auto *source = QRandomGenerator::system();
    for (int i = 0; i < length; ++i)
        text.append(alphabet[source->bounded(int(alphabet.size()))]);
    return text;
}
} // namespace

std::optional<DeploymentSettings> DeploymentSettings::fromJson(const QByteArray &json,
                                                               QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Both malformed JSON and valid JSON that is not an object, such as an array, end here.
    if (!document.isObject())
        return fail(QStringLiteral("settings are not a JSON object: %1").arg(parseError.errorString()));
    const QJsonObject object = document.object();

    auto text = [&](const char *field, QString *out) {
        const QJsonValue value = object.value(QLatin1String(field));
        // A field that is absent, is not a string, or is an empty string is rejected.
        if (!value.isString() || value.toString().isEmpty()) {
            if (error)
                *error = QStringLiteral("settings field \"%1\" is missing or not a text").arg(QLatin1String(field));
            return false;
        }
        *out = value.toString();
        return true;
    };
    auto key = [&](const char *field, QByteArray *out) {
        QString value;
        if (!text(field, &value))
            return false;
        // The message names the field but never its value, so a malformed key does not appear in
        // the error.
        if (!isLowerHexKey(value)) {
            if (error)
                *error = QStringLiteral("settings field \"%1\" must be 64 lower-case hexadecimal characters")
                             .arg(QLatin1String(field));
            return false;
        }
        *out = value.toLatin1();
        return true;
    };

    DeploymentSettings settings;
    // The fields are checked in this order, and the short-circuit stops at the first bad one, so
    // the error names only that field.
    if (!text("configHost", &settings.configHost) || !key("generationKey", &settings.generationKey) ||
        !key("enhancementKey", &settings.enhancementKey) || !text("jti", &settings.jti) ||
        !key("attestationKey", &settings.attestationKey) || !text("supportMail", &settings.supportMail) ||
        !text("storePage", &settings.storePage) || !text("socialPage", &settings.socialPage))
        return std::nullopt;
    if (settings.jti.size() != 9)
        return fail(QStringLiteral("settings field \"jti\" must be nine characters"));
    const QUrl host(settings.configHost, QUrl::StrictMode);
    if (!host.isValid() || (host.scheme() != QLatin1String("http") && host.scheme() != QLatin1String("https")) ||
        host.host().isEmpty())
        return fail(QStringLiteral("settings field \"configHost\" must be an http:// or https:// address"));
    return settings;
}

std::optional<QByteArray> DeploymentSettings::readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read settings file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // One byte past the limit tells a file that is too large; a device or a pipe has no size.
    QByteArray bytes = file.read(MaxFileBytes + 1);
    // A file of exactly 65536 bytes passes, while 65537 bytes fail; the message reports the limit
    // as 64 KiB.
    if (bytes.size() > MaxFileBytes) {
        if (error)
            *error = QStringLiteral("settings file %1 is larger than %2 KiB").arg(path).arg(MaxFileBytes / 1024);
        return std::nullopt;
    }
    return bytes;
}

std::optional<DeploymentSettings> DeploymentSettings::fromFile(const QString &path, QString *error)
{
    const std::optional<QByteArray> bytes = readFile(path, error);
    // If the read failed, its error is kept and fromJson is not called.
    return bytes ? fromJson(*bytes, error) : std::nullopt;
}

QByteArray DeploymentSettings::toJson() const
{
    // Keys are stored as Latin-1 bytes and written back as strings, so the output parses again
    // through fromJson.
    const QJsonObject object{
        {"configHost", configHost},
        {"generationKey", QString::fromLatin1(generationKey)},
        {"enhancementKey", QString::fromLatin1(enhancementKey)},
        {"jti", jti},
        {"attestationKey", QString::fromLatin1(attestationKey)},
        {"supportMail", supportMail},
        {"storePage", storePage},
        {"socialPage", socialPage},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QByteArray DeploymentSettings::randomKey()
{
    // 64 picks from the 16 lower-case hex digits always satisfy isLowerHexKey.
    return randomText(64, u"0123456789abcdef").toLatin1();
}

DeploymentSettings DeploymentSettings::generateLocal(const QString &configHost)
{
    DeploymentSettings settings;
    settings.configHost = configHost;
    settings.generationKey = randomKey();
    settings.enhancementKey = randomKey();
    settings.attestationKey = randomKey();
    // Nine alphanumeric characters meet fromJson's nine-character rule for jti.
    settings.jti = randomText(9, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    settings.supportMail = QStringLiteral("support@dreamloom.invalid");
    settings.storePage = QStringLiteral("https://dreamloom.invalid/app");
    settings.socialPage = QStringLiteral("https://dreamloom.invalid/social");
    return settings;
}
