/*
 * Serves five picture routes: text-to-image, image-to-image, upscaling, face restoring and object
 * removal. Each route checks its request in a fixed order: tokens, then multipart parts, then
 * parameters or decoded images, then the content filter for generation. The first failure is
 * answered with its status, so a refused request never takes a queue place. Accepted work waits
 * its turn through inTurn, then runs on the Backend when there is one, and is otherwise drawn or
 * processed locally. A request that named itself reports its queue position, stages and previews
 * to its ProgressBoard entry, which progress() reads back.
 */
#include "resources.h"

#include "backend.h"
#include "contentfilter.h"
#include "imageops.h"
#include "jpegcodec.h"

#include <thread>

namespace {
// File parts must carry exactly these file names with the JPEG type; plain fields carry neither.
constexpr PartRule TextToImageParts[] = {{"data"}};
constexpr PartRule ImageToImageParts[] = {{"image", "test.jpeg", "image/jpeg"}, {"data"}};
constexpr PartRule EnhanceParts[] = {{"image", "test.jpeg", "image/jpeg"}, {"outscale"}};
constexpr PartRule RestoreParts[] = {{"image", "test.jpeg", "image/jpeg"}};
constexpr PartRule RemoveParts[] = {{"image", "image.jpeg", "image/jpeg"}, {"mask", "mask.jpeg", "image/jpeg"}};

// The largest side an upscaled picture may have.
constexpr int MaxUpscaledSide = 4096;

// A decode flagged as too large answers 413, and any other decode failure 400, with the part's
// name before the decoder's reason.
std::optional<Failure> decodePart(const QHash<QByteArray, Part> &parts, const char *name, QImage *image)
{
    const JpegCodec::Decoded decoded = JpegCodec::decode(parts.value(name).content);
    if (decoded.image.isNull())
        return Failure{decoded.tooLarge ? 413 : 400,
                       QStringLiteral("part \"%1\" %2").arg(QLatin1String(name), decoded.reason)};
    *image = decoded.image;
    return std::nullopt;
}

Answer refused(const Failure &failure)
{
    return Answer::text(failure.status, failure.reason);
}

std::optional<Answer> withheld(const GenerationParameters &parameters)
{
    // Applies only when the client asked for hiding, and the filter sees only the positive prompt.
    if (parameters.hideNsfw && ContentFilter::blocks(parameters.picture.prompt))
        return Answer::text(403, QStringLiteral("the prompt asks for content this service withholds"));
    return std::nullopt;
}

// How long a client turned away from a full queue is asked to wait.
constexpr int RetryAfterSeconds = 5;
// How often a paused drawing asks whether it is still wanted.
constexpr auto PausePoll = std::chrono::milliseconds(50);
// The engine is asked for its progress at most this often, however many ask here.
constexpr auto EngineAskInterval = std::chrono::milliseconds(250);

Answer cancelledAnswer()
{
    return Answer::text(503, QStringLiteral("the request was cancelled"));
}
} // namespace

// With a backend, the backend's own queue limits replace the queue argument.
Resources::Resources(const DeploymentSettings &settings, std::function<double()> clock, QueueLimits queue,
                     std::unique_ptr<Backend> backend)
    : m_settings(settings), m_clock(std::move(clock)), m_backend(std::move(backend)),
      m_queue(m_backend ? m_backend->settings().queue : queue)
{
}

Resources::~Resources() = default;

void Resources::stop()
{
    // The queue is stopped before the backend.
    m_queue.stop();
    if (m_backend)
        m_backend->stop();
}

Answer Resources::inTurn(const IncomingRequest &request,
                         const std::function<Answer(const Backend::StillWanted &)> &make) const
{
    const std::shared_ptr<ProgressBoard::Entry> &progress = request.progress;
    // Wanted while the client still waits (an empty stillWanted counts as waiting) and nobody
    // cancelled through the progress board. It captures by reference, which holds because make
    // runs before inTurn returns.
    const Backend::StillWanted wanted = [&] {
        return (!request.stillWanted || request.stillWanted()) && !(progress && progress->cancelled());
    };
    std::function<void(int)> waiting;
    if (progress)
        waiting = [&progress](int ahead) { progress->waiting(ahead); };
    std::optional<PictureQueue::Turn> turn;
    // Turn marks the entry begun, telling it whether a backend does the work, then runs make. Full
    // asks the client to retry after RetryAfterSeconds. Gone answers 503 at once, and Stopped
    // reaches the same status by leaving the switch.
    switch (m_queue.enter(wanted, &turn, waiting)) {
    case PictureQueue::Outcome::Turn:
        if (progress)
            progress->begin(m_backend != nullptr);
        return make(wanted);
    case PictureQueue::Outcome::Full: {
        Answer busy = Answer::text(503, QStringLiteral("%1 pictures are waiting already; try again shortly")
                                            .arg(m_queue.limits().waiting));
        busy.retryAfter = RetryAfterSeconds;
        return busy;
    }
    case PictureQueue::Outcome::Gone:
        return Answer::text(503, QStringLiteral("the client left before its turn"));
    case PictureQueue::Outcome::Stopped:
        break;
    }
    return Answer::text(503, QStringLiteral("the service is stopping"));
}

