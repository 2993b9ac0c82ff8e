// Bearer token and attestation checks of the generation and enhancement routes.
#include "servicefixture.h"

namespace {
// One row of a status table: a label shown in failure traces, the headers to send, and the HTTP
// status expected for them.
struct Case {
    const char *name;
    httplib::Headers headers;
    int status;
};

// Posts the same multipart body once per case, so rows differ only in their headers; a missing
// result stops the test at that row, while a wrong status is reported together with the answer's
// body.
void expectStatuses(httplib::Client &client, const char *route, const std::vector<Case> &cases,
                    const httplib::MultipartFormDataItems &items)
{
    for (const Case &c : cases) {
        // Every row shares the same assertions, so the trace label is what tells which row failed.
        SCOPED_TRACE(c.name);
        const auto result = client.Post(route, c.headers, items);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << result->body;
        EXPECT_FALSE(result->body.empty()); // every refusal says why
    }
}

// Takes the token by value and returns the altered copy, leaving the caller's token intact for the
// other rows.
QByteArray flipLastSignatureCharacter(QByteArray token)
{
    // Changing one character of the signature segment keeps the token's three-part shape, so only
    // the signature check can reject it; writing 'B' over an 'A' and 'A' over anything else
    // guarantees the character really changes.
    const qsizetype at = token.size() - 2; // before the "=" padding
    token[at] = token[at] == 'A' ? 'B' : 'A';
    return token;
}
} // namespace

// Each 401 row differs from a valid request by one defect in the bearer token or the attestation;
// the row whose token covers a different prompt is correctly signed but disagrees with the posted
// data part, so it is expected to get 400 instead.
TEST_F(ServiceFixture, GenerationRefusesForgedExpiredAndTamperedTokens)
{
    const QJsonObject parameters = generationParameters();
    const QByteArray token = Hs256Token::sign(parameters, settings.generationKey);
    // A window that closed in the past: issued 200 s ago, expired 100 s ago.
    QJsonObject expired = parameters;
    expired["iat"] = now() - 200;
    expired["exp"] = now() - 100;
    // A window that opens 100 s from now, so the token is not valid yet.
    QJsonObject early = parameters;
    early["iat"] = now() + 100;
    early["exp"] = now() + 160;
    // A lifetime of 86400 s is expected to be refused, so the service limits how far exp may lie
    // ahead of now.
    QJsonObject longLived = parameters;
    longLived["exp"] = now() + 86400;
    QJsonObject otherPrompt = parameters;
    otherPrompt["prompt"] = "something else";
    const std::string attestation = attestationToken().toStdString();
    // Pairs each bearer token with a valid attestation, so in rows built with it only the token
    // varies.
    const auto bearer = [&](const QByteArray &t) { return httplib::Headers{{"Authorization", "Bearer " + t.toStdString()}, {"X-Firebase-AppCheck", attestation}}; };
    // The forged attestation has a current window but a random key, so only its signature is
    // wrong; the expired one below uses the real attestation key but expired 600 s ago.
    const QByteArray forgedAttestation = Hs256Token::sign(QJsonObject{{"iat", now()}, {"exp", now() + 60}}, DeploymentSettings::randomKey());
    const QByteArray expiredAttestation = Hs256Token::sign(QJsonObject{{"iat", now() - 900}, {"exp", now() - 600}}, settings.attestationKey);

    // The "two parts only" row cuts the token at its last '.', removing the signature segment
    // entirely.
    const std::vector<Case> cases{
        {"valid", bearer(token), 200},
        {"no Authorization", {{"X-Firebase-AppCheck", attestation}}, 401},
        {"not a bearer token", {{"Authorization", "Basic " + token.toStdString()}, {"X-Firebase-AppCheck", attestation}}, 401},
        {"signed with another key", bearer(Hs256Token::sign(parameters, DeploymentSettings::randomKey())), 401},
        {"signed with the enhancement key", bearer(Hs256Token::sign(parameters, settings.enhancementKey)), 401},
        {"signature altered", bearer(flipLastSignatureCharacter(token)), 401},
        {"two parts only", bearer(token.left(token.lastIndexOf('.'))), 401},
        {"expired", bearer(Hs256Token::sign(expired, settings.generationKey)), 401},
        {"not valid yet", bearer(Hs256Token::sign(early, settings.generationKey)), 401},
        {"valid for a day", bearer(Hs256Token::sign(longLived, settings.generationKey)), 401},
        {"token for other parameters", bearer(Hs256Token::sign(otherPrompt, settings.generationKey)), 400},
        {"no attestation", {{"Authorization", "Bearer " + token.toStdString()}}, 401},
        {"forged attestation", {{"Authorization", "Bearer " + token.toStdString()}, {"X-Firebase-AppCheck", forgedAttestation.toStdString()}}, 401},
        {"expired attestation", {{"Authorization", "Bearer " + token.toStdString()}, {"X-Firebase-AppCheck", expiredAttestation.toStdString()}}, 401},
    };
    // The data part is pretty-printed from the very parameters the tokens sign, so the valid row
    // also passes the parameter comparison.
    expectStatuses(*client, "/txt2img", cases, {field("data", pretty(parameters))});
}

