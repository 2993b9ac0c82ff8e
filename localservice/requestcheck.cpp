/*
 * Checks what a generation or enhancement request brings before any work starts: the bearer and
 * attestation tokens, the multipart parts a route takes, the JSON parameters and the upscale
 * factor. Each public check returns nothing on success, or a Failure with its HTTP status (401 for
 * tokens, 400 for bad input) and a one-line reason. Callers stop at the first Failure. Both token
 * checks go through checkToken. generation needs the claims that bearer wrote out, since the data
 * part must equal them.
 */
#include "requestcheck.h"

#include "hs256token.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>

namespace RequestCheck {
namespace {
Failure unauthorised(const QString &reason) { return {401, reason}; }
Failure badRequest(const QString &reason) { return {400, reason}; }

// Verifies the signature, then the time window with ClockSkew seconds of slack, then the span from
// "iat" to "exp". Each reason is prefixed with what, for example "bearer token: ...". With iat
// 1000 and exp 1400 the lifetime is 400, which is over MaxLifetime of 300, so the token is refused
// even while it is current. payload is written only after every check passes.
std::optional<Failure> checkToken(const QByteArray &token, const QByteArray &key, double now,
                                  const QString &what, double maxLifetime, QJsonObject *payload)
{
    QString reason;
    const auto verified = Hs256Token::verify(token, key, &reason);
    if (!verified)
        return unauthorised(what + QStringLiteral(": ") + reason);
    if (!Hs256Token::withinWindow(verified->payload, now, ClockSkew, &reason))
        return unauthorised(what + QStringLiteral(": ") + reason);
    const double lifetime = verified->payload.value("exp").toDouble() - verified->payload.value("iat").toDouble();
    if (lifetime > maxLifetime)
        return unauthorised(what + QStringLiteral(": token is valid for too long"));
    if (payload)
        *payload = verified->payload;
    return std::nullopt;
}

// True only for a finite JSON number with no fractional part: 3.0 passes, while 2.5, infinity and
// strings do not.
bool isWhole(const QJsonValue &value)
{
    return value.isDouble() && std::isfinite(value.toDouble()) && std::floor(value.toDouble()) == value.toDouble();
}

// The first key whose value differs between the two objects.
QString firstDifference(const QJsonObject &a, const QJsonObject &b)
{
    // The first loop finds keys of a whose value differs in b; a key missing from b reads as
    // undefined there, so it counts. The second loop finds keys only b has. An empty result means
    // the objects are equal.
    for (auto it = a.begin(); it != a.end(); ++it)
        if (b.value(it.key()) != it.value())
            return it.key();
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()))
            return it.key();
    return {};
}

// One numeric field's range: low and high are inclusive, and whole also demands no fractional
// part.
struct NumberRule {
    const char *key;
    double low;
    double high;
    bool whole;
};
} // namespace

std::optional<Failure> bearer(const std::optional<QByteArray> &authorization, const QByteArray &key,
                              const std::optional<QString> &jti, double now, QJsonObject *payload)
{
    if (!authorization)
        return unauthorised(QStringLiteral("missing Authorization header"));
    // The scheme is compared in any case together with its one space. The token is what follows
    // the first seven bytes, trimmed, so "Bearer abc " yields "abc".
    const QByteArray scheme = authorization->left(7);
    if (scheme.toLower() != "bearer ")
        return unauthorised(QStringLiteral("Authorization is not a bearer token"));
    QJsonObject claims;
    if (auto failure = checkToken(authorization->mid(7).trimmed(), key, now, QStringLiteral("bearer token"),
                                  MaxLifetime, &claims))
        return failure;
    // jti is passed only when the route demands one; a missing claim is then refused as well.
    if (jti && claims.value("jti") != QJsonValue(*jti))
        return unauthorised(QStringLiteral("bearer token: \"jti\" is missing or wrong"));
    if (payload)
        *payload = claims;
    return std::nullopt;
}

std::optional<Failure> attestation(const std::optional<QByteArray> &token, const QByteArray &key, double now)
{
    // An empty header counts as missing. Attestation tokens may live up to a day, and their claims
    // are not handed back.
    if (!token || token->isEmpty())
        return unauthorised(QStringLiteral("missing X-Firebase-AppCheck attestation"));
    return checkToken(token->trimmed(), key, now, QStringLiteral("attestation"), MaxAttestationLifetime, nullptr);
}

