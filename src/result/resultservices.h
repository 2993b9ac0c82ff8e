#pragma once

#include "model.h"
#include "stablediffusion.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

// What the result screen asks of the generation and enhancement services and of the
// connectivity monitor. standard() goes to the real ones; tests replace single entries
// (for example the connectivity state, which a test cannot switch off).
struct ResultServices {
    // (picture or absent, status), once, on the main thread.
    using Completion = ServiceCompletion;

    std::function<void(const ModelPtr &, Completion)> requestGeneration;
    std::function<void(const QImage &, Completion)> enhanceImage;
    // Asks the configuration host where the services are now: (normalised host, which), where
    // which is 0 for the generation host and 1 for the enhancement host.
    std::function<void(std::function<void(const QString &host, int which)>)> lookUpHosts;
    // Takes the generation host just looked up as the current one and fetches both addresses
    // anew, so that a request made right after goes to the new host.
    std::function<void(const QString &generationHost)> discoverHosts;
    std::function<QString()> hostURL;
    std::function<void()> cancelRunning;
    // Sends the service's reports on the running generation to handler while context lives.
    std::function<void(QObject *context, std::function<void(const ProgressReport &)> handler)> observeProgress;
    std::function<bool()> isConnected;

    static ResultServices standard();
};
