#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The platform's app-attestation token provider: the current token, without forcing a
// refresh, or nothing with the reason in error. The token is a secret: never log or show it.
class AttestationProvider {
public:
    virtual ~AttestationProvider() = default;
    virtual std::optional<QByteArray> currentToken(QString *error) = 0;
};
