/*
 * Forwards generation, upscale, face-restore and object-removal requests to an HTTP image engine
 * through libcurl and turns each reply into a JPEG Answer or a short text failure with status 502,
 * 503 or 504. Every operation builds a JSON body and goes through call(), which drives the
 * transfer on a multi handle checked every 100 ms. A stop, or a client that is no longer wanted,
 * can therefore end the transfer early; an abandoned call that was running alone also asks the
 * engine to interrupt. call() counts failures for errors(), and progress() polls the engine only
 * while exactly one call is in flight. When the engine lacks the extras route, upscale and face
 * restore run locally.
 */
#include "backend.h"

#include "imageops.h"
#include "jpegcodec.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <curl/curl.h>
#include <algorithm>
#include <cstdio>

namespace {
// collect enforces this cap; going over it makes libcurl end with CURLE_WRITE_ERROR, which call()
// reports as an answer over 64 MiB (MaxAnswerBytes >> 20).
constexpr qsizetype MaxAnswerBytes = 64 * 1024 * 1024;
// A longer reason is cut to 157 characters plus "...", which makes exactly 160.
constexpr int MaxReasonLength = 160;
// call() uses the smaller of this and the whole timeout: a 5 s timeout gives a 5000 ms connect
// limit, and 60 s gives 10000.
constexpr long MaxConnectMs = 10000;

// Only "euler_a" is renamed; any other scheduler name is passed through unchanged.
QString samplerName(const QString &scheduler)
{
    return scheduler == QLatin1String("euler_a") ? QStringLiteral("Euler a") : scheduler;
}

QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Encodes to an in-memory buffer; used for the inpainting mask.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The engine's reason for an error, on one short line.
QString shortReason(const QByteArray &body, int status)
{
    // The first 4096 bytes of the body are the fallback reason. The keys are tried in order, and
    // the first non-empty string wins. Any other present, non-null value is written as compact
    // JSON with its key, including an empty string: {"detail":""}.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    QString reason = QString::fromUtf8(body.left(4096));
    for (const char *key : {"detail", "error", "errors", "message"}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isString() && !value.toString().isEmpty()) {
            reason = value.toString();
            break;
        }
        if (!value.isUndefined() && !value.isNull()) {
            reason = QString::fromUtf8(QJsonDocument(QJsonObject{{key, value}}).toJson(QJsonDocument::Compact));
            break;
        }
    }
    // simplified() collapses newlines and runs of spaces, which keeps the reason on one line.
    reason = reason.simplified();
    if (reason.size() > MaxReasonLength)
        reason = reason.left(MaxReasonLength - 3) + QStringLiteral("...");
    // An empty body with status 500 gives "status 500 and no reason".
    return reason.isEmpty() ? QStringLiteral("status %1 and no reason").arg(status) : reason;
}

// A PNG or JPEG picture from Base64 text, possibly as a data: address.
QImage decodePicture(const QJsonValue &value, QString *why, int maxSide = JpegCodec::MaxSide)
{
    // A non-string value gives empty text. For a data: address, everything up to the first comma
    // is dropped; without a comma, indexOf returns -1 and mid(0) keeps the whole text.
    QByteArray text = value.toString().toLatin1();
    if (text.startsWith("data:"))
        text = text.mid(text.indexOf(',') + 1);
    // With this option an invalid character makes decoding fail instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!value.isString() || !decoded || decoded.decoded.isEmpty()) {
        *why = QStringLiteral("is not Base64 text");
        return {};
    }
    QByteArray bytes = *decoded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is sniffed from the bytes, and only PNG and JPEG are accepted.
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg" && format != "jpg") {
        *why = QStringLiteral("is not a PNG or JPEG picture");
        return {};
    }
    // The size comes from the header before anything is decoded, so an oversized or sizeless
    // picture is refused without decoding it.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide) {
        *why = QStringLiteral("is larger than %1 x %1 pixels").arg(maxSide);
        return {};
    }
    // On a decode failure the reason is set, and the converted null image is still null, so
    // callers check isNull.
    QImage picture = reader.read();
    if (picture.isNull())
        *why = QStringLiteral("does not decode");
    return picture.convertToFormat(QImage::Format_RGB32);
}

// The libcurl write callback: returning 0 instead of the byte count tells libcurl to abort the
// transfer.
size_t collect(char *data, size_t size, size_t count, void *target)
{
    auto *body = static_cast<QByteArray *>(target);
    if (body->size() + qsizetype(size * count) > MaxAnswerBytes)
        return 0; // ends the transfer
    body->append(data, qsizetype(size * count));
    return size * count;
}

