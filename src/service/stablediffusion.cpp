/*
 * Builds and sends the requests for the picture and enhancement services. The prepare methods
 * compose each request: a URL from the current host, token claims, and multipart parts, with sizes
 * snapped or fitted around a 512-pixel long side. send signs the claims with the key for its kind
 * and adds the attestation token, plus a request id header for generation only, then posts. Only
 * the latest generation is tracked: m_req, m_reqBase, m_reqId and a progress poller belong to it,
 * cancelRunning stops it, and serial numbers tell its answers apart. Before configure there is no
 * HTTP client, and every fetch and send reports an empty answer later.
 */
#include "stablediffusion.h"

#include "desktopattestationprovider.h"
#include "hs256token.h"
#include "imageresize.h"
#include "jpeg.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QPointer>
#include <QStringDecoder>
#include <QUuid>

namespace {
constexpr double LONG_SIDE = 512;
constexpr double TOKEN_LIFETIME_SECONDS = 60;
constexpr int CONFIGURATION_TIMEOUT_MS = 15'000;

double now()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// w × h scaled so that the longer side is 512 (the ratio kept; the long side exact).
QSizeF longSide512(double w, double h)
{
    // For example, 1024 × 768 gives 512 × 384, and 600 × 900 gives 341.33 × 512.
    return w >= h ? QSizeF(LONG_SIDE, h * LONG_SIDE / w) : QSizeF(w * LONG_SIDE / h, LONG_SIDE);
}

int nearestSnap(double x)
{
    // Starting at 1000 means an entry 1000 or more away from x is never taken, and 1000 is
    // returned in that case.
    int best = 1000;
    double bestDistance = 1000;
    for (int entry : StableDiffusion::SIZE_SNAP) {
        if (std::abs(x - entry) < bestDistance) { // strictly: on a tie the smaller entry stays
            bestDistance = std::abs(x - entry);
            best = entry;
        }
    }
    return best;
}

// Pretty-printed JSON with two spaces per level (Qt indents by four). Line breaks inside
// strings are escaped, so every run of leading spaces is indentation.
QByteArray prettyJson(const QJsonObject &object)
{
    QByteArray out;
    for (const QByteArray &line : QJsonDocument(object).toJson(QJsonDocument::Indented).split('\n')) {
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == ' ')
            ++indent;
        if (!out.isEmpty())
            out += '\n';
        // Halving each line's leading run turns Qt's 8 spaces at level two into 4.
        out += QByteArray(indent / 2, ' ') + line.mid(indent);
    }
    return out;
}

HttpPart dataPart(const QJsonObject &parameters)
{
    // The parameters go as a form part named "data", with no file name and no content type.
    return {"data", {}, {}, prettyJson(parameters)};
}

HttpPart jpegPart(const QByteArray &name, const QByteArray &fileName, const QImage &picture)
{
    return {name, fileName, "image/jpeg", encodeJpeg(picture)};
}

// Generation tokens carry the parameters' own "iat"/"exp"; a set composed without them gets them.
void addWindowIfMissing(QJsonObject &parameters)
{
    // iat is set one second before now and exp 60 seconds after it. Keys the caller already set
    // are kept.
    const double t = now();
    if (!parameters.contains("iat"))
        parameters.insert("iat", t - 1);
    if (!parameters.contains("exp"))
        parameters.insert("exp", t + TOKEN_LIFETIME_SECONDS);
}

// The first line of a refusal's text, as a sentence; empty for an answer that is not one line
// of text (a picture, a web page).
QString reasonOf(const HttpResponse &response)
{
    constexpr qsizetype maxLength = 200;
    // A 200 is never a refusal, and a body starting with '<' is taken for a web page.
    if (response.status == 200 || response.body.startsWith('<'))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    // indexOf gives -1 when there is no line break, and left(-1) is the whole body, so an answer
    // of one line is read whole.
    QString line = QString(decoder(response.body.left(response.body.indexOf('\n')))).trimmed();
    // Invalid UTF-8, more than 200 characters or any unprintable character (a tab, for example)
    // gives no reason at all.
    if (decoder.hasError() || line.size() > maxLength || std::any_of(line.begin(), line.end(), [](QChar c) {
            return !c.isPrint();
        }))
        return {};
    // For example, "model busy" becomes "Model busy".
    if (!line.isEmpty())
        line[0] = line[0].toUpper();
    return line;
}

QString textOf(const std::optional<HttpResponse> &response)
{
    if (!response || response->status != 200)
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(response->body);
    return decoder.hasError() ? QString() : text;
}
} // namespace

StableDiffusion &StableDiffusion::shared()
{
    static StableDiffusion instance;
    return instance;
}

