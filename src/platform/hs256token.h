#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// Compact HS256 tokens: standard Base64 (with "+", "/" and "=" padding, not the URL-safe
// alphabet) of the compact JSON header and payload, and of the HMAC-SHA256 over "h.p".
namespace Hs256Token {
// The header every token carries: {"alg":"HS256","typ":"JWT"}.
QJsonObject standardHeader();

// Signs payload with key (the key's bytes as given, e.g. the 64 hexadecimal characters).
QByteArray sign(const QJsonObject &payload, const QByteArray &key);

struct Verified {
    QJsonObject header;
    QJsonObject payload;
};
// Checks the form, the header's "alg"/"typ" and the signature; on failure sets reason.
std::optional<Verified> verify(const QByteArray &token, const QByteArray &key, QString *reason);

// Checks "iat" <= now + skew and now - skew < "exp" (seconds since 1970, fractions allowed).
bool withinWindow(const QJsonObject &payload, double now, double skew, QString *reason);
} // namespace Hs256Token
