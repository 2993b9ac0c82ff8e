#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What a deployment supplies: the configuration host, the signing keys, the "jti" text, the
// attestation key and the addresses shown to the user. Keys are secrets: never log or show them.
struct DeploymentSettings {
    QString configHost;        // an http:// or https:// address
    QByteArray generationKey;  // 64 lower-case hexadecimal characters
    QByteArray enhancementKey; // 64 lower-case hexadecimal characters
    QString jti;               // nine characters
    QByteArray attestationKey; // 64 lower-case hexadecimal characters
    QString supportMail;
    QString storePage;
    QString socialPage;

    // Parses the settings JSON; on failure returns nothing and sets error to a message naming
    // the bad field (the message never contains a key).
    static std::optional<DeploymentSettings> fromJson(const QByteArray &json, QString *error);
    static std::optional<DeploymentSettings> fromFile(const QString &path, QString *error);
    // The bytes of a settings file of at most MaxFileBytes; on failure nothing, with why in error.
    static std::optional<QByteArray> readFile(const QString &path, QString *error);
    static constexpr qint64 MaxFileBytes = 64 * 1024;
    QByteArray toJson() const;

    // Settings with fresh random keys and "jti", for the embedded local service.
    static DeploymentSettings generateLocal(const QString &configHost);
    // A fresh random key: 64 lower-case hexadecimal characters.
    static QByteArray randomKey();
};
