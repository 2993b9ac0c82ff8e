#pragma once

#include "attestationprovider.h"

#include <functional>

// Desktop stand-in for app attestation: a short-lived HS256 token ("iat", "exp") signed with
// the deployment's attestation key, reused until half of its life has passed. Without a key
// it has no token.
class DesktopAttestationProvider : public AttestationProvider {
public:
    static constexpr double LIFETIME_SECONDS = 240;

    // clock: seconds since 1970 (with fraction); the wall clock unless given.
    explicit DesktopAttestationProvider(QByteArray attestationKey, std::function<double()> clock = {});

    std::optional<QByteArray> currentToken(QString *error) override;

private:
    QByteArray m_key;
    std::function<double()> m_clock;
    QByteArray m_token;
    double m_issuedAt = 0;
};
