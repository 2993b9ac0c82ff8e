// The service under abusive clients: slow heads, endless headers, ranges, pipelining. Each
// runs against the real service on loopback while a valid client is served beside it.
#include "servicefixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <atomic>
#include <thread>
#include <QThread>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A connection from a loopback address of its own (127.0.0.1 unless told).
int connectTo(quint16 port, const char *from = nullptr)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (from) {
        ::inet_pton(AF_INET, from, &address.sin_addr);
        ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    }
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Everything the service sends until it closes the connection or timeoutMs pass.
std::string readAll(int fd, int timeoutMs = 10000)
{
    std::string answer;
    char buffer[4096];
    for (pollfd p{fd, POLLIN, 0}; ::poll(&p, 1, timeoutMs) > 0;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        answer.append(buffer, size_t(n));
    }
    return answer;
}

// The resident memory of this process (which runs the service) in kB.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Sends header lines without end until the service answers; returns its answer and how many
// bytes it let through.
std::pair<std::string, size_t> floodHeaders(quint16 port, size_t limit)
{
    const int fd = connectTo(port);
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    std::string lines;
    while (lines.size() < 64 * 1024)
        lines += "X-Flood: 1\r\n";
    std::string pending = "GET /endpoint/dreamloom/ HTTP/1.1\r\n" + lines;
    size_t sent = 0;
    std::string answer;
    while (sent < limit) {
        pollfd p{fd, POLLIN | POLLOUT, 0};
        if (::poll(&p, 1, 10000) <= 0)
            break;
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            ::fcntl(fd, F_SETFL, 0);
            answer = readAll(fd);
            break;
        }
        const ssize_t n = ::send(fd, pending.data(), pending.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EAGAIN)
            continue;
        if (n < 0)
            break;
        sent += size_t(n);
        pending.erase(0, size_t(n));
        if (pending.empty())
            pending = lines;
    }
    ::close(fd);
    return {answer, sent};
}
} // namespace

class SlowClientTest : public ServiceFixture
{
protected:
    LocalService::Options serviceOptions() const override
    {
        LocalService::Options options;
        options.limits.headDeadlineMs = 1500;
        return options;
    }
};