QImage Resources::drawn(const PictureRequest &picture, const IncomingRequest &request,
                        const Backend::StillWanted &wanted) const
{
    const std::chrono::milliseconds pause = m_stagePause;
    // Sleeps out the pause in PausePoll steps and stops early once the request is unwanted; a 120
    // ms pause sleeps 50, 50 and 20 ms.
    const auto paused = [&] {
        for (auto waited = std::chrono::milliseconds(0); waited < pause && wanted(); waited += PausePoll)
            std::this_thread::sleep_for(std::min(PausePoll, pause - waited));
    };
    // The callback's result tells generation whether to go on; callers treat a null picture as
    // cancelled.
    return generatePicture(picture, [&](int stage, const QImage &soFar) {
        paused(); // before the report: the pause belongs to the stage, and the time left follows it
        if (request.progress)
            request.progress->running(stage, PictureStages, soFar);
        if (stage == PictureStages)
            paused(); // the finished picture stays on show for a pause before the answer
        return wanted();
    });
}

QJsonObject Resources::progress(const QByteArray &id) const
{
    const std::shared_ptr<ProgressBoard::Entry> entry = m_progress.find(id);
    // An id the board does not know answers only the state "unknown".
    if (!entry)
        return {{"state", "unknown"}};
    // The engine is asked only for an entry it is working on, and at most once per
    // EngineAskInterval for that entry, so many clients polling one id cost few engine queries.
    if (m_backend && entry->isAtEngine() && entry->engineReportOlderThan(EngineAskInterval)) {
        if (const std::optional<Backend::Progress> engine = m_backend->progress())
            entry->engineReport(engine->fraction, engine->etaSeconds, engine->step, engine->steps, engine->preview);
    }
    return entry->report();
}

std::optional<Failure> Resources::authorise(const IncomingRequest &request, Kind kind, QJsonObject *payload) const
{
    const double time = now();
    // Generation tokens are checked with the generation key and no jti. Enhancement tokens use the
    // enhancement key and must carry the configured jti. The bearer check runs before attestation,
    // both at the same time value.
    const bool generation = kind == Kind::Generation;
    if (auto failure = RequestCheck::bearer(request.authorization,
                                            generation ? m_settings.generationKey : m_settings.enhancementKey,
                                            generation ? std::nullopt : std::optional(m_settings.jti), time, payload))
        return failure;
    return RequestCheck::attestation(request.attestation, m_settings.attestationKey, time);
}

std::optional<Failure> Resources::authorise(Kind kind, const std::optional<QByteArray> &authorization,
                                            const std::optional<QByteArray> &attestation) const
{
    // Checks headers alone, through a request with no parts, stillWanted or progress, and keeps no
    // payload.
    return authorise(IncomingRequest{authorization, attestation, {}, {}}, kind, nullptr);
}

Answer Resources::textToImage(const IncomingRequest &request) const
{
    QJsonObject payload;
    QHash<QByteArray, Part> parts;
    GenerationParameters parameters;
    if (auto failure = authorise(request, Kind::Generation, &payload))
        return refused(*failure);
    if (auto failure = RequestCheck::takeParts(request.parts, TextToImageParts, &parts))
        return refused(*failure);
    // The data part is compared with the claims that authorise wrote into payload.
    if (auto failure = RequestCheck::generation(parts.value("data").content, payload, false, &parameters))
        return refused(*failure);
    if (auto answer = withheld(parameters))
        return *answer;
    return inTurn(request, [&](const Backend::StillWanted &wanted) {
        if (m_backend)
            return m_backend->textToImage(parameters, wanted);
        const QImage picture = drawn(parameters.picture, request, wanted);
        return picture.isNull() ? cancelledAnswer() : Answer::picture(JpegCodec::encode(picture));
    });
}

