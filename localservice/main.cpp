// dreamloom-service --host H --port N --settings FILE [--backend URL] [--slots N] [--announce URL]
//                   [--drain-seconds N] [--test-control]
// Serves until SIGINT or SIGTERM, then drains: takes no new work, finishes what it holds (for at
// most the drain time) and exits 0. Keys come only from the settings file and are never printed.
#include "localservice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <unistd.h>

// Parses and checks the command line, loads the deployment settings and any image-engine settings,
// starts LocalService and prints its base address on stdout. SIGINT and SIGTERM are blocked before
// the service starts, so threads created afterwards inherit the mask and the main thread alone
// takes the signal through sigwait. On a stop signal it drains the service for the drain limit and
// returns 0. Any bad option or failed start returns 2 with a message on stderr. The HTTP drain
// route reaches the same path by sending SIGTERM to this process.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dreamloom-service"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The local Dreamloom generation and enhancement service."));
    parser.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Address to listen on."), QStringLiteral("H"),
                                  QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port; 0 picks a free one."), QStringLiteral("N"),
                                  QStringLiteral("0"));
    const QCommandLineOption settingsFile(QStringLiteral("settings"), QStringLiteral("Deployment settings JSON file."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption testControl(QStringLiteral("test-control"),
                                         QStringLiteral("Enable the /_test/ fault and announcement endpoints (loopback only)."));
    const QCommandLineOption backend(QStringLiteral("backend"),
                                     QStringLiteral("Forward picture requests to the sdapi/v1 image engine at URL."),
                                     QStringLiteral("URL"));
    const QCommandLineOption slotOption(QStringLiteral("slots"),
                                   QStringLiteral("Pictures made at once (default: one per core, at most four; with an "
                                                  "engine, its \"maxConcurrent\")."),
                                   QStringLiteral("N"));
    const QCommandLineOption announce(QStringLiteral("announce"),
                                      QStringLiteral("Base address the configuration endpoints announce, such as the "
                                                     "load balancer's (default: this service's own)."),
                                      QStringLiteral("URL"));
    const QCommandLineOption drainSeconds(QStringLiteral("drain-seconds"),
                                          QStringLiteral("On SIGTERM, how long to finish held requests (default: 60, "
                                                         "with an engine its time-out and 10 more)."),
                                          QStringLiteral("N"));
    parser.addOptions({host, port, settingsFile, backend, slotOption, announce, drainSeconds, testControl});
    parser.process(app);

    // Every validation failure below returns this lambda's result, so main exits with 2 after one
    // prefixed line on stderr.
    auto fail = [](const QString &message) {
        std::fprintf(stderr, "dreamloom-service: %s\n", qPrintable(message));
        return 2;
    };
    bool portOk = false;
    // The default "0" parses as valid; values above 65535 are refused because they would not fit
    // the quint16 port.
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (!portOk || portNumber > 65535)
        return fail(QStringLiteral("--port must be a number from 0 to 65535"));
    if (!parser.isSet(settingsFile))
        return fail(QStringLiteral("--settings FILE is required"));
    QString error;
    // An empty result means the file could not be used, and error then carries the reason.
    const auto settings = DeploymentSettings::fromFile(parser.value(settingsFile), &error);
    if (!settings)
        return fail(error);
    // The settings file's "backend" object; --backend alone names just the address.
    std::optional<BackendSettings> engine = BackendSettings::fromSettingsFile(parser.value(settingsFile), &error);
    // An empty result with no error means the file has no backend object, which is allowed.
    if (!engine && !error.isEmpty())
        return fail(error);
    if (parser.isSet(backend)) {
        const auto fromUrl = BackendSettings::fromUrl(parser.value(backend), &error);
        if (!fromUrl)
            return fail(error);
        // When both are given, the file keeps its other engine settings (time-out, queue) and only
        // the address comes from --backend.
        if (engine)
            engine->url = fromUrl->url;
        else
            engine = fromUrl;
    }

    // An unset option returns true and leaves *out alone, so the caller's preset default survives;
    // a set one must parse as an int within low..high inclusive.
    auto count = [&parser](const QCommandLineOption &option, int low, int high, int *out) {
        if (!parser.isSet(option))
            return true;
        bool ok = false;
        *out = parser.value(option).toInt(&ok);
        return ok && *out >= low && *out <= high;
    };
    int slotCount = 0;
    if (!count(slotOption, 1, 64, &slotCount))
        return fail(QStringLiteral("--slots must be a number from 1 to 64"));
    // Preset before count so --drain-seconds can override it; for example, an engine time-out of
    // 120 gives 130 seconds, and no engine gives 60.
    int drainLimit = engine ? engine->timeoutSeconds + 10 : 60;
    if (!count(drainSeconds, 0, 3600, &drainLimit))
        return fail(QStringLiteral("--drain-seconds must be a number from 0 to 3600"));
    QString announced;
    if (parser.isSet(announce)) {
        const QUrl url(parser.value(announce), QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
            url.host().isEmpty() || !url.userInfo().isEmpty() || url.path().size() > 1 || url.hasQuery() ||
            url.hasFragment())
            return fail(QStringLiteral("--announce must be an http:// or https:// base address such as "
                                       "http://127.0.0.1:8080"));
        // Removing the path also drops a lone trailing "/", so the announced base never ends in a
        // slash.
        announced = url.adjusted(QUrl::RemovePath).toString();
    }

    // Signals are taken by sigwait below, so every thread starts with them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With SIGPIPE ignored, writing to a socket the peer has closed fails with an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    LocalService::Options options;
    options.host = parser.value(host);
    options.port = quint16(portNumber);
    options.testControl = parser.isSet(testControl);
    // slotCount stays 0 unless --slots was given; a given value replaces the running count of both
    // the local queue and the engine's queue.
    if (slotCount > 0) {
        options.queue.running = slotCount;
        if (engine)
            engine->queue.running = slotCount;
    }
    options.backend = engine;
    options.announcedBase = announced;
    // A drain asked for over HTTP goes the way of SIGTERM.
    options.drainRequested = [] { ::kill(::getpid(), SIGTERM); };
    auto service = LocalService::start(*settings, options, &error);
    if (!service)
        return fail(error);
    // stdout carries only the base address and is flushed at once; with --port 0 this is where the
    // chosen port appears.
    std::printf("%s\n", qPrintable(service->baseUrl()));
    if (engine)
        std::fprintf(stderr, "dreamloom-service: picture requests go to the image engine at %s\n", qPrintable(engine->url));
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    std::fprintf(stderr, "dreamloom-service: draining\n");
    // drain returns false when requests outlived the limit; the exit code is still 0.
    if (!service->drain(std::chrono::seconds(drainLimit)))
        std::fprintf(stderr, "dreamloom-service: requests still running after %d s of draining were cut off\n",
                     drainLimit);
    return 0;
}