// What ends an engine call early: the service stopping or the client gone (or cancelled).
struct Watch {
    // Holds references, so it sees a stop set from another thread. ended() also records whether
    // the client said no, and call() uses that to choose the failure text and to decide on an
    // interrupt. An empty wanted counts as still wanted.
    const std::atomic<bool> &stopped;
    const Backend::StillWanted &wanted;
    bool abandoned = false;

    bool ended()
    {
        abandoned = wanted && !wanted();
        return stopped || abandoned;
    }
};

// How often a call in progress looks whether it is still wanted.
constexpr int WatchIntervalMs = 100;

// Performs the transfer, ending it (CURLE_ABORTED_BY_CALLBACK) as soon as the watch says so.
CURLcode performWatched(CURL *curl, Watch &watch)
{
    // The multi interface lets the wait be cut into polls of at most 100 ms, with the watch
    // checked between them; a blocking easy perform could not be ended this way. code starts as
    // aborted, so leaving through ended() returns that value. A finished transfer without a done
    // message becomes CURLE_RECV_ERROR.
    CURLM *multi = curl_multi_init();
    curl_multi_add_handle(multi, curl);
    CURLcode code = CURLE_ABORTED_BY_CALLBACK;
    for (int running = 1; !watch.ended();) {
        curl_multi_perform(multi, &running);
        if (!running) {
            int queued = 0;
            const CURLMsg *message = curl_multi_info_read(multi, &queued);
            code = message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_RECV_ERROR;
            break;
        }
        // Returns on socket activity or after 100 ms, whichever comes first.
        curl_multi_poll(multi, nullptr, 0, WatchIntervalMs, nullptr);
    }
    // The handle is detached, so the caller can still read its status and then clean it up.
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return code;
}

// A short call to the engine (GET without body, else a JSON POST); returns the HTTP status, 0
// when none came within timeoutMs or the answer went over maxBytes.
long quickCall(const BackendSettings &settings, const char *route, const QByteArray *json, long timeoutMs,
               QByteArray *answer)
{
    // Any JSON makes the call a POST through POSTFIELDS. The header list is built every time but
    // attached only for a POST. Any curl failure, including the 64 MiB cap and the timeout, leaves
    // the status at 0.
    const QByteArray url = (settings.url + QLatin1String(route)).toUtf8();
    const QByteArray auth = settings.auth.toUtf8();
    CURL *curl = curl_easy_init();
    curl_slist *headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    if (json) {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(json->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, json->constData());
    }
    // NOSIGNAL keeps libcurl from using signals for its timeouts, which matters because calls run
    // on several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Proxies from the environment are bypassed for every host.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, answer);
    if (!auth.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERPWD, auth.constData());
    }
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return status;
}

// How long the progress and interrupt calls may take.
constexpr long QuickCallMs = 1000;
// The largest picture so far taken from the engine's progress report.
constexpr int MaxPreviewSide = 2048;

// A batch size of 1 and one iteration ask for a single picture, which is the one call() takes. The
// checkpoint override is added only when the settings map the picture's model name; otherwise the
// engine keeps its current model.
QJsonObject generationRequest(const GenerationParameters &parameters, const BackendSettings &settings)
{
    const PictureRequest &picture = parameters.picture;
    QJsonObject request{{"prompt", picture.prompt},
                        {"negative_prompt", picture.negativePrompt},
                        {"steps", picture.steps},
                        {"cfg_scale", picture.scale},
                        {"seed", double(picture.seed)},
                        {"width", picture.width},
                        {"height", picture.height},
                        {"sampler_name", samplerName(parameters.scheduler)},
                        {"batch_size", 1},
                        {"n_iter", 1}};
    const auto checkpoint = settings.models.constFind(picture.modelName);
    if (checkpoint != settings.models.constEnd())
        request.insert("override_settings", QJsonObject{{"sd_model_checkpoint", *checkpoint}});
    return request;
}

// Every picture from the engine is re-encoded here, so successful answers are always JPEG.
Answer jpegOf(const QImage &picture)
{
    return Answer::picture(JpegCodec::encode(picture));
}
} // namespace

Backend::Backend(BackendSettings settings)
    : m_settings(std::move(settings))
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

void Backend::stop()
{
    // Calls in flight end at their next watch check, within about 100 ms, and later calls answer
    // 503 at once.
    m_stopped = true;
}