Answer Resources::imageToImage(const IncomingRequest &request) const
{
    QJsonObject payload;
    QHash<QByteArray, Part> parts;
    GenerationParameters parameters;
    QImage input;
    if (auto failure = authorise(request, Kind::Generation, &payload))
        return refused(*failure);
    if (auto failure = RequestCheck::takeParts(request.parts, ImageToImageParts, &parts))
        return refused(*failure);
    if (auto failure = RequestCheck::generation(parts.value("data").content, payload, true, &parameters))
        return refused(*failure);
    if (auto failure = decodePart(parts, "image", &input))
        return refused(*failure);
    // The decoded input may not exceed MaxGeneratedSide pixels on either side.
    if (input.width() > RequestCheck::MaxGeneratedSide || input.height() > RequestCheck::MaxGeneratedSide)
        return Answer::text(413, QStringLiteral("part \"image\" is larger than %1 pixels on a side")
                                     .arg(RequestCheck::MaxGeneratedSide));
    if (auto answer = withheld(parameters))
        return *answer;
    return inTurn(request, [&](const Backend::StillWanted &wanted) {
        if (m_backend)
            return m_backend->imageToImage(parameters, parts.value("image").content, wanted);
        // The local drawing takes the input's size rather than the requested one, so the two
        // pictures can be blended by strength.
        PictureRequest look = parameters.picture;
        look.width = input.width();
        look.height = input.height();
        const QImage picture = drawn(look, request, wanted);
        return picture.isNull() ? cancelledAnswer()
                                : Answer::picture(JpegCodec::encode(ImageOps::transform(input, picture, parameters.strength)));
    });
}

Answer Resources::enhanceImage(const IncomingRequest &request) const
{
    QHash<QByteArray, Part> parts;
    QImage picture;
    int factor = 0;
    if (auto failure = authorise(request, Kind::Enhancement, nullptr))
        return refused(*failure);
    if (auto failure = RequestCheck::takeParts(request.parts, EnhanceParts, &parts))
        return refused(*failure);
    if (auto failure = RequestCheck::outscale(parts.value("outscale").content, &factor))
        return refused(*failure);
    if (auto failure = decodePart(parts, "image", &picture))
        return refused(*failure);
    // For example, a 1200×800 picture with factor 4 reaches 4800 and is refused, while factor 3
    // reaches 3600 and passes.
    if (std::max(picture.width(), picture.height()) * factor > MaxUpscaledSide)
        return Answer::text(413, QStringLiteral("the upscaled picture would be larger than %1 pixels on a side")
                                     .arg(MaxUpscaledSide));
    return inTurn(request, [&](const Backend::StillWanted &wanted) {
        // The backend receives the original JPEG bytes as well as the decoded picture.
        return m_backend ? m_backend->upscale(parts.value("image").content, picture, factor, wanted)
                         : Answer::picture(JpegCodec::encode(ImageOps::upscale(picture, factor)));
    });
}

Answer Resources::restoreFace(const IncomingRequest &request) const
{
    QHash<QByteArray, Part> parts;
    QImage picture;
    if (auto failure = authorise(request, Kind::Enhancement, nullptr))
        return refused(*failure);
    if (auto failure = RequestCheck::takeParts(request.parts, RestoreParts, &parts))
        return refused(*failure);
    if (auto failure = decodePart(parts, "image", &picture))
        return refused(*failure);
    return inTurn(request, [&](const Backend::StillWanted &wanted) {
        return m_backend ? m_backend->restoreFace(parts.value("image").content, picture, wanted)
                         : Answer::picture(JpegCodec::encode(ImageOps::restore(picture)));
    });
}

Answer Resources::removeObject(const IncomingRequest &request) const
{
    QHash<QByteArray, Part> parts;
    QImage picture, mask;
    if (auto failure = authorise(request, Kind::Enhancement, nullptr))
        return refused(*failure);
    if (auto failure = RequestCheck::takeParts(request.parts, RemoveParts, &parts))
        return refused(*failure);
    if (auto failure = decodePart(parts, "image", &picture))
        return refused(*failure);
    // The mask is decoded after the picture, so a bad picture is reported first.
    if (auto failure = decodePart(parts, "mask", &mask))
        return refused(*failure);
    return inTurn(request, [&](const Backend::StillWanted &wanted) {
        return m_backend ? m_backend->removeObject(parts.value("image").content, picture, mask, wanted)
                         : Answer::picture(JpegCodec::encode(ImageOps::removeRegion(picture, mask)));
    });
}
