// What a person feels in the app's real Qt Quick scene (the window of `dreamloom` at phone size,
// on the local service on loopback, with a history of 10,000 projects), counted in the window's
// frames:
//  - the tap: from the pointer's release on "Generate" (home screen) and then on "Again" (the
//    result screen it led to) to the first frame that shows the loading animation, and from the
//    release on the advanced settings' button to the first frame showing the pushed page; each
//    in a window of its own, fresh from the start. The goal is the next frame (at most two
//    frames at 60 Hz);
//  - scrolling the your-arts gallery at a person's speed (one and a half screens a second, a
//    steady swipe): each 60 Hz tick moves the gallery, and a frame's time runs from its tick to
//    the frame on screen; the 99th percentile (goal: at most 16 ms) and the share of frames whose
//    cells on screen all had their thumbnails.
// Each frame is checked while the scene is synchronised into it. Runs offscreen by default, or on
// a display with QT_QPA_PLATFORM=xcb.
#include "appwindowbench.h"
#include "benchratios.h"
#include "benchwait.h"
#include "localserviceapp.h"
#include "quickui.h"
#include "result.h"
#include "samplehistory.h"
#include "screenful.h"

#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

namespace {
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

// Counts the window's frames and, for each, whether what is watched was in it.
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
    Clock::time_point lastSwap() const { return Clock::time_point(Clock::duration(m_swappedAt.load())); }

private:
    std::function<bool()> m_watched;
    bool m_synced = false;
    std::atomic<int> m_frames{0};
    std::atomic<int> m_firstShown{-1};
    std::atomic<Clock::rep> m_swappedAt{0};
    int m_start = 0;
};

// The history of 10,000 projects and the local service, made once per run.
struct Backdrop {
    QTemporaryDir pictures;
    LocalServiceApp app;
    bool started = false;

    Backdrop()
    {
        writeLinkedHistory(app.data.filePath("Dreamloom"), pictures.path(), projectCount, *app.preferences);
        becomeReturningUser(app.preferences);
        started = app.start({.testControl = true});
    }
};

Backdrop &backdrop()
{
    static Backdrop b;
    return b;
}

// A fresh window of the app on the home screen, its frames counted; null (the benchmark failed)
// when it did not come.
struct Scene {
    std::unique_ptr<FrameWatch> frames; // outlives the window it watches
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;

    explicit Scene(benchmark::State &state)
    {
        if (!backdrop().started) {
            state.SkipWithError("the local service did not start");
            return;
        }
        QQuickWindow *opened = openPhoneWindow(state, engine);
        if (!opened)
            return;
        frames = std::make_unique<FrameWatch>(opened);
        if (BenchWait::until(state, [&] { return opened->isExposed() && frames->frames() > 0; },
                             "the window's first frame"))
            window = opened;
    }

    // Waits until the navigation has finished moving pages (it takes no input before) and
    // nothing moves on screen.
    bool settled(benchmark::State &state)
    {
        QQuickItem *stack = find(window, "navigation");
        return BenchWait::until(state, [&] { return !stack->property("busy").toBool(); },
                                "the end of the page's move") &&
               waitForStill(window);
    }

    // Releases a held press on the item of that name once it has faded in, and counts the frames
    // until watched() shows; -1 (the benchmark failed) when the item or the frame did not come.
    int framesFromRelease(benchmark::State &state, const char *name, std::function<bool()> watched)
    {
        QQuickItem *item = shownItem(window, name);
        if (!item) {
            state.SkipWithError((std::string(name) + " is not on screen").c_str());
            return -1;
        }
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centre);
        runEventsFor(50);
        frames->watch(std::move(watched));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centre);
        if (!BenchWait::until(state, [&] { return frames->framesUntilShown() > 0; },
                              std::string("the frame after releasing ") + name, 15))
            return -1;
        return frames->framesUntilShown();
    }

    bool loadingShown() { return onScreen(find(window, "loadingAnimation")); }

    // The result screen's picture has come and been revealed.
    bool revealed(benchmark::State &state, const char *what)
    {
        Result *result = nullptr;
        return BenchWait::until(
            state,
            [&] {
                QQuickItem *page = find(window, "resultPage");
                result = page ? page->property("controller").value<Result *>() : nullptr;
                return result && result->state() == Result::State::Showing && result->blurRadius() == 0;
            },
            what);
    }
};

