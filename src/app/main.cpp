#include "appoptions.h"
#include "appwindow.h"
#include "device.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QString error;
    const std::optional<AppOptions> options = AppOptions::parse(arguments, &error);
    if (!options) {
        std::fprintf(stderr, "dreamloom: %s\n", qPrintable(error));
        return 2;
    }
    if (options->help) {
        std::fputs(qPrintable(AppOptions::helpText()), stdout);
        return 0;
    }

    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Dreamloom"));
    if (options->device)
        Device::shared().force(options->device);

    QQmlApplicationEngine engine;
    QQuickWindow *window = AppWindow::load(engine);
    if (!window)
        return 1;
    if (options->device == DeviceKind::tablet)
        window->resize(1024, 768);
    if (!options->screenshotFile.isEmpty())
        AppWindow::screenshotAndQuit(window, options->screenshotFile);
    return QGuiApplication::exec();
}