StableDiffusion::StableDiffusion(QObject *parent) : QObject(parent) {}

void StableDiffusion::configure(const DeploymentSettings &settings, std::shared_ptr<HttpClient> http,
                                std::shared_ptr<AttestationProvider> attestation)
{
    m_configHost = settings.configHost;
    m_secret = settings.generationKey;
    m_enhanceKey = settings.enhancementKey;
    m_jti = settings.jti;
    m_http = std::move(http);
    m_attestation = attestation ? std::move(attestation)
                                : std::make_shared<DesktopAttestationProvider>(settings.attestationKey);
}

QString StableDiffusion::normalizeHost(const QString &host)
{
    return host.contains(QLatin1String("http")) ? host : QStringLiteral("https://") + host;
}

void StableDiffusion::fetchHost(const QString &path, QObject *context, std::function<void(QString)> then)
{
    if (!m_http) {
        // The call is queued, so then runs later as it would after a real request, never inside
        // the caller.
        QMetaObject::invokeMethod(context, [then] { then({}); }, Qt::QueuedConnection);
        return;
    }
    QString base = normalizeHost(m_configHost);
    // Trailing slashes are dropped, so the path, which starts with '/', is not doubled.
    while (base.endsWith('/'))
        base.chop(1);
    m_http->send({HttpRequest::Method::Get, base + path, {}, {}, false, CONFIGURATION_TIMEOUT_MS}, context,
                 [self = QPointer(this), then](std::optional<HttpResponse> response) {
                     // The picture time-out is taken from each successful configuration answer,
                     // and the answer that arrives last wins.
                     if (self && response && response->status == 200)
                         self->takePictureTimeout(*response);
                     then(textOf(response));
                 });
}

void StableDiffusion::takePictureTimeout(const HttpResponse &response)
{
    // A picture request waits for what the service announces it may take, and a little more
    // for the transfer; a service that announces nothing gets the client's own time-out.
    constexpr int marginSeconds = 30;
    constexpr int maxSeconds = 24 * 3600;
    bool ok = false;
    const int seconds = headerValue(response.headers, "X-Picture-Timeout").toInt(&ok);
    // An announced 90 gives (90 + 30) * 1000 = 120000 ms. A missing, zero, negative or over-a-day
    // value gives 0.
    m_pictureTimeoutMs = ok && seconds > 0 && seconds <= maxSeconds ? (seconds + marginSeconds) * 1000 : 0;
}

void StableDiffusion::discoverHosts()
{
    // Both lookups run at once, and each sets its own URL when it answers.
    fetchHost(QStringLiteral("/endpoint/dreamloom/"), this, [this](QString host) { hostURL = normalizeHost(host); });
    fetchHost(QStringLiteral("/endpoint/enhance/"), this,
              [this](QString host) { enhanceHostURL = normalizeHost(host); });
}

void StableDiffusion::lookUpHosts(std::function<void(QString host, int which)> callback, QObject *context)
{
    // The two answers may arrive in either order, so which tells them apart.
    QObject *receiver = context ? context : this;
    fetchHost(QStringLiteral("/endpoint/dreamloom/"), receiver,
              [callback](QString host) { callback(normalizeHost(host), 0); });
    fetchHost(QStringLiteral("/endpoint/enhance/"), receiver,
              [callback](QString host) { callback(normalizeHost(host), 1); });
}

QByteArray StableDiffusion::buildToken(const QJsonObject &claims, TokenKind kind)
{
    // Generation claims are signed with the generation key and enhancement claims with the
    // enhancement key.
    return Hs256Token::sign(claims, kind == TokenKind::generation ? m_secret : m_enhanceKey);
}

void StableDiffusion::authorizedRequest(const QJsonObject &claims, TokenKind kind,
                                        const std::function<void(std::optional<HttpHeaders>)> &continuation)
{
    HttpHeaders headers{{"Authorization", "Bearer " + buildToken(claims, kind)},
                        {"Content-type", "multipart/form-data"}};
    // Without a provider or a current token, continuation gets nothing and send posts nothing.
    const std::optional<QByteArray> attestation = m_attestation ? m_attestation->currentToken(nullptr) : std::nullopt;
    if (!attestation) {
        continuation(std::nullopt);
        return;
    }
    headers.append({"X-Firebase-AppCheck", *attestation});
    continuation(headers);
}

QSizeF StableDiffusion::snapSize(double w, double h)
{
    const QSizeF scaled = longSide512(w, h);
    // Only the shorter side is snapped. For example, 1024 × 768 scales to 512 × 384, and the 384
    // becomes the nearest SIZE_SNAP entry.
    if (scaled.height() < scaled.width())
        return {scaled.width(), double(nearestSnap(scaled.height()))};
    return {double(nearestSnap(scaled.width())), scaled.height()};
}

