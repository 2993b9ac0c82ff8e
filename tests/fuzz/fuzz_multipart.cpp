// Whole HTTP requests through the service's route table, as bytes from the network: request
// line, headers, multipart bodies, tokens, parameters and pictures. The placeholders @GEN@,
// @ENH@ and @ATT@ in the input become valid generation, enhancement and attestation tokens, so
// mutations reach the checks behind authorisation.
#include "draingate.h"
#include "fuzzfixture.h"
#include "hs256token.h"
#include "resources.h"
#include "routetable.h"
#include "testcontrol.h"

#include <QJsonObject>
#include <httplib.h>

namespace {
// An in-memory connection: reads the request, discards the answer.
class MemoryStream : public httplib::Stream
{
public:
    explicit MemoryStream(std::string input) : m_input(std::move(input)) {}
    bool is_readable() const override { return m_position < m_input.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char *ptr, size_t size) override
    {
        const size_t n = std::min(size, m_input.size() - m_position);
        std::memcpy(ptr, m_input.data() + m_position, n);
        m_position += n;
        return ssize_t(n);
    }
    ssize_t write(const char *, size_t size) override { return ssize_t(size); }
    void get_remote_ip_and_port(std::string &ip, int &port) const override { ip = "127.0.0.1", port = 40000; }
    void get_local_ip_and_port(std::string &ip, int &port) const override { ip = "127.0.0.1", port = 8080; }
    socket_t socket() const override { return INVALID_SOCKET; }

private:
    std::string m_input;
    size_t m_position = 0;
};

class FuzzServer : public httplib::Server
{
public:
    using httplib::Server::process_request;
};

// The payload the @GEN@ token carries: a small picture so that a passing request stays fast.
QJsonObject generationPayload()
{
    return QJsonObject{{"prompt", "a small fuzzed picture"}, {"negative_prompt", ""}, {"scale", 7},
                       {"num_inference_steps", 10}, {"seed", 1}, {"width", 16}, {"height", 16},
                       {"scheduler", "euler_a"}, {"model_name", ""}, {"iat", FuzzFixture::Now - 1},
                       {"exp", FuzzFixture::Now + 60}, {"upscale", true}, {"hide_nsfw", true}, {"strength", 0.5}};
}

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

struct Harness {
    DeploymentSettings settings = FuzzFixture::settings();
    Resources resources{settings, [] { return FuzzFixture::Now; }};
    TestControl control;
    DrainGate gate;
    FuzzServer server;
    std::string generationToken = Hs256Token::sign(generationPayload(), settings.generationKey).toStdString();
    std::string enhancementToken =
        Hs256Token::sign(QJsonObject{{"iat", FuzzFixture::Now - 30}, {"exp", FuzzFixture::Now + 60}, {"jti", settings.jti}},
                         settings.enhancementKey)
            .toStdString();
    std::string attestationToken =
        Hs256Token::sign(QJsonObject{{"iat", FuzzFixture::Now - 1}, {"exp", FuzzFixture::Now + 600}}, settings.attestationKey)
            .toStdString();

    Harness()
    {
        server.set_payload_max_length(1 << 20);
        installRoutes(server, {resources, control, gate, false, [] { return QStringLiteral("http://127.0.0.1:8080"); }});
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Harness harness;
    std::string input(reinterpret_cast<const char *>(data), size);
    replaceAll(input, "@GEN@", harness.generationToken);
    replaceAll(input, "@ENH@", harness.enhancementToken);
    replaceAll(input, "@ATT@", harness.attestationToken);
    MemoryStream stream(std::move(input));
    bool closed = false;
    harness.server.process_request(stream, true, closed, [](httplib::Request &) {});
    return 0;
}
