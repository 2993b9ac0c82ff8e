#pragma once

#include "answer.h"
#include "backend.h"
#include "deploymentsettings.h"
#include "picturequeue.h"
#include "progressboard.h"
#include "requestcheck.h"

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// The service's resources: each checks its request (token, attestation, parts, parameters),
// then waits for its turn in the one picture queue and produces its picture, here or, with a
// backend, on the image engine. Independent of the HTTP library and safe to call from any thread.
class Resources
{
public:
    // clock gives the time in seconds since 1970. With a backend its queue limits apply.
    Resources(const DeploymentSettings &settings, std::function<double()> clock, QueueLimits queue = {},
              std::unique_ptr<Backend> backend = {});
    ~Resources();

    Answer textToImage(const IncomingRequest &request) const;
    Answer imageToImage(const IncomingRequest &request) const;
    Answer enhanceImage(const IncomingRequest &request) const;
    Answer restoreFace(const IncomingRequest &request) const;
    Answer removeObject(const IncomingRequest &request) const;

    // Which key signs a route's bearer token: text-to-image and image-to-image are generations.
    enum class Kind { Generation, Enhancement };
    // The bearer token and attestation alone, as soon as a request's head is in.
    std::optional<Failure> authorise(Kind kind, const std::optional<QByteArray> &authorization,
                                     const std::optional<QByteArray> &attestation) const;

    // The seconds since 1970 the checks use.
    double now() const { return m_clock(); }

    // Ends waits and backend calls; later picture requests are answered 503.
    void stop();

    QueueLimits queueLimits() const { return m_queue.limits(); }
    PictureQueue::Load queueLoad() const { return m_queue.load(); }
    // The image engine pictures are forwarded to; none when they are made here.
    const Backend *backend() const { return m_backend.get(); }

    // The requests that named themselves.
    ProgressBoard &progressBoard() const { return m_progress; }
    // The progress answer for a request id (ProgressBoard::Entry::report), asking the image
    // engine when the request is with it; {"state": "unknown"} when no such request is served.
    QJsonObject progress(const QByteArray &id) const;
    // A pause after each stage of a picture made here (for demonstrations and tests).
    void setStagePause(std::chrono::milliseconds pause) { m_stagePause = pause; }

private:
    std::optional<Failure> authorise(const IncomingRequest &request, Kind kind, QJsonObject *payload) const;
    // Runs make in the request's turn, or answers why there is none. make is given whether the
    // request is still wanted: its client is connected and it was not cancelled.
    Answer inTurn(const IncomingRequest &request, const std::function<Answer(const Backend::StillWanted &)> &make) const;
    // A picture made here, reporting its stages; a null picture when it is no longer wanted.
    QImage drawn(const PictureRequest &picture, const IncomingRequest &request,
                 const Backend::StillWanted &wanted) const;

    DeploymentSettings m_settings;
    std::function<double()> m_clock;
    std::unique_ptr<Backend> m_backend;
    mutable PictureQueue m_queue;
    mutable ProgressBoard m_progress;
    std::atomic<std::chrono::milliseconds> m_stagePause{};
};
