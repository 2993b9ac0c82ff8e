#pragma once

#include "picturegenerator.h"
#include "progressboard.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// Why a request is refused: an HTTP status and a one-line reason.
struct Failure {
    int status;
    QString reason;
};

// One part of a multipart/form-data body.
struct Part {
    QByteArray name;
    QByteArray content;
    QByteArray fileName;    // empty for a plain field
    QByteArray contentType; // empty when the part names none
};

// A POST request as the resources see it, apart from the HTTP library.
struct IncomingRequest {
    std::optional<QByteArray> authorization; // the Authorization header
    std::optional<QByteArray> attestation;   // the X-Firebase-AppCheck header
    std::vector<Part> parts;
    std::function<bool()> stillWanted; // whether the client still waits for the answer; empty: yes
    std::shared_ptr<ProgressBoard::Entry> progress; // when the request named itself
};

// A part a route takes: a plain field when fileName is null, otherwise a file part with exactly
// this file name and content type.
struct PartRule {
    const char *name;
    const char *fileName = nullptr;
    const char *contentType = nullptr;
};

// A checked text-to-image or image-to-image parameter set.
struct GenerationParameters {
    PictureRequest picture;
    double width = 0;
    double height = 0;
    bool hideNsfw = true;
    double strength = 0.5; // image-to-image: how far the picture moves from its input
    QString scheduler;
};

// The checks of incoming requests: each returns nothing when the input passes, or why not.
namespace RequestCheck {
constexpr double ClockSkew = 10;     // seconds allowed between our clock and the client's
constexpr double MaxLifetime = 300;  // a bearer token may not be valid for longer than this
constexpr double MaxAttestationLifetime = 24 * 3600; // attestation tokens are cached by the app
constexpr int MaxGeneratedSide = 2048;
constexpr int MaxPromptLength = 10000;

// "Bearer <token>" signed with key, within its time window; with jti, the token's "jti" must
// equal it. On success payload is the token's claim set.
std::optional<Failure> bearer(const std::optional<QByteArray> &authorization, const QByteArray &key,
                              const std::optional<QString> &jti, double now, QJsonObject *payload);

// The attestation token: an HS256 token signed with the attestation key, within its window.
std::optional<Failure> attestation(const std::optional<QByteArray> &token, const QByteArray &key, double now);

// Every rule's part present once with its file name and content type; found maps names to parts.
std::optional<Failure> takeParts(const std::vector<Part> &parts, std::span<const PartRule> rules,
                                 QHash<QByteArray, Part> *found);

// The "data" part: a JSON object equal by value to the token payload, whose parameters have
// the right types and ranges.
std::optional<Failure> generation(const QByteArray &data, const QJsonObject &payload, bool imageToImage,
                                  GenerationParameters *parameters);

// The "outscale" part: a whole number 1...4 as text.
std::optional<Failure> outscale(const QByteArray &text, int *factor);
} // namespace RequestCheck