// Claims from enhancementClaims pass only when signed with the enhancement key and carrying the
// configured jti; the generation key, a missing jti or any other jti each give 401.
TEST_F(ServiceFixture, EnhancementTokensNeedTheEnhancementKeyAndJti)
{
    QJsonObject withoutJti = enhancementClaims();
    withoutJti.remove("jti");
    QJsonObject otherJti = enhancementClaims();
    // Any value other than the configured jti.
    otherJti["jti"] = "XXXXXXXXX";
    const std::string attestation = attestationToken().toStdString();
    const auto bearer = [&](const QJsonObject &claims, const QByteArray &key) {
        return httplib::Headers{{"Authorization", "Bearer " + Hs256Token::sign(claims, key).toStdString()}, {"X-Firebase-AppCheck", attestation}};
    };
    const std::vector<Case> cases{
        {"valid", bearer(enhancementClaims(), settings.enhancementKey), 200},
        {"generation key", bearer(enhancementClaims(), settings.generationKey), 401},
        {"no jti", bearer(withoutJti, settings.enhancementKey), 401},
        {"other jti", bearer(otherJti, settings.enhancementKey), 401},
    };
    // A plain filled picture is enough, since the rows differ only in their headers.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    expectStatuses(*client, "/restore_face", cases, {jpeg("image", "test.jpeg", picture)});
}

TEST_F(ServiceFixture, DataPartIsComparedWithTheTokenByValue)
{
    // The token carries compact JSON and the body pretty-printed JSON with another key order
    // and integral numbers written as decimals: the same values, so accepted.
    const QJsonObject parameters = generationParameters();
    // Builds the body by hand: keys in reverse order, one per line with four-space indentation.
    QByteArray reordered = "{\n";
    const QStringList keys = parameters.keys();
    for (auto it = keys.crbegin(); it != keys.crend(); ++it) {
        const QJsonValue value = parameters.value(*it);
        // Serialising a one-key object and stripping its braces gives the exact compact text of
        // that pair, escaping included.
        QByteArray text = QJsonDocument(QJsonObject{{*it, value}}).toJson(QJsonDocument::Compact);
        text = text.mid(1, text.size() - 2); // "key":value
        // Integral doubles gain ".0", e.g. 20 is written 20.0, which a text comparison would
        // reject but a value comparison accepts.
        if (value.isDouble() && value.toDouble() == std::floor(value.toDouble()))
            text += ".0";
        // The last key is recognised by std::next(it) reaching crend and gets no trailing comma,
        // so the body stays valid JSON.
        reordered += "    " + text + (std::next(it) == keys.crend() ? "\n" : ",\n");
    }
    reordered += "}";
    const QByteArray token = Hs256Token::sign(parameters, settings.generationKey);
    const auto result = client->Post("/txt2img", headers(token), httplib::MultipartFormDataItems{field("data", reordered)});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;

    // A key the token does not carry makes the data part differ, so it must be refused with 400
    // and the answer must name that key.
    QJsonObject extra = parameters;
    extra["strength"] = 0.5;
    const auto tampered = client->Post("/txt2img", headers(token), httplib::MultipartFormDataItems{field("data", pretty(extra))});
    ASSERT_TRUE(tampered);
    EXPECT_EQ(tampered->status, 400);
    EXPECT_NE(tampered->body.find("strength"), std::string::npos) << tampered->body;
}
