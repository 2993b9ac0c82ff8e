/*
 * Builds and checks HMAC-SHA256 tokens made of three dot-joined standard Base64 parts. sign
 * encodes the fixed header and the payload, joins them with a dot and appends the MAC over exactly
 * those bytes. verify splits a token, requires each part to be the canonical encoding of what it
 * decodes to, checks the header, then compares the MAC over the received first two parts.
 * withinWindow checks only the payload's times and is called separately after verify.
 */
#include "hs256token.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>

namespace Hs256Token {
namespace {
QByteArray encode(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64();
}

QByteArray mac(const QByteArray &signingInput, const QByteArray &key)
{
    return QMessageAuthenticationCode::hash(signingInput, key, QCryptographicHash::Sha256);
}

std::optional<QJsonObject> decodeObject(const QByteArray &part)
{
    const auto decoded = QByteArray::fromBase64Encoding(part, QByteArray::AbortOnBase64DecodingErrors);
    // Re-encoding must give back the same text, which rejects the URL-safe alphabet, missing
    // padding and other spellings of the same bytes, so each payload has exactly one accepted
    // token form.
    if (!decoded || decoded.decoded.toBase64() != part)
        return std::nullopt; // not canonical standard Base64
    const QJsonDocument document = QJsonDocument::fromJson(decoded.decoded);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// Compares without an early exit, so timing says nothing about where two MACs differ.
bool equalConstantTime(const QByteArray &a, const QByteArray &b)
{
    // The length check returns early; the MAC computed here is 32 bytes, so only a signature of
    // another length takes that path.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

QJsonObject standardHeader()
{
    return QJsonObject{{"alg", "HS256"}, {"typ", "JWT"}};
}

QByteArray sign(const QJsonObject &payload, const QByteArray &key)
{
    // The MAC covers the Base64 text rather than the JSON, so verify can recompute it from the
    // received parts without serialising again; a 32-byte MAC encodes to 44 characters ending in
    // one "=".
    const QByteArray signingInput = encode(standardHeader()) + '.' + encode(payload);
    return signingInput + '.' + mac(signingInput, key).toBase64();
}

std::optional<Verified> verify(const QByteArray &token, const QByteArray &key, QString *reason)
{
    auto fail = [reason](const char *why) {
        if (reason)
            *reason = QString::fromLatin1(why);
        return std::nullopt;
    };
    // Checks run from form to content, and the first failure sets reason. An empty token splits
    // into one part and "a.b.c.d" into four, so both fail here.
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return fail("token must have three parts");
    const auto header = decodeObject(parts[0]);
    if (!header)
        return fail("token header is not standard Base64 JSON");
    if (header->value("alg").toString() != QLatin1String("HS256") ||
        header->value("typ").toString() != QLatin1String("JWT"))
        return fail("token header must name HS256 and JWT");
    const auto payload = decodeObject(parts[1]);
    if (!payload)
        return fail("token payload is not standard Base64 JSON");
    const auto signature = QByteArray::fromBase64Encoding(parts[2], QByteArray::AbortOnBase64DecodingErrors);
    if (!signature || signature.decoded.toBase64() != parts[2])
        return fail("token signature is not standard Base64");
    if (!equalConstantTime(signature.decoded, mac(parts[0] + '.' + parts[1], key)))
        return fail("token signature does not match");
    return Verified{*header, *payload};
}

bool withinWindow(const QJsonObject &payload, double now, double skew, QString *reason)
{
    // Example: with now 1000 and skew 30, iat may be up to 1030 and exp must exceed 970, so exp
    // 970 has expired while exp 971 passes; values given as strings fail isDouble.
    const QJsonValue iat = payload.value("iat");
    const QJsonValue exp = payload.value("exp");
    if (!iat.isDouble() || !exp.isDouble()) {
        if (reason)
            *reason = QStringLiteral("token must carry numeric \"iat\" and \"exp\"");
        return false;
    }
    if (iat.toDouble() > now + skew) {
        if (reason)
            *reason = QStringLiteral("token is not valid yet");
        return false;
    }
    if (exp.toDouble() <= now - skew) {
        if (reason)
            *reason = QStringLiteral("token has expired");
        return false;
    }
    return true;
}
} // namespace Hs256Token
