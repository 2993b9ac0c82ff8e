// dreamloom-service --host H --port N --settings FILE [--backend URL] [--test-control]
// Serves until SIGINT or SIGTERM. Keys come only from the settings file and are never printed.
#include "localservice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <pthread.h>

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
    parser.addOptions({host, port, settingsFile, backend, testControl});
    parser.process(app);

    auto fail = [](const QString &message) {
        std::fprintf(stderr, "dreamloom-service: %s\n", qPrintable(message));
        return 2;
    };
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (!portOk || portNumber > 65535)
        return fail(QStringLiteral("--port must be a number from 0 to 65535"));
    if (!parser.isSet(settingsFile))
        return fail(QStringLiteral("--settings FILE is required"));
    QString error;
    const auto settings = DeploymentSettings::fromFile(parser.value(settingsFile), &error);
    if (!settings)
        return fail(error);
    // The settings file's "backend" object; --backend alone names just the address.
    std::optional<BackendSettings> engine = BackendSettings::fromSettingsFile(parser.value(settingsFile), &error);
    if (!engine && !error.isEmpty())
        return fail(error);
    if (parser.isSet(backend)) {
        const auto fromUrl = BackendSettings::fromUrl(parser.value(backend), &error);
        if (!fromUrl)
            return fail(error);
        if (engine)
            engine->url = fromUrl->url;
        else
            engine = fromUrl;
    }

    // Signals are taken by sigwait below, so every thread starts with them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    LocalService::Options options;
    options.host = parser.value(host);
    options.port = quint16(portNumber);
    options.testControl = parser.isSet(testControl);
    options.backend = engine;
    auto service = LocalService::start(*settings, options, &error);
    if (!service)
        return fail(error);
    std::printf("%s\n", qPrintable(service->baseUrl()));
    if (engine)
        std::fprintf(stderr, "dreamloom-service: picture requests go to the image engine at %s\n", qPrintable(engine->url));
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    service->stop();
    return 0;
}