Backend::Reply Backend::call(const char *route, const QJsonObject &request, const char *pictureField,
                             const StillWanted &wanted) const
{
    Reply reply;
    if (m_stopped) {
        reply.failure = Answer::text(503, QStringLiteral("the service is stopping"));
        return reply;
    }
    const QByteArray url = (m_settings.url + QLatin1String(route)).toUtf8();
    const QByteArray body = QJsonDocument(request).toJson(QJsonDocument::Compact);
    const QByteArray auth = m_settings.auth.toUtf8();
    CURL *curl = curl_easy_init();
    curl_slist *headers = curl_slist_append(nullptr, "Content-Type: application/json");
    // An empty Expect header keeps libcurl from waiting for a 100-continue before sending the
    // body.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*"); // the engine is reached directly
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_settings.timeoutSeconds) * 1000);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(MaxConnectMs, long(m_settings.timeoutSeconds) * 1000));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    if (!auth.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERPWD, auth.constData());
    }
    Watch watch{m_stopped, wanted};
    // The post-increment yields the number of other calls in flight when this one started. Only an
    // abandoned call that was alone then asks the engine to interrupt; a stop never does.
    const int alongside = m_inFlight++;
    const CURLcode code = performWatched(curl, watch);
    --m_inFlight;
    if (code == CURLE_ABORTED_BY_CALLBACK && watch.abandoned && alongside == 0)
        interrupt();
    long status = 0;
    // Read even after a failure; the status stays 0 when no response came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    reply.status = int(status);

    const QString engine = QStringLiteral("the image engine");
    // Each outcome maps to one answer. An abort gives 503, a timeout gives 504, and an oversized
    // answer, a curl failure or a non-200 status each give 502. Only a 200 reaches decoding.
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        reply.failure = Answer::text(503, watch.abandoned ? QStringLiteral("the client left before the answer")
                                                          : QStringLiteral("the service is stopping"));
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        ++m_timeouts;
        reply.failure = Answer::text(504, QStringLiteral("%1 did not answer within %2 s").arg(engine).arg(m_settings.timeoutSeconds));
    } else if (code == CURLE_WRITE_ERROR) {
        ++m_badAnswers;
        reply.failure = Answer::text(502, QStringLiteral("%1 sent an answer over %2 MiB").arg(engine).arg(MaxAnswerBytes >> 20));
    } else if (code != CURLE_OK) {
        ++m_unreachable;
        reply.failure = Answer::text(502, QStringLiteral("%1 cannot be reached: %2").arg(engine, QLatin1String(curl_easy_strerror(code))));
    } else if (status != 200) {
        // call() still returns the 404 or 405 status, and extras uses it to fall back to local
        // work.
        if (status != 404 && status != 405) // a missing optional route is not the engine's fault
            ++m_badAnswers;
        reply.failure = Answer::text(502, QStringLiteral("%1 answered: %2").arg(engine, shortReason(reply.body, int(status))));
    } else {
        const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
        const QJsonValue images = answer.value(QLatin1String(pictureField));
        // Generation answers carry an array, and only its first element is used; the extras route
        // carries a single string.
        const QJsonValue first = images.isArray() ? images.toArray().first() : images;
        QString why;
        if (first.isUndefined() || first.isNull())
            why = QStringLiteral("has no picture");
        else
            reply.picture = decodePicture(first, &why);
        // A missing or undecodable picture counts as a bad answer even with status 200.
        if (reply.picture.isNull()) {
            ++m_badAnswers;
            reply.failure = Answer::text(502, QStringLiteral("the answer of %1 %2").arg(engine, why));
        }
    }
    return reply;
}

void Backend::interrupt() const
{
    // The result is ignored, and the call is limited to 1 s.
    const QByteArray none = "{}";
    QByteArray answer;
    quickCall(m_settings, "/sdapi/v1/interrupt", &none, QuickCallMs, &answer);
}

std::optional<Backend::Progress> Backend::progress() const
{
    // try_to_lock lets only one poll run at a time; others get nullopt instead of waiting. The
    // engine is asked only while a single call is running.
    std::unique_lock asking(m_asking, std::try_to_lock);
    if (!asking.owns_lock() || m_inFlight != 1)
        return std::nullopt;
    QByteArray body;
    if (quickCall(m_settings, "/sdapi/v1/progress?skip_current_image=false", nullptr, QuickCallMs, &body) != 200)
        return std::nullopt;
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    const QJsonObject state = answer.value("state").toObject();
    const QJsonValue fraction = answer.value("progress");
    if (!fraction.isDouble())
        return std::nullopt;
    Progress progress;
    // Engine values are clamped, so the step never exceeds the step count: 25 of 20 becomes 20 of
    // 20. A missing eta becomes -1.
    progress.fraction = std::clamp(fraction.toDouble(), 0.0, 1.0);
    progress.etaSeconds = answer.value("eta_relative").toDouble(-1);
    progress.steps = std::clamp(state.value("sampling_steps").toInt(), 0, 10000);
    progress.step = std::clamp(state.value("sampling_step").toInt(), 0, progress.steps);
    const QJsonValue current = answer.value("current_image");
    QString why;
    // The preview is limited to 2048 pixels a side; a bad preview stays null, and its reason is
    // dropped.
    if (current.isString())
        progress.preview = decodePicture(current, &why, MaxPreviewSide);
    return progress;
}

