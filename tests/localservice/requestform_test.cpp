// Multipart form, parameter, picture and size checks; unknown routes; the content filter.
#include "servicefixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Sends a request on a fresh loopback connection and returns everything the service answers
// until it closes the connection.
std::string rawExchange(quint16 port, const std::string &request)
{
    // Uses a raw socket to send a request that the httplib client would not send: a chunked header
    // with no body. Returns an empty string if connect or the full send fails, and otherwise reads
    // until the peer closes or recv fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        char buffer[4096];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, size_t(n));
    }
    ::close(fd);
    return answer;
}

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}
} // namespace

TEST_F(ServiceFixture, RefusesMalformedGenerationRequests)
{
    const QJsonObject valid = generationParameters();
    struct Case {
        const char *name;
        QJsonObject parameters;
        int status;
    };
    // QJsonValue::Undefined removes the key; any other value replaces it. For example,
    // with("seed", 4.5) keeps everything else valid.
    auto with = [&](const char *key, QJsonValue value) {
        QJsonObject changed = valid;
        if (value.isUndefined())
            changed.remove(QLatin1String(key));
        else
            changed[QLatin1String(key)] = value;
        return changed;
    };
    // The last two cases must pass, so the refusals above are shown to come from the one changed
    // field and not from refusing everything.
    const std::vector<Case> cases{
        {"no prompt", with("prompt", QJsonValue::Undefined), 400},
        {"prompt a number", with("prompt", 3), 400},
        {"steps zero", with("num_inference_steps", 0), 400},
        {"steps fractional", with("num_inference_steps", 20.5), 400},
        {"seed a text", with("seed", "42"), 400},
        {"seed fractional", with("seed", 4.5), 400},
        {"width too large", with("width", 5000), 400},
        {"height zero", with("height", 0), 400},
        {"scale negative", with("scale", -1), 400},
        {"unknown model", with("model_name", "dalle"), 400},
        {"hide_nsfw a text", with("hide_nsfw", "yes"), 400},
        {"upscale missing", with("upscale", QJsonValue::Undefined), 400},
        {"each model accepted", with("model_name", "anythingv3"), 200},
        {"a negative seed accepted", with("seed", -17), 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = textToImage(c.parameters);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << result->body;
    }
}

TEST_F(ServiceFixture, RefusesMalformedBodiesAndPictures)
{
    const QJsonObject parameters = generationParameters();
    // Each route checks its own token, so each case carries the token that matches its route, and
    // only the body is at fault.
    const QByteArray generationToken = Hs256Token::sign(parameters, settings.generationKey);
    const QByteArray enhancementToken = Hs256Token::sign(enhancementClaims(), settings.enhancementKey);
    const QImage picture = filled(64, 64, Qt::darkGreen);
    const httplib::MultipartFormData validImage = jpeg("image", "test.jpeg", picture);
    // The fields are name, content, filename and content type, so this part looks like a JPEG file
    // but holds text.
    const httplib::MultipartFormData undecodable{"image", "this is not a JPEG picture", "test.jpeg", "image/jpeg"};
    // The first 200 bytes of a valid 256 × 256 JPEG: the start of the file parses but the picture
    // is incomplete.
    const QByteArray truncated = JpegCodec::encode(filled(256, 256, Qt::red)).left(200);
    const httplib::MultipartFormData truncatedImage{"image", truncated.toStdString(), "test.jpeg", "image/jpeg"};

    struct Case {
        const char *name;
        const char *route;
        QByteArray token;
        httplib::MultipartFormDataItems items;
        int status;
    };
    // The last two cases test sizes. A 4100-pixel-wide input is refused with 413. An 1100-pixel
    // input is smaller than that, so its 413 comes from the 4400-pixel result of upscaling by 4.
    const std::vector<Case> cases{
        {"data missing", "/txt2img", generationToken, {field("other", "x")}, 400},
        {"data twice", "/txt2img", generationToken, {field("data", pretty(parameters)), field("data", pretty(parameters))}, 400},
        {"data not JSON", "/txt2img", generationToken, {field("data", "prompt=cat")}, 400},
        {"data a JSON array", "/txt2img", generationToken, {field("data", "[1,2]")}, 400},
        {"data as a file", "/txt2img", generationToken, {{"data", pretty(parameters).toStdString(), "data.json", "application/json"}}, 400},
        {"img2img picture undecodable", "/img2img", generationToken, {undecodable, field("data", pretty(parameters))}, 400},
        {"img2img picture missing", "/img2img", generationToken, {field("data", pretty(parameters))}, 400},
        {"upscale picture truncated", "/enhance_image", enhancementToken, {truncatedImage, field("outscale", "4")}, 400},
        {"upscale without outscale", "/enhance_image", enhancementToken, {validImage}, 400},
        {"upscale by 9", "/enhance_image", enhancementToken, {validImage, field("outscale", "9")}, 400},
        {"image with the wrong file name", "/restore_face", enhancementToken, {jpeg("image", "photo.png", picture)}, 400},
        {"image with the wrong type", "/restore_face", enhancementToken, {{"image", JpegCodec::encode(picture).toStdString(), "test.jpeg", "image/png"}}, 400},
        {"mask missing", "/remove_object", enhancementToken, {jpeg("image", "image.jpeg", picture)}, 400},
        {"mask undecodable", "/remove_object", enhancementToken, {jpeg("image", "image.jpeg", picture), {"mask", "junk", "mask.jpeg", "image/jpeg"}}, 400},
        {"picture over the size limit", "/restore_face", enhancementToken, {jpeg("image", "test.jpeg", filled(4100, 8, Qt::gray))}, 413},
        {"upscale result over the limit", "/enhance_image", enhancementToken, {jpeg("image", "test.jpeg", filled(1100, 100, Qt::gray)), field("outscale", "4")}, 413},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = client->Post(c.route, headers(c.token), c.items);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << result->body;
        // Every refusal must come with a body explaining it.
        EXPECT_FALSE(result->body.empty());
    }
}

TEST_F(ServiceFixture, RefusesBodiesThatAreNotWellFormedMultipart)
{
    const httplib::Headers auth = headers(Hs256Token::sign(generationParameters(), settings.generationKey));
    struct Case {
        const char *name;
        std::string body;
        const char *contentType;
        int status;
    };
    // The two routes take only multipart bodies, so a JSON body is refused. The others lack the
    // boundary parameter, never reach the closing delimiter, or have a part without
    // Content-Disposition.
    const std::vector<Case> cases{
        {"JSON body", pretty(generationParameters()).toStdString(), "application/json", 400},
        {"no boundary", "--x\r\nContent-Disposition: form-data; name=\"data\"\r\n\r\n{}\r\n--x--\r\n", "multipart/form-data", 400},
        {"boundary never closed", "--x\r\nContent-Disposition: form-data; name=\"data\"\r\n\r\n{}", "multipart/form-data; boundary=x", 400},
        {"part without disposition", "--x\r\nContent-Type: text/plain\r\n\r\n{}\r\n--x--\r\n", "multipart/form-data; boundary=x", 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = client->Post("/txt2img", auth, c.body, c.contentType);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << result->body;
    }
}

TEST_F(ServiceFixture, RefusesBodiesOverTheSizeLimit)
{
    // 17 MiB in one part; the 413 must come before the route counts the request.
    const std::string big(17 * 1024 * 1024, 'x');
    const auto result = client->Post("/img2img", headers(Hs256Token::sign(generationParameters(), settings.generationKey)),
                                     httplib::MultipartFormDataItems{{"image", big, "test.jpeg", "image/jpeg"}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 413);
    EXPECT_EQ(service->requestCount("/img2img"), 0); // refused before it reached the route

    // A chunked body carries no length to check up front: refused before any of it is read.
    const std::string chunkedHead = "POST /img2img HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                    "Content-Type: multipart/form-data; boundary=b\r\n"
                                    "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    // A header alone is enough here: the service answers 411 without waiting for a body, and
    // Connection: close lets rawExchange read until the socket closes.
    EXPECT_EQ(rawExchange(service->port(), chunkedHead).substr(0, 12), "HTTP/1.1 411");
    size_t sent = 0;
    // Streams 1 MiB chunks, up to 40 of them, counting each call. If the service stops reading and
    // closes early, the provider is called fewer than 40 times.
    client->Post(
        "/img2img", headers(Hs256Token::sign(generationParameters(), settings.generationKey)),
        [&](size_t, httplib::DataSink &sink) {
            const std::string chunk(1 << 20, 'x');
            if (sent++ < 40)
                return sink.write(chunk.data(), chunk.size());
            sink.done();
            return true;
        },
        "multipart/form-data; boundary=b");
    EXPECT_LT(sent, 40u); // the service closed the connection instead of reading on
    EXPECT_EQ(service->requestCount("/img2img"), 0);
}

TEST_F(ServiceFixture, UnknownRoutesAnswer404)
{
    // Trailing slashes and unknown prefixes do not match any route; each path must get 404.
    for (const char *path : {"/", "/txt2img/", "/endpoint/other/", "/_test"}) {
        SCOPED_TRACE(path);
        const auto get = client->Get(path);
        ASSERT_TRUE(get);
        EXPECT_EQ(get->status, 404);
    }
    const auto post = client->Post("/upscale", "x", "text/plain");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 404);
    EXPECT_EQ(client->Get("/txt2img")->status, 404); // the picture routes take POST only
}

TEST_F(ServiceFixture, ContentFilterWithholdsFlaggedPromptsWhenAsked)
{
    struct Case {
        const char *prompt;
        const char *negative;
        bool hide;
        int status;
    };
    // The first case shows that matching ignores letter case, and the second shows that nothing is
    // withheld unless hide_nsfw is true.
    const Case cases[] = {
        {"a NUDE figure on a beach", "", true, 403},
        {"a nude figure on a beach", "", false, 200},
        {"a quiet beach at dawn", "nsfw, nude", true, 200}, // the negative prompt is not filtered
        {"a nudibranch in a reef", "", true, 200},          // whole words only
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prompt);
        QJsonObject parameters = generationParameters();
        parameters["prompt"] = c.prompt;
        parameters["negative_prompt"] = c.negative;
        parameters["hide_nsfw"] = c.hide;
        const auto result = textToImage(parameters);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << result->body;
    }
}
