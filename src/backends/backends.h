#pragma once

#include "deploymentsettings.h"
#include "httpclient.h"
#include "localservice.h"
#include "picturegenerator.h"

#include <QString>
#include <memory>

// What the app needs from the libraries it loads after its first frame (the HTTP server,
// OpenCV and libcurl): the embedded service and the HTTP client. Reached through this table
// only, so that the app itself links none of them.
class Backends {
public:
    // The embedded service, stopped and freed by the code that started it.
    using Service = std::unique_ptr<LocalService, void (*)(LocalService *)>;

    virtual ~Backends() = default;
    // Starts the embedded service; on failure returns null and sets error.
    virtual Service startService(const DeploymentSettings &settings, LocalServiceOptions options,
                                 QString *error) const = 0;
    // The desktop HTTP client; call on the thread that receives its outcomes (the main thread).
    virtual std::shared_ptr<HttpClient> makeHttpClient() const = 0;
    // A picture as the embedded service draws it (the sample pictures of screenshots).
    virtual QImage drawPicture(const PictureRequest &request) const = 0;
};

// The backends linked into this binary (the backends module, tests).
const Backends &linkedBackends();