Backend::Errors Backend::errors() const
{
    return {m_unreachable, m_timeouts, m_badAnswers};
}

bool Backend::reachable(long timeoutMs) const
{
    // CONNECT_ONLY opens the connection without sending a request, so true means something is
    // listening at the address, not that the engine answers.
    const QByteArray url = m_settings.url.toUtf8();
    CURL *curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return code == CURLE_OK;
}

Answer Backend::textToImage(const GenerationParameters &parameters, const StillWanted &wanted) const
{
    const Reply reply = call("/sdapi/v1/txt2img", generationRequest(parameters, m_settings), "images", wanted);
    return reply.failure ? *reply.failure : jpegOf(reply.picture);
}

Answer Backend::imageToImage(const GenerationParameters &parameters, const QByteArray &input,
                             const StillWanted &wanted) const
{
    QJsonObject request = generationRequest(parameters, m_settings);
    // The input bytes are sent as Base64 exactly as given.
    request.insert("init_images", QJsonArray{base64(input)});
    request.insert("denoising_strength", parameters.strength);
    const Reply reply = call("/sdapi/v1/img2img", request, "images", wanted);
    return reply.failure ? *reply.failure : jpegOf(reply.picture);
}

Answer Backend::extras(const QJsonObject &request, const QImage &picture, QImage (*fallback)(const QImage &, int),
                       int factor, const StillWanted &wanted) const
{
    const Reply reply = call("/sdapi/v1/extra-single-image", request, "image", wanted);
    // Any other status, including 0 after a curl failure, returns the engine's outcome; only a
    // missing route falls back.
    if (reply.status != 404 && reply.status != 405) // engines without upscalers lack the route
        return reply.failure ? *reply.failure : jpegOf(reply.picture);
    // The note is printed once per Backend, however many fallbacks follow.
    std::call_once(m_fallbackNoted, [] {
        std::fprintf(stderr, "dreamloom-service: the image engine has no /sdapi/v1/extra-single-image; "
                             "upscale and face restore are done here\n");
    });
    return jpegOf(fallback(picture, factor));
}

Answer Backend::upscale(const QByteArray &jpeg, const QImage &picture, int factor, const StillWanted &wanted) const
{
    const QJsonObject request{{"image", base64(jpeg)},
                              {"resize_mode", 0},
                              {"upscaling_resize", factor},
                              {"upscaler_1", m_settings.upscaler}};
    return extras(request, picture, ImageOps::upscale, factor, wanted);
}

Answer Backend::restoreFace(const QByteArray &jpeg, const QImage &picture, const StillWanted &wanted) const
{
    const QJsonObject request{{"image", base64(jpeg)},
                              {"resize_mode", 0},
                              {"upscaling_resize", 1},
                              {"upscaler_1", "None"},
                              {"gfpgan_visibility", 1}};
    // The capture-less lambda converts to the fallback function pointer and ignores the factor.
    return extras(request, picture, [](const QImage &p, int) { return ImageOps::restore(p); }, 1, wanted);
}

Answer Backend::removeObject(const QByteArray &jpeg, const QImage &picture, const QImage &mask,
                             const StillWanted &wanted) const
{
    // The mask is turned into a white region at the picture's size and sent as PNG. There is no
    // local fallback here, so a missing route is a 502.
    const QJsonObject request{{"init_images", QJsonArray{base64(jpeg)}},
                              {"mask", base64(png(ImageOps::whiteRegion(mask, picture.size())))},
                              {"inpainting_fill", 1},
                              {"inpaint_full_res", false},
                              {"mask_blur", 4},
                              {"denoising_strength", 0.9},
                              {"prompt", "background"},
                              {"negative_prompt", ""},
                              {"width", picture.width()},
                              {"height", picture.height()},
                              {"sampler_name", "Euler a"},
                              {"batch_size", 1},
                              {"n_iter", 1}};
    const Reply reply = call("/sdapi/v1/img2img", request, "images", wanted);
    // The engine's picture is combined with the original through replaceRegion and the mask before
    // it is encoded.
    return reply.failure ? *reply.failure : jpegOf(ImageOps::replaceRegion(picture, reply.picture, mask));
}
