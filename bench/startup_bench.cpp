// Start-up as a person waits for it: the dreamloom process from its start to the home screen's
// first frame (`--quit-at-first-frame`), with an empty history and with a history of 20,000
// projects, against a bare Qt Quick window with the same fonts (barewindow.cpp). Each iteration
// starts the three one after another, so that all see the same machine; the fastest start of
// each is the one least disturbed. Every process gets a home of its own (preferences of a user
// who has been through the onboarding and the rating card, so the home screen is what shows).
#include "benchratios.h"
#include "preferencekeys.h"
#include "samplehistory.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace
{
constexpr int largeHistory = 20000;

// A home folder for the app: its preferences and, optionally, a history of count projects.
struct Home {
    QString path;

    Home(const QString &folder, int count) : path(folder)
    {
        auto preferences =
            std::make_shared<SettingsPreferencesStore>(path + "/config/Dreamloom/Dreamloom.json");
        preferences->setValue(PreferenceKeys::didOnboard, true);
        preferences->setValue(PreferenceKeys::didRate, true);
        preferences->setValue(PreferenceKeys::isGetPreviousVerData, true);
        if (count > 0)
            writeLinkedHistory(path + "/Documents/Dreamloom", path + "/pictures", count,
                               *preferences);
        preferences->sync();
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), path);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path + "/config");
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path + "/data");
        return environment;
    }
};

struct Fixture {
    QTemporaryDir dir;
    Home empty{dir.filePath("empty"), 0};
    Home large{dir.filePath("large"), largeHistory};
};

// Milliseconds from starting program to its first frame, by the monotonic time the program wrote
// in its "first frame at T" line (so a late read of the line on a busy machine adds nothing);
// negative (with the benchmark marked failed) when it did not come within 60 s or the process failed.
double firstFrameMs(benchmark::State &state, const QString &program, const QStringList &arguments,
                    const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    const auto started = std::chrono::steady_clock::now().time_since_epoch();
    process.start(program, arguments);
    QDeadlineTimer deadline(60000);
    while (!process.canReadLine() && !deadline.hasExpired() &&
           process.state() != QProcess::NotRunning)
        process.waitForReadyRead(int(deadline.remainingTime()));
    static const QRegularExpression line(QStringLiteral("^first frame at (\\d+)\n$"));
    const QRegularExpressionMatch match =
        line.match(QString::fromLatin1(process.canReadLine() ? process.readLine() : QByteArray()));
    const bool shown = match.hasMatch();
    const double ms = double(match.captured(1).toLongLong() -
                             std::chrono::duration_cast<std::chrono::microseconds>(started).count()) /
                      1e3;
    if (!process.waitForFinished(30000))
        process.kill();
    if (!shown || process.exitCode() != 0) {
        std::fputs(process.readAllStandardError().constData(), stderr);
        state.SkipWithError((program + " did not show its first frame").toStdString().c_str());
        return -1;
    }
    return ms;
}

void BM_StartupToHomeScreen(benchmark::State &state)
{
    static Fixture f;
    // The app as users run it (QML compiled ahead of time) where the run names that build, as
    // CI does with DREAMLOOM_STARTUP_APP; otherwise the app built beside this benchmark.
    const QString app =
        qEnvironmentVariable("DREAMLOOM_STARTUP_APP", QStringLiteral(DREAMLOOM_EXECUTABLE));
    state.SetLabel(app.toStdString());
    const QStringList quit{QStringLiteral("--quit-at-first-frame")};
    const auto bare = [&] {
        return firstFrameMs(state, QStringLiteral(BARE_WINDOW_EXECUTABLE), {},
                            f.empty.environment());
    };
    const auto empty = [&] { return firstFrameMs(state, app, quit, f.empty.environment()); };
    const auto large = [&] { return firstFrameMs(state, app, quit, f.large.environment()); };
    // The first starts fill the system's caches (fonts, shared libraries, files).
    if (bare() < 0 || empty() < 0 || large() < 0)
        return;
    double bareMs = 1e300, emptyMs = 1e300, largeMs = 1e300;
    for (auto _ : state) {
        const double times[] = {bare(), empty(), large()};
        if (times[0] < 0 || times[1] < 0 || times[2] < 0)
            return;
        bareMs = std::min(bareMs, times[0]);
        emptyMs = std::min(emptyMs, times[1]);
        largeMs = std::min(largeMs, times[2]);
    }
    state.counters["bare_window_ms"] = bareMs;
    state.counters["empty_ms"] = emptyMs;
    state.counters["history20000_ms"] = largeMs;
    BenchRatios::figure("start-up: 20,000 projects / empty history", largeMs / emptyMs, 1.1);
    BenchRatios::figure("start-up: empty history / bare Qt Quick window", emptyMs / bareMs, 1.5);
}
BENCHMARK(BM_StartupToHomeScreen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchRatios::brief() ? 2 : 10);
} // namespace
