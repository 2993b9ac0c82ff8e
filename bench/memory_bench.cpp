// Resident memory over 100 generations (20 in a brief run) made through the window as a user
// makes them: each generated from the home screen's prompt, shown on its result screen, saved
// with "Done" and closed; after every tenth the your-arts gallery is shown and scrolled end to
// end, and its newest project opened on a result screen and closed. Reports the resident size
// after the first ten, at the half and at the end. Goals: the end under twice the size after
// ten, and the second half flat (its growth under 5 % of the size at the half).
#include "appwindowbench.h"
#include "benchratios.h"
#include "home.h"
#include "localserviceapp.h"
#include "navigator.h"
#include "notificationcenter.h"
#include "residentmemory.h"
#include "result.h"
#include "resultalertstack.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
// Runs events until done() holds; false when it did not within timeoutMs.
template <typename Done>
bool waitFor(Done done, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        runEventsFor(10);
    }
    return true;
}

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

class Session {
public:
    explicit Session(QQuickWindow *window) : m_window(window) {}

    QQuickItem *find(const char *name) { return findItem(m_window->contentItem(), QLatin1String(name)); }
    bool settled()
    {
        return waitFor([&] {
            QQuickItem *stack = find("navigation");
            return stack && !stack->property("busy").toBool();
        });
    }
    // The result screen once its picture has been revealed.
    Result *shownResult()
    {
        Result *result = nullptr;
        waitFor([&] {
            QQuickItem *page = find("resultPage");
            result = page ? page->property("controller").value<Result *>() : nullptr;
            return result && result->state() == Result::State::Showing && result->blurRadius() == 0;
        });
        return result && settled() ? result : nullptr;
    }
    bool closed() { return waitFor([&] { return find("resultPage") == nullptr; }) && settled(); }

    // Generates a picture from the home screen, saves it with "Done" and leaves the result.
    bool generateAndSave(const QString &prompt)
    {
        ModelManager::shared()._model->prompt = prompt;
        if (!Home(ModelManager::shared(), Navigator::shared()).generate())
            return false;
        Result *result = shownResult();
        if (!result)
            return false;
        result->doneHistory();
        ResultAlert *card = result->alerts()->top();
        if (!card)
            return false;
        card->choose(int(card->choiceTexts().indexOf(QStringLiteral("Save"))));
        return closed();
    }
    // The your-arts gallery scrolled end to end and back, then its newest project opened and
    // closed; the create tab again.
    bool browseGallery()
    {
        NotificationCenter::defaultCenter().post(QStringLiteral("home.tabSegment.switch"), qint64(2));
        QQuickItem *gallery = nullptr;
        if (!waitFor([&] { return (gallery = find("imageCollection")) != nullptr; }))
            return false;
        const qreal end = std::max(0.0, gallery->property("contentHeight").toReal() - gallery->height());
        for (qreal y = 0; y <= end; y += gallery->height() / 2) {
            gallery->setProperty("contentY", y);
            runEventsFor(16);
        }
        gallery->setProperty("contentY", 0);
        runEventsFor(200);
        ModelManager::shared()._openProject = ModelManager::shared().history().value(0);
        Navigator::shared().openResult(Navigator::Art);
        Result *result = shownResult();
        if (!result)
            return false;
        result->close();
        const bool back = closed();
        NotificationCenter::defaultCenter().post(QStringLiteral("home.tabSegment.switch"), qint64(0));
        return back;
    }

private:
    QQuickWindow *m_window;
};

void BM_ResidentOverGenerations(benchmark::State &state)
{
    const int generations = BenchRatios::brief() ? 20 : 100;
    LocalServiceApp app;
    becomeReturningUser(app.preferences);
    if (!app.start()) {
        state.SkipWithError("the client did not find the local service");
        return;
    }

    for (auto _ : state) {
        QQmlApplicationEngine engine;
        QQuickWindow *window = openPhoneWindow(state, engine);
        if (!window)
            return;
        Session session(window);
        runEventsFor(500);
        QList<qint64> residentKb;
        for (int i = 1; i <= generations; ++i) {
            if (!session.generateAndSave(QStringLiteral("a lighthouse at dusk, variation %1").arg(i)) ||
                (i % 10 == 0 && !session.browseGallery())) {
                state.SkipWithError(qPrintable(QStringLiteral("generation %1 did not go through").arg(i)));
                return;
            }
            residentKb.append(statusKb("VmRSS"));
        }
        const double afterTen = residentKb.at(9) / 1024.0;
        const double half = residentKb.at(generations / 2 - 1) / 1024.0;
        const double end = residentKb.last() / 1024.0;
        state.counters["after_10_MB"] = afterTen;
        state.counters["half_MB"] = half;
        state.counters["end_MB"] = end;
        BenchRatios::addShare("resident at the end, of twice the size after ten", end / (2 * afterTen), 1);
        BenchRatios::addShare("resident growth over the second half, of the size at the half",
                              (end - half) / half, 0.05);
        std::printf("resident MB after each tenth generation:");
        for (int i = 9; i < generations; i += 10)
            std::printf(" %.0f", residentKb.at(i) / 1024.0);
        std::printf("\n");
    }
}
} // namespace

BENCHMARK(BM_ResidentOverGenerations)->Iterations(1)->Unit(benchmark::kSecond);
