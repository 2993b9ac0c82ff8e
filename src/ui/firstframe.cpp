/*
 * Measures start-up by quitting at the window's first frameSwapped after printing a steady-clock
 * timestamp.
 */
#include "firstframe.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <chrono>
#include <cstdio>

void FirstFrame::quitAtIt(QQuickWindow *window)
{
    auto *once = new QObject(window);
    QObject::connect(window, &QQuickWindow::frameSwapped, once, [once] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        // Deleting the context object disconnects this slot, so only the first frame is reported.
        delete once;
        std::printf("first frame at %lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
        // The flush gets the line out before the process exits.
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}
