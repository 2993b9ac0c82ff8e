// The app at rest on each screen: the window (phone size) brought to a page as
// `--screenshot --page NAME` brings it, left alone until its page has come in and the app is at
// rest (no input for 1.5 s here instead of 10 s), then the process's CPU time over 10 s of wall
// time (1 s in a brief run). Its share of one core is the measure; the goal is under 1 %.
#include "activity.h"
#include "appwindowbench.h"
#include "backends.h"
#include "benchratios.h"
#include "modelmanager.h"
#include "samplehistory.h"
#include "screenshotpages.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <string>

namespace {
constexpr int restAfterMs = 1500;
constexpr int settleMs = 3000; // the loading screen, the page's push and its own animations

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A returning user's preferences and an empty history, in a folder of their own.
struct ReturningUser {
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> preferences =
        std::make_shared<SettingsPreferencesStore>(dir.filePath("preferences.json"));

    ReturningUser()
    {
        becomeReturningUser(preferences); // the page alone, as a screenshot shows it
        ModelManager::setDefaultPersistence(sampleStore(dir.filePath("Dreamloom"), preferences));
    }
};

void BM_AtRest(benchmark::State &state, const char *page)
{
    static ReturningUser user;
    const int measureMs = BenchRatios::brief() ? 1000 : 10000;
    Activity::shared().setRestAfterMs(restAfterMs);
    ScreenshotPages::useBackends(linkedBackends());
    for (auto _ : state) {
        QQmlApplicationEngine engine;
        if (!openPhoneWindow(state, engine))
            return;
        runEventsFor(300); // the first frame
        ScreenshotPages::find(QString::fromLatin1(page))->show();
        runEventsFor(settleMs);

        const double cpuBefore = processCpuSeconds();
        runEventsFor(measureMs);
        const double cpu = processCpuSeconds() - cpuBefore;
        state.SetIterationTime(measureMs / 1000.0);
        state.counters["core_percent"] = 100 * cpu / (measureMs / 1000.0);
        BenchRatios::addShare((std::string("CPU at rest on ") + page).c_str(),
                              cpu / (measureMs / 1000.0), 0.01);
    }
}
} // namespace

#define DREAMLOOM_IDLE(name, page)                                                                 \
    BENCHMARK_CAPTURE(BM_AtRest, name, page)                                                       \
        ->Iterations(1)                                                                            \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMillisecond)

DREAMLOOM_IDLE(create, "create");
DREAMLOOM_IDLE(discover, "discover");
DREAMLOOM_IDLE(your_arts, "your-arts");
DREAMLOOM_IDLE(result, "result");
DREAMLOOM_IDLE(advanced, "advanced");
DREAMLOOM_IDLE(onboarding, "onboarding");
DREAMLOOM_IDLE(settings, "settings");
DREAMLOOM_IDLE(faq, "faq");
DREAMLOOM_IDLE(rating, "rating");
DREAMLOOM_IDLE(edit, "edit");
