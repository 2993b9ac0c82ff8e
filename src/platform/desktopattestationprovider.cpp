/*
 * Makes and caches HS256 attestation tokens signed with the configured key, using an injectable
 * clock.
 */
#include "desktopattestationprovider.h"

#include "hs256token.h"

#include <QDateTime>
#include <QJsonObject>

namespace {
double wallClock()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}
} // namespace

DesktopAttestationProvider::DesktopAttestationProvider(QByteArray attestationKey, std::function<double()> clock)
    : m_key(std::move(attestationKey)), m_clock(clock ? std::move(clock) : wallClock)
{
}

std::optional<QByteArray> DesktopAttestationProvider::currentToken(QString *error)
{
    if (m_key.isEmpty()) {
        if (error)
            *error = QStringLiteral("no attestation key is configured");
        return std::nullopt;
    }
    const double now = m_clock();
    // A new token is made when none exists, when the clock goes backwards, or once 120 seconds
    // (half of LIFETIME_SECONDS) have passed. For example, a token issued at 1000 is reused at
    // 1119.9 and replaced at 1120.
    if (m_token.isEmpty() || now - m_issuedAt >= LIFETIME_SECONDS / 2 || now < m_issuedAt) {
        m_issuedAt = now;
        m_token = Hs256Token::sign(QJsonObject{{"iat", now - 1}, {"exp", now + LIFETIME_SECONDS}}, m_key);
    }
    return m_token;
}
