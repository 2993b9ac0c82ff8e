// What a person feels in the app's real Qt Quick scene (the window of `dreamloom`, on the local
// service on loopback, with a history of 10,000 projects), counted in the window's frames:
//  - the tap: from the pointer's release on "Generate" (home screen) or "Again" (result screen)
//    to the first frame that shows the loading animation, and from the tap on the advanced
//    settings' button to the first frame of the pushed page; the goal is the next frame (at most
//    two frames at 60 Hz);
//  - scrolling the your-arts gallery at a person's speed (one and a half screens a second, as a
//    steady swipe): each 60 Hz tick moves the gallery, and a frame's time runs from its tick to
//    the frame on screen; the 99th percentile (goal: at most 16 ms) and the share of frames whose
//    cells on screen all had their thumbnails.
// Each frame is checked while the scene is synchronised into it, on whichever thread renders.
// Runs offscreen (the software renderer) by default, or on a display with QT_QPA_PLATFORM=xcb.
#include "benchratios.h"
#include "benchwait.h"
#include "localserviceapp.h"
#include "quickui.h"
#include "result.h"
#include "returninguser.h"
#include "samplehistory.h"
#include "screenful.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <vector>

namespace
{
constexpr int projectCount = 10000;
constexpr double tickMs = 1000.0 / 60;

using Clock = std::chrono::steady_clock;
double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A figure's name with the platform it was measured on ("offscreen", "xcb").
std::string onPlatform(const char *name)
{
    return std::string(name) + " [" + QGuiApplication::platformName().toStdString() + "]";
}

// Whether item is drawn and at least partly inside its window.
bool onScreen(const QQuickItem *item)
{
    if (!item || !item->isVisible())
        return false;
    for (const QQuickItem *up = item; up; up = up->parentItem())
        if (up->opacity() <= 0)
            return false;
    const QRectF inWindow(QPointF(0, 0), item->window()->size());
    return item->mapRectToScene(item->boundingRect()).intersects(inWindow);
}

// Counts the window's frames and, for each, whether what watched() looks for was in it.
class FrameWatch
{
public:
    explicit FrameWatch(QQuickWindow *window)
    {
        QObject::connect(
            window, &QQuickWindow::afterSynchronizing, window,
            [this] { m_synced = m_watched && m_watched(); }, Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [this] {
                m_swappedAt = Clock::now().time_since_epoch().count();
                const int frame = ++m_frames;
                int none = -1;
                if (m_synced)
                    m_firstShown.compare_exchange_strong(none, frame);
            },
            Qt::DirectConnection);
    }

    // From now on, remembers the first frame for which watched() holds (called while the scene
    // is synchronised, the GUI thread waiting).
    void watch(std::function<bool()> watched)
    {
        m_firstShown = -1;
        m_watched = std::move(watched);
        m_start = m_frames;
    }
    // Frames from the call of watch() to the first that showed it, counting that one; -1 until
    // then.
    int framesUntilShown() const
    {
        const int shown = m_firstShown;
        return shown < 0 ? -1 : shown - m_start;
    }
    int frames() const { return m_frames; }
    Clock::time_point lastSwap() const
    {
        return Clock::time_point(Clock::duration(m_swappedAt.load()));
    }

private:
    std::function<bool()> m_watched;
    bool m_synced = false;
    std::atomic<int> m_frames{0};
    std::atomic<int> m_firstShown{-1};
    std::atomic<Clock::rep> m_swappedAt{0};
    int m_start = 0;
};

// The app's window on a history of 10,000 projects and the local service, made once per run.
struct Scene {
    QTemporaryDir pictures;
    LocalServiceApp app;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    std::unique_ptr<FrameWatch> frames;

