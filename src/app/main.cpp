/*
 * Parses the command line and chooses one run: help, a history job, one of the headless jobs, or
 * the QML window. History runs with only a core application and no services; the other runs start
 * AppServices first. The backends module is loaded at once for headless runs and screenshots. For
 * the plain window it is loaded in the background from the callback given to AppWindow::load.
 * Option, service and backends errors exit with 2; a failed window or edit screenshot exits with
 * 1.
 */
#include "appdelegate.h"
#include "appoptions.h"
#include "appservices.h"
#include "appwindow.h"
#include "backendsmodule.h"
#include "defaults.h"
#include "device.h"
#include "editshowcase.h"
#include "firstframe.h"
#include "headlessedit.h"
#include "headlessgenerate.h"
#include "headlesshistory.h"
#include "headlessremix.h"
#include "headlessresume.h"
#include "historybin.h"
#include "historystore.h"
#include "launchservices.h"
#include "modelmanager.h"
#include "navigator.h"
#include "networkopera.h"
#include "onboardingnavigationviewcontroller.h"
#include "preferencesstore.h"
#include "scenedelegate.h"
#include "screenshotpages.h"
#include "stablediffusion.h"
#include "ux.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>

int main(int argc, char **argv)
{
    // The raw arguments are decoded in the local 8-bit encoding and kept whole, program name
    // included, for the parser and later the delegate.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QString error;
    // Options are parsed before any application object exists, so a bad command line fails without
    // touching a display.
    const std::optional<AppOptions> options = AppOptions::parse(arguments, &error);
    if (!options) {
        std::fprintf(stderr, "dreamloom: %s\n", qPrintable(error));
        return 2;
    }
    if (options->help) {
        // The help text names the program as it was started, which it reads from the application.
        const QCoreApplication named(argc, argv);
        std::fputs(qPrintable(AppOptions::helpText()), stdout);
        return 0;
    }

    // History actions only need the history store and defaults, so they return here before
    // AppServices starts or any backends load.
    if (options->history.actions() > 0) {
        const QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Dreamloom"));
        Defaults::install();
        QTextStream out(stdout);
        QTextStream err(stderr);
        HeadlessHistory job(ModelManager::shared(), HistoryStore::shared()->imageDirectory(), out,
                            err);
        return job.run(HeadlessHistory::Request::from(options->history));
    }

    // The headless mode needs no display.
    const bool headless = options->generatePrompt || options->remixPicture || options->resume ||
                          (options->editPicture && options->screenshotFile.isEmpty());
    const std::unique_ptr<QCoreApplication> app =
        headless ? std::make_unique<QCoreApplication>(argc, argv)
                 : std::make_unique<QGuiApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Dreamloom"));

    // Only the "progress" screenshot page gets a non-zero pause from the services; every other run
    // passes 0 ms.
    const std::unique_ptr<AppServices> services =
        AppServices::start(options->deploymentFile, &error, options->backendUrl,
                           std::chrono::milliseconds(options->page == QLatin1String("progress")
                                                         ? ScreenshotPages::progressPagePauseMs
                                                         : 0));
    if (!services) {
        std::fprintf(stderr, "dreamloom: %s\n", qPrintable(error));
        return 2;
    }
    Defaults::install();
    // What has been in the bin for too long goes once the history has loaded.
    HistoryBin::sweepWhenLoaded(ModelManager::shared());
    // The embedded service and the HTTP client come from the backends module: after the first
    // frame in the window (requests sent before wait for them); at once without a window, and
    // for a screenshot, whose page may need them at the first frame.
    const QString moduleDirectory = QCoreApplication::applicationDirPath();
    // Stays null when the window loads the module after its first frame; the screenshot branch
    // below relies on it being set.
    const Backends *backends = nullptr;
    if (headless || !options->screenshotFile.isEmpty()) {
        backends = loadBackendsModule(moduleDirectory, &error);
        if (!backends || !services->attach(*backends, &error)) {
            std::fprintf(stderr, "dreamloom: %s\n", qPrintable(error));
            return 2;
        }
    }
    AppDelegate delegate(services->settings(), services->httpClient(), *PreferencesStore::shared(),
                         StableDiffusion::shared(), NetworkOpera::shared(), LaunchServices::shared());
    // mid(1) drops the program name, so the delegate sees only the user's arguments.
    delegate.didFinishLaunching(arguments.mid(1));

    // The headless jobs are tried in a fixed order and each returns its own exit code, so at most
    // one of them runs.
    if (options->generatePrompt) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        HeadlessGenerate job(ModelManager::shared(), Navigator::shared(), out, err);
        return job.run({*options->generatePrompt, options->outFile, options->save, options->advanced});
    }

    if (options->resume) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        return HeadlessResume(ModelManager::shared(), out, err).run();
    }

    if (options->remixPicture) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        HeadlessRemix job(ModelManager::shared(), Navigator::shared(), out, err);
        return job.run({*options->remixPicture, options->outFile, options->save, options->advanced});
    }

    if (headless && options->editPicture) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        HeadlessEdit job(ModelManager::shared(), out, err);
        return job.run({*options->editPicture, options->removeMask, options->fixFace,
                        options->upscale, options->outFile});
    }

    // Reached only when a window will be shown: every headless run has returned above.
    UX::configure(services->settings());
    // A screenshot shows its page alone, without the first-run onboarding or the rating card.
    if (!options->screenshotFile.isEmpty())
        OnboardingCheck::shared().setEnabled(false);
    if (options->device)
        Device::shared().force(options->device);
    QQmlApplicationEngine engine;
    // The callback captures the directory by value because the background attach may outlive this
    // scope; it does nothing when the module was already attached.
    QQuickWindow *window = AppWindow::load(engine, [&services, backends, moduleDirectory] {
        if (!backends)
            services->attachInBackground([moduleDirectory](QString *reason) {
                return loadBackendsModule(moduleDirectory, reason);
            });
    });
    if (!window)
        return 1;
    SceneDelegate scene(StableDiffusion::shared(), NetworkOpera::shared(), LaunchServices::shared());
    scene.sceneWillConnect();
    if (options->device == DeviceKind::tablet)
        AppWindow::resizeToFit(window, QSize(1024, 768));
    // Here editPicture implies a screenshot file, since a headless edit has already returned.
    if (options->editPicture) {
        // The edit screen's picture for the README: the window on the edit screen.
        if (!EditShowcase::screenshot(window, *options->editPicture, options->removeMask,
                                      options->screenshotFile, &error)) {
            std::fprintf(stderr, "dreamloom: %s\n", qPrintable(error));
            return 1;
        }
    } else if (!options->screenshotFile.isEmpty()) {
        // backends is non-null here because a screenshot file made the module load before the
        // delegate started.
        ScreenshotPages::useBackends(*backends);
        AppWindow::screenshotAndQuit(window, options->screenshotFile, options->page);
    } else if (options->quitAtFirstFrame) {
        FirstFrame::quitAtIt(window);
    }
    // Also the exit path for the screenshot and first-frame runs, which quit the loop themselves.
    return QCoreApplication::exec();
}