QImage StableDiffusion::fitWithin512(const QImage &picture)
{
    // A picture with both sides under 512 is kept as it is. One with a side of exactly 512 still
    // goes through resizeImage.
    if (picture.width() < LONG_SIDE && picture.height() < LONG_SIDE)
        return picture;
    return resizeImage(picture, longSide512(picture.width(), picture.height()));
}

ServiceRequest StableDiffusion::prepareTextToImage(QJsonObject parameters) const
{
    // qFatal ends the process, so callers must pass both values as numbers.
    if (!parameters.value("width").isDouble() || !parameters.value("height").isDouble())
        qFatal("textToImage needs numeric \"width\" and \"height\"");
    const QSizeF sent = snapSize(parameters.value("width").toDouble(), parameters.value("height").toDouble());
    parameters.insert("width", sent.width());
    parameters.insert("height", sent.height());
    addWindowIfMissing(parameters);
    return {hostURL + QStringLiteral("/txt2img"), parameters, {dataPart(parameters)}};
}

ServiceRequest StableDiffusion::prepareImageToImage(const QImage &input, QJsonObject parameters) const
{
    // Sent as 1 - strength, so 0.3 goes as 0.7. A strength that is not a number is sent as given.
    if (parameters.value("strength").isDouble())
        parameters.insert("strength", 1 - parameters.value("strength").toDouble());
    const QSizeF size = input.isNull() ? QSizeF() : longSide512(input.width(), input.height());
    const QImage scaled = input.isNull() ? input : resizeImage(input, size);
    parameters.insert("width", size.width());
    parameters.insert("height", size.height());
    addWindowIfMissing(parameters);
    return {hostURL + QStringLiteral("/img2img"), parameters,
            {jpegPart("image", "test.jpeg", scaled), dataPart(parameters)}};
}

QJsonObject StableDiffusion::enhancementClaims(double validFromSeconds) const
{
    const double t = now();
    // validFromSeconds back-dates iat: 30 for enhancement and object removal, 1 for face
    // restoration. exp is always 60 seconds ahead.
    return {{"iat", t - validFromSeconds}, {"exp", t + TOKEN_LIFETIME_SECONDS}, {"jti", m_jti}};
}

ServiceRequest StableDiffusion::prepareEnhanceImage(const QImage &picture) const
{
    // The service upscales to at most MAX_UPSCALED_SIDE: a larger picture is scaled down first.
    const int longSide = std::max(picture.width(), picture.height());
    // limit is the longest side whose upscaled result still fits. A longer picture is scaled down
    // with its ratio kept.
    const int limit = MAX_UPSCALED_SIDE / UPSCALE_FACTOR;
    const QImage sent = longSide > limit ? resizeImage(picture, QSizeF(picture.size()) * limit / longSide) : picture;
    return {enhanceHostURL + QStringLiteral("/enhance_image"), enhancementClaims(30),
            {jpegPart("image", "test.jpeg", sent), {"outscale", {}, {}, QByteArray::number(UPSCALE_FACTOR)}}};
}

ServiceRequest StableDiffusion::prepareRestoreFace(const QImage &picture) const
{
    return {enhanceHostURL + QStringLiteral("/restore_face"), enhancementClaims(1),
            {jpegPart("image", "test.jpeg", picture)}};
}

ServiceRequest StableDiffusion::prepareRemoveObject(const QImage &picture, const QImage &mask) const
{
    const QImage fitted = fitWithin512(picture);
    // The mask is fitted the same way and then forced to the fitted picture's size, so the two
    // parts match pixel for pixel.
    const QImage fittedMask = resizeImage(fitWithin512(mask), fitted.size());
    return {enhanceHostURL + QStringLiteral("/remove_object"), enhancementClaims(30),
            {jpegPart("image", "image.jpeg", fitted), jpegPart("mask", "mask.jpeg", fittedMask)}};
}

void StableDiffusion::textToImage(QJsonObject parameters, ServiceCompletion completion, QObject *context)
{
    send(prepareTextToImage(std::move(parameters)), TokenKind::generation, Outcome::generation,
         std::move(completion), context);
}

void StableDiffusion::imageToImage(QImage input, QJsonObject parameters, ServiceCompletion completion,
                                   QObject *context)
{
    send(prepareImageToImage(input, std::move(parameters)), TokenKind::generation, Outcome::generation,
         std::move(completion), context);
}

void StableDiffusion::enhanceImage(QImage picture, ServiceCompletion completion, QObject *context)
{
    send(prepareEnhanceImage(picture), TokenKind::enhancement, Outcome::enhancement, std::move(completion), context);
}

