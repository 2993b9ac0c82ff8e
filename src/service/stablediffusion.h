#pragma once

#include "attestationprovider.h"
#include "deploymentsettings.h"
#include "generationprogress.h"
#include "httpclient.h"

#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QSizeF>
#include <array>
#include <functional>
#include <memory>
#include <optional>

// The status of a service request: 200 with a picture is success; 200 without one a transport
// failure or an unreadable answer; 401 no attestation token (nothing was sent); any other value
// the service's HTTP status, with the one-line reason its answer gave, if any. It reads as the
// number where only that matters.
struct ServiceStatus {
    ServiceStatus(int code = 200, QString reason = {}, QByteArray picture = {})
        : code(code), reason(std::move(reason)), picture(std::move(picture))
    {
    }
    operator int() const { return code; }
    int code;
    QString reason;
    // A generation's picture as the service sent it (JPEG), to keep without encoding it again.
    QByteArray picture;
};

// The outcome of a service request: the picture, if any, and the status.
using ServiceCompletion = std::function<void(std::optional<QImage> image, ServiceStatus status)>;

// What a service request sends, before its headers are added.
struct ServiceRequest {
    QString url;
    QJsonObject claims;
    std::vector<HttpPart> parts;
};

// The client of the generation and enhancement services. Used from the main thread only; every
// request reports through its ServiceCompletion exactly once, on the main thread, never from
// inside the call. With a context object, the report is dropped once that object is destroyed.
class StableDiffusion : public QObject {
    Q_OBJECT
public:
    enum class TokenKind { generation, enhancement };
    static constexpr int attestationRefused = 401;
    static constexpr std::array<int, 5> SIZE_SNAP{256, 320, 384, 448, 512};
    static constexpr int UPSCALE_FACTOR = 4;
    static constexpr int MAX_UPSCALED_SIDE = 4096; // the largest side the service upscales to

    static StableDiffusion &shared();
    explicit StableDiffusion(QObject *parent = nullptr);

    // Takes the configuration host, the keys and "jti" from settings, and sends through http.
    // Without an attestation provider, the desktop one (HS256 with the attestation key) is made.
    void configure(const DeploymentSettings &settings, std::shared_ptr<HttpClient> http,
                   std::shared_ptr<AttestationProvider> attestation = {});
    // The same with the desktop HTTP client (libcurl), made here. Not used by the app, which
    // loads libcurl after its first frame: this one is defined apart, so the app does not link it.
    void configure(const DeploymentSettings &settings);

    QString hostURL;        // base address of the generation service
    QString enhanceHostURL; // base address of the enhancement service

    // Fetches both base addresses from the configuration host and stores each on arrival. Picture
    // requests then wait as long as the configuration host announces they may take.
    void discoverHosts();
    // Fetches both base addresses and reports each, normalised, with which = 0 (generation) or
    // 1 (enhancement); stores nothing.
    void lookUpHosts(std::function<void(QString host, int which)> callback, QObject *context = nullptr);
    // The text unchanged when it contains "http", otherwise "https://" + text.
    static QString normalizeHost(const QString &host);

    // The HS256 bearer token over claims, signed with the key of kind. Touches no request.
    QByteArray buildToken(const QJsonObject &claims, TokenKind kind);
    // Builds the token and header set and adds the attestation token; without one, continues
    // with nothing.
    void authorizedRequest(const QJsonObject &claims, TokenKind kind,
                           const std::function<void(std::optional<HttpHeaders>)> &continuation);

    // parameters: as composed for a generation, with numeric "width" and "height".
    void textToImage(QJsonObject parameters, ServiceCompletion completion, QObject *context = nullptr);
    void imageToImage(QImage input, QJsonObject parameters, ServiceCompletion completion,
                      QObject *context = nullptr);
    // The width and height a text-to-image request sends for a requested size.
    static QSizeF snapSize(double w, double h);

    // Upscales four times; a picture larger than a quarter of MAX_UPSCALED_SIDE is scaled down to
    // that first.
    void enhanceImage(QImage picture, ServiceCompletion completion, QObject *context = nullptr);
    void restoreFace(QImage picture, ServiceCompletion completion, QObject *context = nullptr);
    // Sends picture and mask fitted within 512; reports the answer at the picture's own size.
    void removeObject(QImage picture, QImage mask, ServiceCompletion completion, QObject *context = nullptr);
    // A picture with a side of 512 or more redrawn so its longer side is 512; others unchanged.
    static QImage fitWithin512(const QImage &picture);

    // Cancels the running generation request (the latest text-to-image or image-to-image that
    // has not reported yet): closes it and tells the service, which stops its work on it; it
    // then reports (absent, 200). Returns whether there was one.
    bool cancelRunning();

    // Each generation request names itself with this header, so that the service can report its
    // progress (generationProgress) and stop it on cancel.
    static constexpr const char *requestIdHeader = "X-Request-Id";

signals:
    // The service's report on the running generation request, while it runs and the service
    // has a progress channel.
    void generationProgress(const ProgressReport &report);

public:

    // What each request sends, without its headers; used by the requests above.
    ServiceRequest prepareTextToImage(QJsonObject parameters) const;
    ServiceRequest prepareImageToImage(const QImage &input, QJsonObject parameters) const;
    ServiceRequest prepareEnhanceImage(const QImage &picture) const;
    ServiceRequest prepareRestoreFace(const QImage &picture) const;
    ServiceRequest prepareRemoveObject(const QImage &picture, const QImage &mask) const;

private:
    enum class Outcome { generation, enhancement };
    void fetchHost(const QString &path, QObject *context, std::function<void(QString)> then);
    void takePictureTimeout(const HttpResponse &response);
    void send(ServiceRequest request, TokenKind kind, Outcome outcome, ServiceCompletion completion,
              QObject *context, std::function<QImage(const QImage &)> adjust = {});
    void reportLater(ServiceCompletion completion, QObject *context, int status);
    QJsonObject enhancementClaims(double validFromSeconds) const;

    std::shared_ptr<HttpClient> m_http;
    std::shared_ptr<AttestationProvider> m_attestation;
    QString m_configHost;
    QByteArray m_secret;     // generation key
    QByteArray m_enhanceKey; // enhancement key
    QString m_jti;
    std::shared_ptr<HttpTransfer> m_req; // the running generation request
    QString m_reqBase;                   // its service's base address
    QByteArray m_reqId;                  // the id it named itself with
    std::unique_ptr<ProgressPoller> m_poller;
    quint64 m_reqSerial = 0;
    quint64 m_cancelledSerial = 0;
    int m_pictureTimeoutMs = 0; // as the service announced; 0: the HTTP client's own
};
