/*
 * Implements the Backends table once, forwarding each call to code linked directly into this
 * binary; linkedBackends hands out the single instance.
 */
#include "backends.h"

#include "curlhttpclient.h"

namespace {
class LinkedBackends : public Backends {
public:
    Service startService(const DeploymentSettings &settings, LocalServiceOptions options,
                         QString *error) const override
    {
        // The pointer is released into a Service whose captureless deleter lambda converts to the
        // function pointer that type needs.
        return {LocalService::start(settings, std::move(options), error).release(),
                [](LocalService *service) { delete service; }};
    }

    std::shared_ptr<HttpClient> makeHttpClient() const override
    {
        return std::make_shared<CurlHttpClient>();
    }

    QImage drawPicture(const PictureRequest &request) const override
    {
        return generatePicture(request);
    }
};
} // namespace

const Backends &linkedBackends()
{
    // A function-local static, built on first call and shared by every caller afterwards.
    static const LinkedBackends backends;
    return backends;
}
