/*
 * Connects the HTTP server's routes to the picture resources. Each picture POST is counted,
 * admitted through the drain gate, and may be replaced by a queued test fault. Otherwise it is
 * turned into an IncomingRequest and answered by the Resources member its table row names. The two
 * configuration GETs answer with a base address, preferring an announced one over the service's
 * own. pictureHeadCheck repeats the token and attestation check from the request head alone, so a
 * refusal can come before the body arrives. Progress and cancel look requests up by id on the
 * progress board, test control is installed only when enabled, and an error handler fills empty
 * error bodies with a short reason.
 */
#include "routetable.h"

#include "draingate.h"
#include "frontserver.h"
#include "jpegcodec.h"
#include "picturegenerator.h"
#include "resources.h"
#include "testcontrol.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <httplib.h>
#include <thread>

namespace {
using Resource = Answer (Resources::*)(const IncomingRequest &) const;

// One row per picture endpoint: its path, the Resources member that answers it, and which key
// signs its bearer token.
struct PictureRoute {
    const char *path;
    Resource resource;
    Resources::Kind kind;
};

// installRoutes, pictureHeadCheck and servicePaths all walk this one table, so a row added here is
// served, checked from its head and listed.
constexpr PictureRoute PictureRoutes[] = {
    {"/txt2img", &Resources::textToImage, Resources::Kind::Generation},
    {"/img2img", &Resources::imageToImage, Resources::Kind::Generation},
    {"/enhance_image", &Resources::enhanceImage, Resources::Kind::Enhancement},
    {"/restore_face", &Resources::restoreFace, Resources::Kind::Enhancement},
    {"/remove_object", &Resources::removeObject, Resources::Kind::Enhancement},
};

// The index into this array is also the `which` given to control.announced, so the order must stay
// 0 = generation, 1 = enhancement, as /_test/announce maps it.
constexpr const char *HostRoutes[] = {"/endpoint/dreamloom/", "/endpoint/enhance/"};

// The header a picture request names itself with, for its progress and its cancel.
constexpr const char *RequestIdHeader = "X-Request-Id";

// Retry-After is sent only for a positive value, so an Answer with 0 carries no such header.
void write(httplib::Response &response, const Answer &answer)
{
    response.status = answer.status;
    response.set_content(answer.body.constData(), size_t(answer.body.size()), answer.contentType.constData());
    if (answer.retryAfter > 0)
        response.set_header("Retry-After", std::to_string(answer.retryAfter));
}

// An absent header gives nullopt, while a present but empty one gives an empty array, so callers
// can tell the two apart.
std::optional<QByteArray> header(const httplib::Request &request, const char *name)
{
    if (!request.has_header(name))
        return std::nullopt;
    return QByteArray::fromStdString(request.get_header_value(name));
}

IncomingRequest incoming(const httplib::Request &request, ProgressBoard &board)
{
    IncomingRequest in{header(request, "Authorization"), header(request, "X-Firebase-AppCheck"), {},
                       FrontServer::clientConnected, board.open(header(request, RequestIdHeader).value_or(QByteArray()))};
    // Each multipart file becomes one part carrying its field name, content, file name and content
    // type.
    for (const auto &[name, file] : request.files)
        in.parts.push_back({QByteArray::fromStdString(name), QByteArray::fromStdString(file.content),
                            QByteArray::fromStdString(file.filename), QByteArray::fromStdString(file.content_type)});
    return in;
}

// Applies a queued fault; returns whether it answered in place of the route.
bool applyFault(const std::optional<Fault> &fault, httplib::Response &response)
{
    // The checks run in a fixed order: delay first, then dropping the connection, then the HTML
    // page, then the status. A fault with only delayMs set waits, falls through with status 0, and
    // returns false, so the real route still answers late.
    if (!fault)
        return false;
    if (fault->delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
    if (fault->dropConnection) {
        FrontServer::dropClient();
        response.status = 500;
        return true;
    }
    if (fault->htmlBody) {
        // An HTML fault with no status is answered as 200, which imitates a page served in place
        // of the service.
        response.status = fault->status ? fault->status : 200;
        response.set_content("<!DOCTYPE html><html><body><h1>Service unavailable</h1></body></html>\n", "text/html");
        return true;
    }
    if (fault->status == 0)
        return false;
    // The picture is a 128×128 generated JPEG sent under the fault's status, so a client sees real
    // image bytes even with, say, a 500.
    if (fault->withPicture) {
        PictureRequest picture;
        picture.prompt = QStringLiteral("fault");
        picture.width = picture.height = 128;
        write(response, {fault->status, "image/jpeg", JpegCodec::encode(generatePicture(picture))});
    } else {
        write(response, Answer::text(fault->status, QStringLiteral("fault queued by a test")));
    }
    return true;
}

// The progress of a named request, and its cancel.
void installProgressRoutes(httplib::Server &server, const Resources &resources)
{
    // matches[1] is the id captured by [^/]+, so an id never contains a slash. A malformed id gets
    // 400 before the board is consulted, and no-store keeps polled progress from being cached.
    server.Get(R"(/progress/([^/]+))", [&resources](const httplib::Request &request, httplib::Response &response) {
        const QByteArray id = QByteArray::fromStdString(request.matches[1]);
        if (!ProgressBoard::validId(id))
            return write(response, Answer::text(400, QStringLiteral("not a request id")));
        response.set_header("Cache-Control", "no-store");
        write(response, {200, "application/json", QJsonDocument(resources.progress(id)).toJson(QJsonDocument::Compact)});
    });
    server.Post(R"(/cancel/([^/]+))", [&resources](const httplib::Request &request, httplib::Response &response) {
        const QByteArray id = QByteArray::fromStdString(request.matches[1]);
        if (!ProgressBoard::validId(id))
            return write(response, Answer::text(400, QStringLiteral("not a request id")));
        // The board's cancel reports whether it knew the id; an unknown id is answered 404.
        if (!resources.progressBoard().cancel(id))
            return write(response, Answer::text(404, QStringLiteral("no such request is being served")));
        write(response, Answer::text(200, QStringLiteral("cancelled")));
    });
}

void installTestControl(httplib::Server &server, TestControl &control)
{
    // The loopback check comes before parsing, so other peers get 403 whatever they send. An empty
    // body is accepted as an empty object, so every field takes its default, while a non-empty
    // body that is not a JSON object is refused with 400.
    auto jsonBody = [](const httplib::Request &request, httplib::Response &response, QJsonObject *object) {
        if (!isLoopbackPeer(request.remote_addr)) {
            write(response, Answer::text(403, QStringLiteral("test control answers loopback peers only")));
            return false;
        }
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(request.body));
        if (!document.isObject() && !request.body.empty()) {
            write(response, Answer::text(400, QStringLiteral("body must be a JSON object")));
            return false;
        }
        *object = document.object();
        return true;
    };
    server.Post("/_test/fault", [&control, jsonBody](const httplib::Request &request, httplib::Response &response) {
        QJsonObject body;
        if (!jsonBody(request, response, &body))
            return;
        // Missing fields read as 0 or false. The count defaults to 1 and is clamped to 0…1000, so
        // a count of 5000 queues 1000 and a count of −3 queues 0.
        const Fault fault{body.value("status").toInt(), body.value("withPicture").toBool(), body.value("htmlBody").toBool(),
                          body.value("delayMs").toInt(), body.value("dropConnection").toBool()};
        control.queueFault(body.value("route").toString(), fault, std::clamp(body.value("count").toInt(1), 0, 1000));
        write(response, Answer::text(200, QStringLiteral("queued")));
    });
    server.Post("/_test/announce", [&control, jsonBody](const httplib::Request &request, httplib::Response &response) {
        QJsonObject body;
        if (!jsonBody(request, response, &body))
            return;
        const QString which = body.value("which").toString();
        if (which != QLatin1String("generation") && which != QLatin1String("enhancement"))
            return write(response, Answer::text(400, QStringLiteral("\"which\" must be generation or enhancement")));
        // The same index mapping as HostRoutes: generation is 0 and enhancement is 1.
        control.announce(which == QLatin1String("generation") ? 0 : 1, body.value("base").toString());
        write(response, Answer::text(200, QStringLiteral("announced")));
    });
    server.Post("/_test/reset", [&control, jsonBody](const httplib::Request &request, httplib::Response &response) {
        QJsonObject body;
        if (!jsonBody(request, response, &body))
            return;
        control.reset();
        write(response, Answer::text(200, QStringLiteral("reset")));
    });
    server.Get("/_test/count", [&control](const httplib::Request &request, httplib::Response &response) {
        if (!isLoopbackPeer(request.remote_addr))
            return write(response, Answer::text(403, QStringLiteral("test control answers loopback peers only")));
        // These GETs have no body, so the loopback check is made inline. A missing route parameter
        // reads as an empty name.
        const QString route = QString::fromStdString(request.get_param_value("route"));
        write(response, Answer::text(200, QString::number(control.requestCount(route))));
    });
    server.Get("/_test/last", [&control](const httplib::Request &request, httplib::Response &response) {
        if (!isLoopbackPeer(request.remote_addr))
            return write(response, Answer::text(403, QStringLiteral("test control answers loopback peers only")));
        const QString route = QString::fromStdString(request.get_param_value("route"));
        write(response, {200, "application/json", control.lastParameters(route)});
    });
}

const char *defaultReason(int status)
{
    switch (status) {
    case 400: return "malformed request";
    case 404: return "no such route";
    case 411: return "a Content-Length is required";
    case 413: return "request body is too large";
    default: return "request failed";
    }
}
} // namespace

