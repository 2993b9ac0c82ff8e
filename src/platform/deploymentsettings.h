#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What a deployment supplies: the configuration host, the signing keys, the "jti" text, the
// attestation key and the addresses shown to the user. Keys are secrets: never log or show them.
struct DeploymentSettings {
    QString configHost;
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
    QByteArray toJson() const;

    // Settings with fresh random keys and "jti", for the embedded local service.
    static DeploymentSettings generateLocal(const QString &configHost);
    // A fresh random key: 64 lower-case hexadecimal characters.
    static QByteArray randomKey();
};
