#pragma once

// The app's window as the benchmarks that drive it open it: a returning user's (past the
// onboarding and the rating card, with no prompt to rate), at phone size.
#include "appwindow.h"
#include "historystore.h"
#include "onboardingnavigationviewcontroller.h"
#include "preferencekeys.h"
#include "preferencesstore.h"

#include <QDir>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <benchmark/benchmark.h>

inline void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Makes preferences the app's, as those of a user who has been through the onboarding and the
// rating card; the window opens on the home screen alone.
inline void becomeReturningUser(const std::shared_ptr<PreferencesStore> &preferences)
{
    preferences->setValue(PreferenceKeys::didOnboard, true);
    preferences->setValue(PreferenceKeys::didRate, true);
    PreferencesStore::setShared(preferences);
    OnboardingCheck::shared().setEnabled(false);
}

// Loads the app's window into engine at phone size; null, the benchmark failed, when it did not
// load.
inline QQuickWindow *openPhoneWindow(benchmark::State &state, QQmlApplicationEngine &engine)
{
    // Work an earlier window of this run left unsaved would be offered first: a benchmark's
    // window closes without saving, as a killed app does.
    QDir(HistoryStore::shared()->dataDirectory() + QStringLiteral("/Journal")).removeRecursively();
    QQuickWindow *window = AppWindow::load(engine);
    if (!window) {
        state.SkipWithError("the window did not load");
        return nullptr;
    }
    window->resize(390, 844);
    return window;
}