void BM_TapToFirstFrame(benchmark::State &state)
{
    if (!backdrop().started) {
        state.SkipWithError("the local service did not start");
        return;
    }
    int generateMost = 0, againMost = 0, pushMost = 0;
    for (auto _ : state) {
        {
            // "Generate" on the home screen, then "Again" on the result screen it led to.
            Scene scene(state);
            if (!scene.window || !scene.settled(state) || !tapWhenShown(scene.window, "promptInput")) {
                state.SkipWithError("the home screen's prompt is not on screen");
                return;
            }
            typeInto(scene.window, find(scene.window, "promptInput"), "a lighthouse at dusk");
            // The picture takes a moment, as a real one does, so the loading animation has time
            // to show.
            backdrop().app.service->queueFault("/txt2img", {.delayMs = 300}, 2);
            const int generate = scene.framesFromRelease(state, "generateButton",
                                                         [&] { return scene.loadingShown(); });
            if (generate < 0 || !scene.revealed(state, "the picture") || !scene.settled(state))
                return;
            const int again =
                scene.framesFromRelease(state, "againButton", [&] { return scene.loadingShown(); });
            if (again < 0 || !scene.revealed(state, "the second picture") || !scene.settled(state))
                return;
            generateMost = std::max(generateMost, generate);
            againMost = std::max(againMost, again);
        }
        {
            // A page push: the advanced settings.
            Scene scene(state);
            if (!scene.window || !scene.settled(state))
                return;
            const int push = scene.framesFromRelease(
                state, "advancedButton", [&] { return onScreen(find(scene.window, "advancedPage")); });
            if (push < 0 || !scene.settled(state))
                return;
            pushMost = std::max(pushMost, push);
        }
    }
    state.counters["generate_frames_most"] = generateMost;
    state.counters["again_frames_most"] = againMost;
    state.counters["push_frames_most"] = pushMost;
    BenchRatios::figure(onPlatform("tap: release on Generate to the loading animation (frames, most)"),
                        generateMost, 2);
    BenchRatios::figure(onPlatform("tap: release on Again to the loading animation (frames, most)"),
                        againMost, 2);
    BenchRatios::figure(onPlatform("tap: advanced settings pushed to its first frame (frames, most)"),
                        pushMost, 2);
}
BENCHMARK(BM_TapToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(BenchRatios::brief() ? 1 : 5);

void BM_ScrollYourArts(benchmark::State &state)
{
    Scene scene(state);
    if (!scene.window || !scene.settled(state) || !tapWhenShown(scene.window, "yourArtsTab")) {
        state.SkipWithError("the your-arts page is not on screen");
        return;
    }
    QQuickItem *view = nullptr;
    if (!BenchWait::until(
            state,
            [&] {
                view = find(scene.window, "imageCollection");
                return view && view->property("contentHeight").toReal() > 100 * view->height();
            },
            "the gallery of 10,000 projects") ||
        !scene.settled(state))
        return;
    auto *gallery = find(scene.window, "yourArtsPage")->property("collection").value<ImageCollection *>();
    const qreal height = view->height();
    const qreal speed = 1.5 * height / 1000; // pixels per millisecond
    const double seconds = BenchRatios::brief() ? 2 : 10;
    std::vector<double> frameMs;
    int frames = 0, ready = 0;
    for (auto _ : state) {
        view->setProperty("contentY", 0);
        if (!BenchWait::until(state, [&] { return screenfulReady(*gallery, QRectF(0, 0, view->width(), height)); },
                              "the gallery's first screenful"))
            return;
        scene.frames->watch([&] {
            const qreal top = view->property("contentY").toReal();
            ++frames;
            ready += screenfulReady(*gallery, QRectF(0, top, view->width(), height));
            return false;
        });
        const auto start = Clock::now();
        for (int tick = 0; tick * tickMs < seconds * 1000; ++tick) {
            const auto due = start + std::chrono::microseconds(qint64(tick * tickMs * 1000));
            if (!BenchWait::until(state, [&] { return Clock::now() >= due; }, "the next tick", 5))
                return;
            const int before = scene.frames->frames();
            view->setProperty("contentY", speed * msBetween(start, Clock::now()));
            if (!BenchWait::until(state, [&] { return scene.frames->frames() > before; },
                                  "a frame of the scrolling gallery", 5))
                return;
            frameMs.push_back(msBetween(due, scene.frames->lastSwap()));
            // A late frame takes the ticks it overran.
            while ((tick + 1) * tickMs < msBetween(start, Clock::now()))
                ++tick;
        }
        scene.frames->watch({});
    }
    std::sort(frameMs.begin(), frameMs.end());
    const double p99 = frameMs.at(std::min(frameMs.size() - 1, size_t(frameMs.size() * 0.99)));
    const double readyShare = frames ? double(ready) / frames : 0;
    state.counters["frames"] = double(frameMs.size());
    state.counters["p50_frame_ms"] = frameMs.at(frameMs.size() / 2);
    state.counters["p99_frame_ms"] = p99;
    state.counters["ready_share"] = readyShare;
    BenchRatios::figure(onPlatform("scroll your arts (10,000): 99th percentile frame time (ms)"), p99, 16);
    BenchRatios::figure(onPlatform("scroll your arts (10,000): share of frames with thumbnails ready"),
                        readyShare);
}
BENCHMARK(BM_ScrollYourArts)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
