#pragma once

#include "answer.h"
#include "backendsettings.h"
#include "requestcheck.h"

#include <QImage>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

// Forwards checked picture requests to a self-hosted engine with the sdapi/v1 web API and
// turns its answers into the service's: a JPEG picture, or 502/504 with a one-line reason.
// The engine sees only the picture, the prompt and the settings, never the app's keys or
// tokens. Safe to call from several threads.
class Backend
{
public:
    explicit Backend(BackendSettings settings);

    const BackendSettings &settings() const { return m_settings; }

    // Whether the client still waits for the answer. Asked while the engine works: a call whose
    // client has gone is abandoned at once (503), which frees its turn.
    using StillWanted = std::function<bool()>;

    Answer textToImage(const GenerationParameters &parameters, const StillWanted &wanted) const;
    // input is the received JPEG, sent on as it is.
    Answer imageToImage(const GenerationParameters &parameters, const QByteArray &input, const StillWanted &wanted) const;
    // Without an upscaling route on the engine (404 or 405), these two fall back to the
    // service's own processing of picture.
    Answer upscale(const QByteArray &jpeg, const QImage &picture, int factor, const StillWanted &wanted) const;
    Answer restoreFace(const QByteArray &jpeg, const QImage &picture, const StillWanted &wanted) const;
    // Inpaints the region that is dark in mask; every pixel outside it stays the picture's.
    Answer removeObject(const QByteArray &jpeg, const QImage &picture, const QImage &mask,
                        const StillWanted &wanted) const;

    // Ends calls in progress (answered 503) and refuses new ones.
    void stop();

    // The engine's report on the picture it is making (/sdapi/v1/progress): the fraction done,
    // the seconds it expects to need still (negative: unknown), the sampling step and the picture
    // so far (null when it sends none or one that is not a small PNG or JPEG). Nothing when the
    // engine does not answer within a second, answers something else, or more than one call of
    // this service is with it (its report could be another's), or another thread is asking.
    struct Progress {
        double fraction = 0;
        double etaSeconds = -1;
        int step = 0;
        int steps = 0;
        QImage preview;
    };
    std::optional<Progress> progress() const;

    // Failed engine calls so far, by cause; calls ended by stop() count as none.
    struct Errors {
        int unreachable = 0; // no connection, or it broke
        int timeout = 0;
        int answer = 0;      // an error status, or no usable picture in the answer
    };
    Errors errors() const;
    // Whether a connection to the engine opens within timeoutMs.
    bool reachable(long timeoutMs) const;

private:
    struct Reply {
        int status = 0; // the engine's HTTP status; 0 when none arrived
        QByteArray body;
        std::optional<Answer> failure; // set when no usable picture came
        QImage picture;
    };
    Reply call(const char *route, const QJsonObject &request, const char *pictureField, const StillWanted &wanted) const;
    Answer extras(const QJsonObject &request, const QImage &picture, QImage (*fallback)(const QImage &, int),
                  int factor, const StillWanted &wanted) const;

    // Asks the engine to stop the picture it is making, when the abandoned call was the only one
    // of this service with it.
    void interrupt() const;

    const BackendSettings m_settings;
    std::atomic<bool> m_stopped = false;
    mutable std::atomic<int> m_inFlight = 0; // calls with the engine
    mutable std::mutex m_asking;             // one progress question at a time
    mutable std::atomic<int> m_unreachable = 0, m_timeouts = 0, m_badAnswers = 0;
    mutable std::once_flag m_fallbackNoted;
};