    Scene()
    {
        writeLinkedHistory(app.data.filePath("Dreamloom"), pictures.path(), projectCount,
                           *app.preferences);
        PreferencesStore::setShared(app.preferences); // nothing reaches the real home
        if (!app.start({.testControl = true}))
            return;
        startAsReturningUser();
        window = activeAppWindow(engine);
        if (window)
            frames = std::make_unique<FrameWatch>(window);
    }
};

Scene &scene()
{
    static Scene s;
    return s;
}

// Releases a held press on the item of that name and counts the frames until watched() shows;
// -1 (the benchmark failed) when the item or the frame did not come.
int framesFromRelease(benchmark::State &state, const char *name, std::function<bool()> watched)
{
    Scene &s = scene();
    QQuickItem *item = shownItem(s.window, name);
    if (!item) {
        state.SkipWithError((std::string(name) + " is not on screen").c_str());
        return -1;
    }
    const QPoint centre =
        item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mousePress(s.window, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::qWait(50);
    s.frames->watch(std::move(watched));
    QTest::mouseRelease(s.window, Qt::LeftButton, Qt::NoModifier, centre);
    if (!BenchWait::until(
            state, [&] { return s.frames->framesUntilShown() > 0; },
            std::string("the frame after releasing ") + name, 15))
        return -1;
    return s.frames->framesUntilShown();
}

// Waits until the navigation has finished moving pages (it takes no input before).
bool settled(benchmark::State &state)
{
    QQuickItem *stack = find(scene().window, "navigation");
    return BenchWait::until(
        state, [&] { return !stack->property("busy").toBool(); }, "the end of the page's move");
}

bool backHome(benchmark::State &state)
{
    QQuickItem *stack = find(scene().window, "navigation");
    return BenchWait::until(
        state, [&] { return stack->property("depth").toInt() == 1; },
        "the way back to the home screen");
}

bool loadingShown()
{
    return onScreen(find(scene().window, "loadingAnimation"));
}

void BM_TapToFirstFrame(benchmark::State &state)
{
    Scene &s = scene();
    if (!s.window) {
        state.SkipWithError("the app's window did not start");
        return;
    }
    int generateMost = 0, againMost = 0, pushMost = 0;
    for (auto _ : state) {
        // "Generate" on the create page: the result page comes with the loading animation.
        if (!tapWhenShown(s.window, "createTab") || !tapWhenShown(s.window, "promptInput")) {
            state.SkipWithError("the create page's prompt is not on screen");
            return;
        }
        typeInto(s.window, find(s.window, "promptInput"), "a lighthouse at dusk");
        s.app.service->queueFault("/txt2img", {.delayMs = 300}, 2);
        const int generate = framesFromRelease(state, "generateButton", loadingShown);
        Result *result = pageController<Result>(s.window, "resultPage");
        if (generate < 0 || !result ||
            !BenchWait::until(
                state,
                [&] {
                    return result->state() == Result::State::Showing && result->blurRadius() == 0;
                },
                "the picture"))
            return;
        // "Again" on the result page.
        if (!settled(state))
            return;
        const int again = framesFromRelease(state, "againButton", loadingShown);
        if (again < 0 ||
            !BenchWait::until(
                state,
                [&] {
                    return result->state() == Result::State::Showing && result->blurRadius() == 0;
                },
                "the second picture") ||
            !settled(state) || !tapWhenShown(s.window, "closeButton") || !backHome(state) ||
            !settled(state))
            return;
        // A page push: the advanced settings.
        const int push = framesFromRelease(
            state, "advancedButton", [&] { return onScreen(find(s.window, "advancedPage")); });
        if (push < 0)
            return;
        if (!settled(state))
            return;
        QTest::keyClick(s.window, Qt::Key_Escape);
        if (!backHome(state) || !settled(state))
            return;
        generateMost = std::max(generateMost, generate);
        againMost = std::max(againMost, again);
        pushMost = std::max(pushMost, push);
    }
    state.counters["generate_frames_most"] = generateMost;
    state.counters["again_frames_most"] = againMost;
    state.counters["push_frames_most"] = pushMost;
    BenchRatios::figure(
        onPlatform("tap: release on Generate to the loading animation (frames, most)"),
        generateMost, 2);
    BenchRatios::figure(onPlatform("tap: release on Again to the loading animation (frames, most)"),
                        againMost, 2);
    BenchRatios::figure(
        onPlatform("tap: advanced settings pushed to its first frame (frames, most)"), pushMost, 2);
}
BENCHMARK(BM_TapToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchRatios::brief() ? 1 : 5);

void BM_ScrollYourArts(benchmark::State &state)
{
    Scene &s = scene();
    if (!s.window || !tapWhenShown(s.window, "yourArtsTab")) {
        state.SkipWithError("the your-arts page is not on screen");
        return;
    }
    QQuickItem *view = nullptr;
    if (!BenchWait::until(
            state,
            [&] {
                view = find(s.window, "imageCollection");
                return view && view->property("contentHeight").toReal() > 100 * view->height();
            },
            "the gallery of 10,000 projects"))
        return;
    auto *gallery =
        find(s.window, "yourArtsPage")->property("collection").value<ImageCollection *>();
    const qreal height = view->height();
    const qreal speed = 1.5 * height / 1000; // pixels per millisecond
    const double seconds = BenchRatios::brief() ? 2 : 10;
    std::vector<double> frameMs;
    int frames = 0, ready = 0;
    for (auto _ : state) {
        view->setProperty("contentY", 0);
        QTest::qWait(200);
        s.frames->watch([&] {
            const qreal top = view->property("contentY").toReal();
            const bool all = screenfulReady(*gallery, QRectF(0, top, view->width(), height));
            ++frames;
            ready += all;
            return false;
        });
        const auto start = Clock::now();
        for (int tick = 0; tick * tickMs < seconds * 1000; ++tick) {
            const auto due = start + std::chrono::microseconds(qint64(tick * tickMs * 1000));
            while (Clock::now() < due) {
                QCoreApplication::processEvents();
                QThread::usleep(100);
            }
            const int before = s.frames->frames();
            view->setProperty("contentY", speed * msBetween(start, Clock::now()));
            if (!BenchWait::until(
                    state, [&] { return s.frames->frames() > before; },
                    "a frame of the scrolling gallery", 5))
                return;
            frameMs.push_back(msBetween(due, s.frames->lastSwap()));
            // A late frame takes the ticks it overran.
            while ((tick + 1) * tickMs < msBetween(start, Clock::now()))
                ++tick;
        }
        s.frames->watch({});
    }
    std::sort(frameMs.begin(), frameMs.end());
    const double p99 = frameMs.at(std::min(frameMs.size() - 1, size_t(frameMs.size() * 0.99)));
    state.counters["frames"] = double(frameMs.size());
    state.counters["p50_frame_ms"] = frameMs.at(frameMs.size() / 2);
    state.counters["p99_frame_ms"] = p99;
    state.counters["ready_share"] = frames ? double(ready) / frames : 0;
    BenchRatios::figure(onPlatform("scroll your arts (10,000): 99th percentile frame time (ms)"),
                        p99, 16);
    BenchRatios::figure(
        onPlatform("scroll your arts (10,000): share of frames with thumbnails ready"),
        frames ? double(ready) / frames : 0);
}
BENCHMARK(BM_ScrollYourArts)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
