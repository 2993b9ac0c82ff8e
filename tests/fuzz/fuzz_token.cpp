// Token and parameter parsing. The first byte picks what the rest is:
//   'B' an Authorization header value, checked as a generation bearer token;
//   'A' an attestation header value;
//   'P' a claim set as raw JSON bytes, signed here so that it passes the signature check and
//       then goes through the window checks and, as the "data" part too, the parameter checks.
#include "fuzzfixture.h"
#include "requestcheck.h"

#include <QMessageAuthenticationCode>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const DeploymentSettings settings = FuzzFixture::settings();
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    QJsonObject payload;
    switch (data[0]) {
    case 'B':
        RequestCheck::bearer(rest, settings.generationKey, std::nullopt, FuzzFixture::Now, &payload);
        break;
    case 'A':
        RequestCheck::attestation(rest, settings.attestationKey, FuzzFixture::Now);
        break;
    case 'P': {
        const QByteArray signingInput = QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64() + '.' + rest.toBase64();
        const QByteArray token = signingInput + '.' +
            QMessageAuthenticationCode::hash(signingInput, settings.generationKey, QCryptographicHash::Sha256).toBase64();
        if (!RequestCheck::bearer("Bearer " + token, settings.generationKey, std::nullopt, FuzzFixture::Now, &payload)) {
            GenerationParameters parameters;
            RequestCheck::generation(rest, payload, true, &parameters);
            RequestCheck::generation(rest, payload, false, &parameters);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}