TEST_F(SlowClientTest, SlowClientsDoNotStarveOthers)
{    // 200 clients that start a request and never finish its headers.
    std::vector<int> slow;
    for (int i = 0; i < 200; ++i) {
        const int fd = connectTo(service->port());
        ASSERT_GE(fd, 0);
        ::send(fd, "POST /txt2img HTTP/1.1\r\nHost: 127", 33, MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    const auto valid = textToImage(generationParameters());
    ASSERT_TRUE(valid);
    EXPECT_EQ(valid->status, 200);
    EXPECT_FALSE(decoded(valid).isNull());
    // Each slow client is told why at its deadline, and let go.
    for (int fd : slow) {
        EXPECT_EQ(readAll(fd).substr(0, 12), "HTTP/1.1 408");
        ::close(fd);
    }
}

TEST_F(ServiceFixture, EndlessHeadersAre431AndTakeNoMemory)
{
    const long before = residentKb();
    for (int i = 0; i < 4; ++i) {
        const auto [answer, sent] = floodHeaders(service->port(), size_t(64) << 20);
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 431") << answer;
        // Cut off at the 32 KiB head (HeadsAreRefusedPastTheir32KiB): what got through beyond
        // it is what the two sockets' buffers hold on loopback (about 2.5 MiB here).
        EXPECT_LT(sent, size_t(4) << 20);
        const auto valid = client->Get("/endpoint/dreamloom/");
        ASSERT_TRUE(valid);
        EXPECT_EQ(valid->status, 200);
    }
    EXPECT_LT(residentKb() - before, 8 * 1024);
}

namespace {
// A head of exactly total bytes (request line, headers, the empty line) asking for the
// configuration, in header lines well under the line limits.
std::string headOfSize(size_t total)
{
    std::string head = "GET /endpoint/dreamloom/ HTTP/1.1\r\nHost: a\r\nConnection: close\r\n";
    const std::string line = "X-Pad: ";
    while (head.size() + 2 < total) {
        const size_t room = total - 2 - head.size() - line.size() - 2;
        // Leave at least one byte for a last line, so that every line has a value.
        const size_t value = room > 4000 ? std::min<size_t>(4000, room - 1) : room;
        head += line + std::string(value, 'x') + "\r\n";
    }
    return head + "\r\n";
}
} // namespace

TEST_F(ServiceFixture, HeadsAreRefusedPastTheir32KiB)
{
    const ServerLimits limits;
    ASSERT_EQ(limits.maxHeadBytes, 32768u);
    struct Case {
        size_t bytes;
        const char *status;
    };
    for (const Case &c : {Case{limits.maxHeadBytes, "200"}, Case{limits.maxHeadBytes + 1, "431"}}) {
        const std::string head = headOfSize(c.bytes);
        ASSERT_EQ(head.size(), c.bytes);
        const int fd = connectTo(service->port());
        ASSERT_EQ(::send(fd, head.data(), head.size(), MSG_NOSIGNAL), ssize_t(head.size()));
        const std::string answer = readAll(fd);
        ::close(fd);
        EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.bytes << ": " << answer;
    }
}

// The service with short deadlines, so that clients can pass them in a test's time.
class ShortLimitsTest : public ServiceFixture
{
protected:
    static constexpr int deadlineMs = 1500;
    static constexpr int stallMs = 1000;
    LocalService::Options serviceOptions() const override
    {
        LocalService::Options options;
        options.limits.headDeadlineMs = deadlineMs;
        options.limits.bodyDeadlineMs = deadlineMs;
        options.limits.writeStallMs = stallMs;
        return options;
    }
};

// A client sends the first part of a request at once and the rest one byte every 250 ms: its
// head, or its body, must still be cut off at the deadline counted from the start of that part,
// however busy the connection looks (a deadline that started again with every byte never ends).
TEST_F(ShortLimitsTest, ARequestTrickledByteByByteIsCutOffAtItsDeadline)
{
    struct Case {
        const char *what;
        std::string atOnce, trickled;
        const char *reason;
    };
    const Case cases[] = {
        {"head", "", "GET /endpoint/dreamloom/ HTTP/1.1\r\nHost: a\r\nX-Slow: " + std::string(100, 'x'),
         "the request line and headers must arrive within 1500 ms"},
        {"body", "POST /nowhere HTTP/1.1\r\nHost: a\r\nContent-Length: 100\r\n\r\n", std::string(100, 'x'),
         "the request body must arrive within 1500 ms"},
    };
    for (const Case &c : cases) {
        const int fd = connectTo(service->port());
        ASSERT_GE(fd, 0);
        if (!c.atOnce.empty())
            ::send(fd, c.atOnce.data(), c.atOnce.size(), MSG_NOSIGNAL);
        QElapsedTimer sinceStart;
        sinceStart.start();
        std::string answer;
        for (const char byte : c.trickled) {
            if (sinceStart.elapsed() > 3 * deadlineMs)
                break;
            ::send(fd, &byte, 1, MSG_NOSIGNAL);
            if (pollfd p{fd, POLLIN, 0}; ::poll(&p, 1, 250) > 0) {
                answer = readAll(fd);
                break;
            }
        }
        const qint64 elapsed = sinceStart.elapsed();
        ::close(fd);
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 408") << c.what << ": " << answer;
        EXPECT_NE(answer.find(c.reason), std::string::npos) << c.what << ": " << answer;
        EXPECT_GE(elapsed, deadlineMs - 100) << c.what;
        EXPECT_LT(elapsed, deadlineMs + 1000) << c.what;
    }
}

TEST_F(ServiceFixture, PictureAnswersIgnoreRange)
{
    const QJsonObject parameters = generationParameters();
    const QByteArray token = Hs256Token::sign(parameters, settings.generationKey);
    const httplib::MultipartFormDataItems form{field("data", pretty(parameters))};
    const auto whole = client->Post("/txt2img", headers(token), form);
    std::string ranges = "bytes=0-";
    for (int i = 0; i < 200; ++i)
        ranges += ",0-";
    httplib::Headers ranged = headers(token);
    ranged.emplace("Range", ranges);
    const auto answer = client->Post("/txt2img", ranged, form);
    ASSERT_TRUE(whole);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_EQ(answer->body, whole->body);
}

TEST_F(ServiceFixture, PipelinedRequestsAreAnsweredInOrder)
{
    const int fd = connectTo(service->port());
    const QByteArray token = Hs256Token::sign(generationParameters(), settings.generationKey);
    const std::string requests = "GET /endpoint/dreamloom/ HTTP/1.1\r\nHost: a\r\n\r\n"
                                 "POST /txt2img HTTP/1.1\r\nHost: a\r\nAuthorization: Bearer " + token.toStdString() +
                                 "\r\nX-Firebase-AppCheck: " + attestationToken().toStdString() +
                                 "\r\nContent-Length: 5\r\n\r\nhello"
                                 "GET /nothing HTTP/1.1\r\nHost: a\r\n\r\n"
                                 "GET /endpoint/enhance/ HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(::send(fd, requests.data(), requests.size(), MSG_NOSIGNAL), ssize_t(requests.size()));
    const std::string answers = readAll(fd);
    ::close(fd);
    std::vector<std::string> statuses;
    for (size_t at = 0; (at = answers.find("HTTP/1.1 ", at)) != std::string::npos; at += 9)
        statuses.push_back(answers.substr(at + 9, 3));
    EXPECT_EQ(statuses, (std::vector<std::string>{"200", "400", "404", "200"})) << answers;
    EXPECT_NE(answers.find("Connection: close"), std::string::npos);
}

class CapsTest : public ServiceFixture
{
protected:
    LocalService::Options serviceOptions() const override
    {
        LocalService::Options options;
        options.limits.maxConnections = 4;
        options.limits.maxBufferedBytes = 64 * 1024;
        return options;
    }
};

TEST_F(CapsTest, ConnectionAndBufferCapsMakeRoomForValidClients)
{
    // Four unfinished requests fill the connections; a new client pushes out the oldest.
    std::vector<int> waiting;
    for (int i = 0; i < 4; ++i) {
        waiting.push_back(connectTo(service->port()));
        ::send(waiting.back(), "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL);
        ASSERT_TRUE(client->Get("/endpoint/dreamloom/")); // the service has taken it in
    }
    const auto valid = client->Get("/endpoint/dreamloom/");
    ASSERT_TRUE(valid);
    EXPECT_EQ(valid->status, 200);
    EXPECT_EQ(readAll(waiting.front()), ""); // closed without an answer
    for (int fd : waiting)
        ::close(fd);

    // A body that would pass the buffered total is turned away before it is read.
    const auto large = client->Post("/nowhere", std::string(100 * 1024, 'x'), "application/octet-stream");
    ASSERT_TRUE(large);
    EXPECT_EQ(large->status, 503);
    EXPECT_EQ(large->get_header_value("Retry-After"), "1");
}

// The status of the service's next answer on the connection ("" when none comes in 10 s).
std::string statusOf(int fd)
{
    std::string answer;
    char byte;
    for (pollfd p{fd, POLLIN, 0}; answer.size() < 12 && ::poll(&p, 1, 10000) > 0 && ::recv(fd, &byte, 1, 0) == 1;)
        answer += byte;
    return answer.size() == 12 ? answer.substr(9) : std::string();
}

// The head of a picture request whose body of length bytes is still to come.
std::string pictureHead(size_t length, const std::string &authorization = {}, const std::string &attestation = {})
{
    std::string head = "POST /txt2img HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\n";
    if (!authorization.empty())
        head += "Authorization: " + authorization + "\r\nX-Firebase-AppCheck: " + attestation + "\r\n";
    return head + "Content-Length: " + std::to_string(length) + "\r\n\r\n";
}

TEST_F(ServiceFixture, HeadOnlyClientsLockNobodyOut)
{
    // Four clients without a token send the head of a 16 MiB request and come back whenever
    // they are let go; four with a valid token send the head alone and then wait.
    const std::string stranger = pictureHead(16 << 20);
    std::atomic<bool> stop = false;
    std::atomic<int> refused401 = 0;
    std::vector<std::thread> strangers;
    for (int i = 0; i < 4; ++i)
        strangers.emplace_back([&] {
            for (int round = 0; round < 1000 && !stop; ++round) {
                const int fd = connectTo(service->port());
                ::send(fd, stranger.data(), stranger.size(), MSG_NOSIGNAL);
                refused401 += statusOf(fd) == "401";
                ::close(fd);
            }
        });
    const QByteArray token = Hs256Token::sign(generationParameters(), settings.generationKey);
    const std::string holder = pictureHead(16 << 20, "Bearer " + token.toStdString(), attestationToken().toStdString());
    std::vector<int> holders;
    for (int i = 0; i < 4; ++i) {
        holders.push_back(connectTo(service->port()));
        ::send(holders.back(), holder.data(), holder.size(), MSG_NOSIGNAL);
    }

    for (int i = 0; i < 5; ++i) {
        const auto valid = textToImage(generationParameters());
        ASSERT_TRUE(valid);
        EXPECT_EQ(valid->status, 200) << valid->body;
    }
    stop = true;
    for (std::thread &thread : strangers)
        thread.join();
    EXPECT_GT(refused401, 0);
    for (int fd : holders)
        ::close(fd);
}

class ClientBudgetTest : public ServiceFixture
{
protected:
    LocalService::Options serviceOptions() const override
    {
        LocalService::Options options;
        options.limits.maxBufferedPerClient = 1 << 20;
        return options;
    }
};

TEST_F(ClientBudgetTest, BodiesCountAsTheyArrivePerClientAddress)
{
    const QByteArray token = Hs256Token::sign(generationParameters(), settings.generationKey);
    const std::string head = pictureHead(800 << 10, "Bearer " + token.toStdString(), attestationToken().toStdString());
    const std::string part(700 << 10, 'x');
    auto sendPart = [&](const char *from) {
        const int fd = connectTo(service->port(), from);
        ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        ::send(fd, part.data(), part.size(), MSG_NOSIGNAL);
        return fd;
    };
    // One address past its share is turned away (whichever connection the service read last);
    // another address is not.
    const int first = sendPart("127.0.0.2");
    const int second = sendPart("127.0.0.2");
    pollfd both[] = {{first, POLLIN, 0}, {second, POLLIN, 0}};
    ASSERT_EQ(::poll(both, 2, 10000), 1);
    EXPECT_EQ(statusOf(both[0].revents ? first : second), "503");
    const int other = sendPart("127.0.0.3");
    const std::string rest(100 << 10, 'x');
    ::send(other, rest.data(), rest.size(), MSG_NOSIGNAL);
    EXPECT_EQ(statusOf(other), "400"); // a whole body, not a form
    const auto valid = textToImage(generationParameters());
    ASSERT_TRUE(valid);
    EXPECT_EQ(valid->status, 200);
    for (int fd : {first, second, other})
        ::close(fd);
}

// A client asks for a four times upscale to 4096 x 4096 (an answer of about 8 MB, more than the
// two sockets' buffers hold on loopback) and never reads: the service gives the answer up once nothing moved for the
// stall time, and serves others meanwhile.
TEST_F(ShortLimitsTest, AClientThatNeverReadsItsAnswerIsLetGo)
{
    QImage noise(1024, 1024, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 256, (x * y) % 256, (x ^ y) % 256));
    const std::string picture = JpegCodec::encode(noise, 100).toStdString();
    QElapsedTimer upscale;
    upscale.start();
    const auto whole = enhance("/enhance_image", {{"image", picture, "test.jpeg", "image/jpeg"},
                                                  field("outscale", "4")});
    const qint64 upscaleMs = upscale.elapsed();
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->status, 200);
    ASSERT_GT(whole->body.size(), size_t(6) << 20);

    const std::string body = "--b\r\nContent-Disposition: form-data; name=\"image\"; filename=\"test.jpeg\"\r\n"
                             "Content-Type: image/jpeg\r\n\r\n" + picture +
                             "\r\n--b\r\nContent-Disposition: form-data; name=\"outscale\"\r\n\r\n4\r\n--b--\r\n";
    std::string request = "POST /enhance_image HTTP/1.1\r\nHost: a\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                          "Content-Length: " + std::to_string(body.size()) + "\r\n";
    for (const auto &[name, value] : headers(Hs256Token::sign(enhancementClaims(), settings.enhancementKey)))
        request += name + ": " + value + "\r\n";
    request += "\r\n" + body;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int smallBuffer = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &smallBuffer, sizeof smallBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(service->port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));

    // The client reads nothing for longer than the upscale and the stall take together;
    // meanwhile others are served.
    QElapsedTimer idle;
    idle.start();
    const auto other = client->Get("/endpoint/dreamloom/");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
    QThread::msleep(ulong(std::max<qint64>(0, 2 * upscaleMs + stallMs + 1000 - idle.elapsed())));
    const std::string answer = readAll(fd, 5000);
    ::close(fd);
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 200");
    EXPECT_LT(answer.size(), whole->body.size()); // given up, not taken in whole
}