std::optional<Failure> takeParts(const std::vector<Part> &parts, std::span<const PartRule> rules,
                                 QHash<QByteArray, Part> *found)
{
    // Each rule scans every part, and a second part of the same name is refused. Parts that no
    // rule names are not looked at. A plain-field rule's null fileName and contentType compare as
    // empty, so a plain field must carry neither.
    for (const PartRule &rule : rules) {
        const Part *match = nullptr;
        for (const Part &part : parts) {
            if (part.name != rule.name)
                continue;
            if (match)
                return badRequest(QStringLiteral("part \"%1\" is sent more than once").arg(QLatin1String(rule.name)));
            match = &part;
        }
        if (!match)
            return badRequest(QStringLiteral("missing part \"%1\"").arg(QLatin1String(rule.name)));
        const QByteArray fileName = rule.fileName ? QByteArray(rule.fileName) : QByteArray();
        const QByteArray contentType = rule.contentType ? QByteArray(rule.contentType) : QByteArray();
        if (match->fileName != fileName || match->contentType != contentType)
            return badRequest(rule.fileName ? QStringLiteral("part \"%1\" must be file \"%2\" of type %3")
                                                  .arg(QLatin1String(rule.name), QLatin1String(rule.fileName),
                                                       QLatin1String(rule.contentType))
                                            : QStringLiteral("part \"%1\" must be a plain field").arg(QLatin1String(rule.name)));
        found->insert(match->name, *match);
    }
    return std::nullopt;
}

std::optional<Failure> generation(const QByteArray &data, const QJsonObject &payload, bool imageToImage,
                                  GenerationParameters *parameters)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (!document.isObject())
        return badRequest(QStringLiteral("part \"data\" is not a JSON object"));
    const QJsonObject object = document.object();
    // The parameters must be exactly the signed claims, iat and exp included, so the token binds
    // every value used below.
    if (object != payload)
        return badRequest(QStringLiteral("part \"data\" differs from the token payload in \"%1\"")
                              .arg(firstDifference(object, payload)));

    for (const char *key : {"prompt", "negative_prompt", "scheduler", "model_name"}) {
        const QJsonValue value = object.value(QLatin1String(key));
        // Texts must be JSON strings of at most MaxPromptLength UTF-16 units; an empty string
        // passes.
        if (!value.isString() || value.toString().size() > MaxPromptLength)
            return badRequest(QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
    }
    for (const char *key : {"upscale", "hide_nsfw"})
        if (!object.value(QLatin1String(key)).isBool())
            return badRequest(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
    static const NumberRule numbers[] = {
        {"scale", 0, 50, false},
        {"num_inference_steps", 1, 150, true},
        {"seed", -9007199254740992.0, 9007199254740992.0, true}, // integers a JSON number holds exactly
        {"width", 1, MaxGeneratedSide, false},
        {"height", 1, MaxGeneratedSide, false},
        {"iat", 0, 1e11, false},
        {"exp", 0, 1e11, false},
    };
    static const NumberRule strength{"strength", 0, 1, false}; // image-to-image, may be absent
    std::vector<NumberRule> rules(std::begin(numbers), std::end(numbers));
    // strength is checked only for image-to-image, and only when present; when absent it falls
    // back to 0.5 below.
    if (imageToImage && object.contains(QLatin1String(strength.key)))
        rules.push_back(strength);
    for (const NumberRule &rule : rules) {
        const QJsonValue value = object.value(QLatin1String(rule.key));
        const double number = value.toDouble();
        if (!value.isDouble() || !std::isfinite(number) || (rule.whole && !isWhole(value)) ||
            number < rule.low || number > rule.high)
            return badRequest(QStringLiteral("\"%1\" must be a %2 from %3 to %4")
                                  .arg(QLatin1String(rule.key), rule.whole ? QStringLiteral("whole number")
                                                                           : QStringLiteral("number"))
                                  .arg(rule.low, 0, 'g', 17)
                                  .arg(rule.high, 0, 'g', 17));
    }
    const QString modelName = object.value("model_name").toString();
    // The empty name passes along with the three listed names; any other name is refused.
    if (modelName != QLatin1String("") && modelName != QLatin1String("midjourney") &&
        modelName != QLatin1String("anythingv3") && modelName != QLatin1String("3dArt"))
        return badRequest(QStringLiteral("\"model_name\" is not a known model"));

    GenerationParameters out;
    out.width = object.value("width").toDouble();
    out.height = object.value("height").toDouble();
    out.picture.prompt = object.value("prompt").toString();
    out.picture.negativePrompt = object.value("negative_prompt").toString();
    out.picture.modelName = modelName;
    // The fractional sizes are kept in out.width and out.height, while the picture rounds them to
    // whole pixels of at least 1, so 511.6 becomes 512.
    out.picture.width = std::max(1, int(std::lround(out.width)));
    out.picture.height = std::max(1, int(std::lround(out.height)));
    // The cast is exact because seed was checked to be whole and within the range above.
    out.picture.seed = qint64(object.value("seed").toDouble());
    out.picture.steps = object.value("num_inference_steps").toInt();
    out.picture.scale = object.value("scale").toDouble();
    out.hideNsfw = object.value("hide_nsfw").toBool();
    out.strength = object.value("strength").toDouble(0.5);
    out.scheduler = object.value("scheduler").toString();
    *parameters = out;
    return std::nullopt;
}

std::optional<Failure> outscale(const QByteArray &text, int *factor)
{
    bool ok = false;
    // Blanks around the number are trimmed: " 3 " gives 3, while "2.0", "0" and "5" are refused.
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 1 || value > 4)
        return badRequest(QStringLiteral("\"outscale\" must be a whole number from 1 to 4"));
    *factor = value;
    return std::nullopt;
}
} // namespace RequestCheck
