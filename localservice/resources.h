#pragma once

#include "deploymentsettings.h"
#include "requestcheck.h"

#include <QByteArray>
#include <functional>

// What the service answers: a status, a content type and the body.
struct Answer {
    int status = 200;
    QByteArray contentType;
    QByteArray body;

    static Answer picture(const QByteArray &jpeg) { return {200, "image/jpeg", jpeg}; }
    static Answer text(int status, const QString &line) { return {status, "text/plain; charset=utf-8", line.toUtf8() + '\n'}; }
    static Answer refused(const Failure &failure) { return text(failure.status, failure.reason); }
};

// The service's resources: each checks its request (token, attestation, parts, parameters)
// and produces its picture. Independent of the HTTP library and safe to call from any thread.
class Resources
{
public:
    // clock gives the time in seconds since 1970.
    Resources(const DeploymentSettings &settings, std::function<double()> clock);

    Answer textToImage(const IncomingRequest &request) const;
    Answer imageToImage(const IncomingRequest &request) const;
    Answer enhanceImage(const IncomingRequest &request) const;
    Answer restoreFace(const IncomingRequest &request) const;
    Answer removeObject(const IncomingRequest &request) const;

    // The seconds since 1970 the checks use.
    double now() const { return m_clock(); }

private:
    enum class Kind { Generation, Enhancement };
    std::optional<Failure> authorise(const IncomingRequest &request, Kind kind, QJsonObject *payload) const;

    DeploymentSettings m_settings;
    std::function<double()> m_clock;
};
