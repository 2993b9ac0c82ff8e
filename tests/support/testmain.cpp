// GoogleTest entry point with a Qt application object, so queued calls and timers work.
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef DREAMLOOM_TEST_GUI
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {
#ifdef DREAMLOOM_TEST_GUI
QtMessageHandler printMessage = nullptr;

// UI tests fail on any Qt warning: the scene graph, QML bindings and the controllers report
// their faults this way, and a test that only looks at the outcome would pass over them.
void failOnWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    printMessage(type, context, message);
    if (type == QtWarningMsg || type == QtCriticalMsg)
        ADD_FAILURE() << "Qt warning: " << message.toStdString();
}
#endif
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's test mode does not redirect the documents or pictures folders: give every test
    // process a home of its own so nothing reaches the real one.
    QTemporaryDir home;
    QTemporaryDir runtime; // created private (0700), as Qt wants its runtime folder
    if (!home.isValid() || !runtime.isValid())
        return 2;
    qputenv("HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    for (const char *name : {"XDG_DOCUMENTS_DIR", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qunsetenv(name);
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
#ifdef DREAMLOOM_TEST_GUI
    printMessage = qInstallMessageHandler(failOnWarning);
#endif
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
