#pragma once

#include "deploymentsettings.h"

// Fixed settings and clock for the fuzz targets, so every run takes the same paths. The keys
// are fixtures of these harnesses only.
namespace FuzzFixture {
constexpr double Now = 1700000000.0;

inline DeploymentSettings settings()
{
    DeploymentSettings s;
    s.configHost = QStringLiteral("http://127.0.0.1");
    s.generationKey = QByteArray("0123456789abcdef").repeated(4);
    s.enhancementKey = QByteArray("fedcba9876543210").repeated(4);
    s.attestationKey = QByteArray("00112233445566778899aabbccddeeff").repeated(2);
    s.jti = QStringLiteral("FUZZJTI01");
    return s;
}
} // namespace FuzzFixture