FrontServer::HeadCheck pictureHeadCheck(const Resources &resources)
{
    // Anything that is not a POST passes. The query is cut off before matching, so "/txt2img?x=1"
    // is checked as "/txt2img", and paths outside the table pass untouched. Only the failure's
    // status and reason reach the refusal.
    return [&resources](const RequestHead &head) -> std::optional<FrontServer::Refusal> {
        if (head.method != "POST")
            return std::nullopt;
        const std::string_view path = std::string_view(head.target).substr(0, head.target.find('?'));
        for (const PictureRoute &route : PictureRoutes) {
            if (path != route.path)
                continue;
            auto header = [&head](const char *name) -> std::optional<QByteArray> {
                const std::optional<std::string> value = head.value(name);
                return value ? std::optional(QByteArray::fromStdString(*value)) : std::nullopt;
            };
            const auto failure = resources.authorise(route.kind, header("Authorization"), header("X-Firebase-AppCheck"));
            if (failure)
                return FrontServer::Refusal{failure->status, failure->reason.toStdString()};
        }
        return std::nullopt;
    };
}

void installRoutes(httplib::Server &server, const RouteContext &context)
{
    const Resources &resources = context.resources;
    TestControl &control = context.control;
    const bool faults = context.testControl;
    for (int which = 0; which < 2; ++which) {
        const char *path = HostRoutes[which];
        // path points into the constexpr table, so capturing the pointer stays valid for the
        // server's lifetime.
        server.Get(path, [&control, faults, which, path, ownBase = context.ownBase,
                          timeout = context.pictureTimeoutSeconds](const httplib::Request &, httplib::Response &response) {
            control.countRequest(QLatin1String(path));
            if (faults && applyFault(control.takeFault(QLatin1String(path)), response))
                return;
            // The timeout header is sent only when positive. It accompanies whichever base is
            // answered.
            if (timeout > 0)
                response.set_header("X-Picture-Timeout", std::to_string(timeout));
            // A base announced through test control overrides ownBase() until it is reset.
            const QString base = control.announced(which).value_or(ownBase());
            write(response, {200, "text/plain; charset=utf-8", base.toUtf8()});
        });
    }
    for (const PictureRoute &route : PictureRoutes) {
        server.Post(route.path, [&resources, &control, &gate = context.gate, faults,
                                 route](const httplib::Request &request, httplib::Response &response) {
            control.countRequest(QLatin1String(route.path));
            // Admission comes right after counting. A draining service answers 503 with
            // Retry-After 1 before faults, parsing or any check, so a client retries elsewhere.
            std::optional<DrainGate::Ticket> ticket = gate.admit();
            if (!ticket) {
                Answer draining = Answer::text(503, QStringLiteral("this service is draining; another takes the request"));
                draining.retryAfter = 1;
                return write(response, draining);
            }
            DrainGate::holdUntilWritten(std::move(*ticket));
            // Parameters are recorded before a fault can replace the answer, so /_test/last also
            // shows what a faulted request sent.
            if (faults && request.has_file("data"))
                control.recordParameters(QLatin1String(route.path),
                                         QByteArray::fromStdString(request.get_file_value("data").content));
            if (faults && applyFault(control.takeFault(QLatin1String(route.path)), response))
                return;
            // The multipart check comes after faults, so a queued fault answers whatever the body
            // is.
            if (!request.is_multipart_form_data())
                return write(response, Answer::text(400, QStringLiteral("body must be multipart/form-data")));
            const IncomingRequest in = incoming(request, resources.progressBoard());
            if (faults) {
                // QHash::insert replaces on a repeated key, so for duplicate part names the last
                // one is kept.
                QHash<QByteArray, QByteArray> parts;
                for (const auto &part : in.parts)
                    parts.insert(part.name, part.content);
                control.keepParts(QLatin1String(route.path), std::move(parts));
            }
            // Calls the table row's member function on the shared Resources through the
            // member-function pointer.
            write(response, (resources.*route.resource)(in));
        });
    }
    installProgressRoutes(server, resources);
    if (context.testControl)
        installTestControl(server, control);
    // Only error answers with no body get the default text, so a route's own message survives. A
    // bare 413, for example, becomes "request body is too large".
    server.set_error_handler([](const httplib::Request &, httplib::Response &response) {
        if (response.body.empty())
            write(response, Answer::text(response.status, QString::fromLatin1(defaultReason(response.status))));
    });
}

std::vector<std::string> servicePaths()
{
    // Lists the configuration paths first, then the picture paths in table order.
    std::vector<std::string> paths(std::begin(HostRoutes), std::end(HostRoutes));
    for (const PictureRoute &route : PictureRoutes)
        paths.emplace_back(route.path);
    return paths;
}

bool isLoopbackPeer(const std::string &address)
{
    return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1";
}
