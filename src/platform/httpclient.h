#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One part of a multipart/form-data body. An empty fileName or contentType is left out.
struct HttpPart {
    QByteArray name;
    QByteArray fileName;
    QByteArray contentType;
    QByteArray data;
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;
// The value of the first header named name (in any case); empty when there is none.
inline QByteArray headerValue(const HttpHeaders &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    QString url;
    HttpHeaders headers;
    // A POST with parts sends them as multipart/form-data; the encoder sets the content type
    // with its boundary, replacing any "Content-Type" header given here.
    std::vector<HttpPart> parts;
    // Also decode the body as a picture, away from the main thread (HttpResponse::image).
    bool decodeImage = false;
    int timeoutMs = 0; // the whole request; 0: the client's default
    // With decodeImage: applied to a decoded picture, also away from the main thread.
    std::function<QImage(const QImage &)> adjustImage;
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
    HttpHeaders headers; // as received, names as the server wrote them
    QImage image; // with decodeImage: the decoded body, null when it is not a picture
};

// std::nullopt: no HTTP response at all (unreachable, refused protocol, time-out, cancelled).
using HttpCompletion = std::function<void(std::optional<HttpResponse>)>;

// A request on its way; cancel() ends it as "no HTTP response" (once it has not finished).
class HttpTransfer {
public:
    virtual ~HttpTransfer() = default;
    virtual void cancel() = 0;
};

// The platform's HTTP client. Called on the main thread; the completion runs exactly once on
// the main thread, unless context (if given) has been destroyed by then or the client itself
// has been destroyed, in which case it is dropped.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual std::shared_ptr<HttpTransfer> send(HttpRequest request, QObject *context,
                                               HttpCompletion completion) = 0;
};