void StableDiffusion::restoreFace(QImage picture, ServiceCompletion completion, QObject *context)
{
    send(prepareRestoreFace(picture), TokenKind::enhancement, Outcome::enhancement, std::move(completion), context);
}

void StableDiffusion::removeObject(QImage picture, QImage mask, ServiceCompletion completion, QObject *context)
{
    const QSizeF size = picture.size();
    // adjust scales the answer back to the size of the picture as given, which the fitting above
    // may have shrunk.
    send(prepareRemoveObject(picture, mask), TokenKind::enhancement, Outcome::enhancement, std::move(completion),
         context, [size](const QImage &answer) { return resizeImage(answer, size); });
}

bool StableDiffusion::cancelRunning()
{
    if (!m_req)
        return false;
    m_cancelledSerial = m_reqSerial; // also covers an answer already on its way to this thread
    // The poller is dropped first, so no progress question goes out after the cancel.
    m_poller.reset();
    std::exchange(m_req, nullptr)->cancel();
    // Closing the request is enough for the service; saying so as well reaches it even through
    // a proxy that keeps its own connection open. Its answer does not matter.
    m_http->send({HttpRequest::Method::Post, m_reqBase + QStringLiteral("/cancel/") + QString::fromLatin1(m_reqId), {},
                  {}, false, ProgressPoller::timeoutMilliseconds},
                 this, [](std::optional<HttpResponse>) {});
    return true;
}

void StableDiffusion::reportLater(ServiceCompletion completion, QObject *context, int status)
{
    // The call is queued, so a failure is reported after send returns, as a real answer would be.
    QMetaObject::invokeMethod(
        context ? context : this, [completion = std::move(completion), status] { completion(std::nullopt, status); },
        Qt::QueuedConnection);
}

void StableDiffusion::send(ServiceRequest request, TokenKind kind, Outcome outcome, ServiceCompletion completion,
                           QObject *context, std::function<QImage(const QImage &)> adjust)
{
    if (!m_http) {
        reportLater(std::move(completion), context, 200); // no client, no HTTP response
        return;
    }
    // authorizedRequest always calls the continuation before it returns, which is why capturing by
    // reference is enough here.
    authorizedRequest(request.claims, kind, [&](std::optional<HttpHeaders> headers) {
        if (!headers) {
            reportLater(std::move(completion), context, attestationRefused); // nothing is sent
            return;
        }
        // Only generation requests get a serial. 0 marks an enhancement, so the serial checks in
        // onResponse skip it.
        const quint64 serial = outcome == Outcome::generation ? ++m_reqSerial : 0;
        const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        if (serial)
            headers->append({requestIdHeader, id});
        auto onResponse = [self = QPointer(this), serial, outcome,
                           completion = std::move(completion)](std::optional<HttpResponse> response) {
            // Only the answer to the latest generation clears the tracked request and poller. An
            // older answer leaves a newer request alone.
            if (self && serial && serial == self->m_reqSerial) {
                self->m_req.reset();
                self->m_poller.reset();
            }
            // An answer to a cancelled request is treated as no answer, even when it did arrive.
            if (self && serial && serial == self->m_cancelledSerial)
                response.reset();
            // No response is reported as status 200 with no reason.
            const int status = response ? response->status : 200;
            // An enhancement picture counts whatever the status, but a generation picture counts
            // only with 200. A generation answer of 500 that carries an image is still reported as
            // a failure.
            const bool pictureCounts = outcome == Outcome::enhancement || status == 200;
            if (!response || !pictureCounts || response->image.isNull()) {
                completion(std::nullopt, {status, response ? reasonOf(*response) : QString()});
                return;
            }
            // Only a generation passes its body along with the picture.
            completion(response->image,
                       {status, {}, outcome == Outcome::generation ? response->body : QByteArray()});
        };
        // m_pictureTimeoutMs stays 0 until a configuration answer has announced a time-out.
        auto transfer = m_http->send({HttpRequest::Method::Post, request.url, *headers, std::move(request.parts),
                                      true, m_pictureTimeoutMs, std::move(adjust)},
                                     context ? context : this, std::move(onResponse));
        if (outcome == Outcome::generation) {
            m_req = std::move(transfer);
            // The base is the URL up to its last '/', so ".../txt2img" gives the part under which
            // progress and cancel are asked.
            m_reqBase = request.url.left(request.url.lastIndexOf(u'/'));
            m_reqId = id;
            // The new poller replaces the previous one, whose destructor cancels any question it
            // still has open.
            m_poller = std::make_unique<ProgressPoller>(m_http, m_reqBase, id);
            connect(m_poller.get(), &ProgressPoller::reported, this, &StableDiffusion::generationProgress);
        }
    });
}
