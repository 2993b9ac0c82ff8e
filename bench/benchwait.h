#pragma once

// Waiting inside a benchmark with a deadline: a wait that never ends fails the benchmark instead
// of hanging the run.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <benchmark/benchmark.h>
#include <string>

namespace BenchWait
{
// Runs the event loop until done() holds; after seconds, marks the benchmark failed with what
// did not happen and returns false.
template<typename Done>
bool until(benchmark::State &state, Done done, const std::string &what, int seconds = 30)
{
    const QDeadlineTimer deadline(seconds * 1000);
    while (!done()) {
        if (deadline.hasExpired()) {
            state.SkipWithError(
                (what + " did not happen within " + std::to_string(seconds) + " s").c_str());
            return false;
        }
        QCoreApplication::processEvents();
        QThread::usleep(200);
    }
    return true;
}
} // namespace BenchWait
