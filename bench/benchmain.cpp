// Google Benchmark entry point inside a Qt application object (offscreen), so event loops,
// timers and QImage work as in the app. After the run it prints the registered ratios and one
// table of the goals; it exits non-zero when a benchmark reported an error, and stops the run
// when a benchmark passes its deadline. With DREAMLOOM_BENCH_MISSED naming a file, the missed
// goals are also appended to it, so that a script running several benchmarks can list them
// together at its end.
#include "benchratios.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Ratio {
    std::string benchmark, reference;
    double goal;
};

std::vector<Ratio> &ratios()
{
    static std::vector<Ratio> list;
    return list;
}

struct Figure {
    std::string name;
    double value, goal;
    bool atLeast;
    bool missed() const { return goal != 0 && (atLeast ? value < goal : value > goal); }
};

std::vector<Figure> &figures()
{
    static std::vector<Figure> list;
    return list;
}

struct Times {
    double realNs = 0, cpuNs = 0;
};

// Stops the process when no benchmark finishes within the deadline: a benchmark that hangs
// fails the run instead of holding it.
class Watchdog
{
public:
    explicit Watchdog(std::chrono::seconds deadline)
        : m_deadline(deadline), m_thread([this] { watch(); })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    // A benchmark finished: the next one gets a whole deadline.
    void finished(const std::string &name)
    {
        std::lock_guard lock(m_mutex);
        m_last = name;
        ++m_finished;
        m_changed.notify_all();
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_done) {
            const int before = m_finished;
            if (!m_changed.wait_for(lock, m_deadline,
                                    [&] { return m_done || m_finished != before; })) {
                std::fprintf(stderr,
                             "\nbenchmark deadline: nothing finished within %lld s after %s; "
                             "stopping the run\n",
                             static_cast<long long>(m_deadline.count()),
                             m_last.empty() ? "the start" : m_last.c_str());
                std::fflush(nullptr);
                std::_Exit(1);
            }
        }
    }

    std::chrono::seconds m_deadline;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_last;
    int m_finished = 0;
    bool m_done = false;
    std::thread m_thread;
};

// The console output, keeping each benchmark's time per iteration by name and its errors.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(Watchdog &watchdog) : m_watchdog(watchdog) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        static const QRegularExpression suffixes(
            QStringLiteral("/(iterations|min_time|real_time|repeats)[^/]*"));
        for (const Run &run : runs) {
            if (run.error_occurred)
                m_errors.push_back(run.benchmark_name() + ": " + run.error_message);
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name =
                QString::fromStdString(run.benchmark_name()).remove(suffixes).toStdString();
            m_times[name] = {run.GetAdjustedRealTime() / unit * 1e9,
                             run.GetAdjustedCPUTime() / unit * 1e9};
        }
        if (!runs.empty())
            m_watchdog.finished(runs.back().benchmark_name());
    }

    void printRatios() const
    {
        bool header = false;
        for (const Ratio &ratio : ratios()) {
            const auto measured = m_times.find(ratio.benchmark);
            const auto reference = m_times.find(ratio.reference);
            if (measured == m_times.end() || reference == m_times.end())
                continue;
            if (!header) {
                std::printf("\nRatios to references measured in this run (time per iteration):\n");
                header = true;
            }
            const double real = measured->second.realNs / reference->second.realNs;
            const double cpu = measured->second.cpuNs / reference->second.cpuNs;
            std::printf("  %s / %s: %.2fx real time, %.2fx CPU time\n", ratio.benchmark.c_str(),
                        ratio.reference.c_str(), real, cpu);
            if (ratio.goal > 0)
                BenchRatios::figure(ratio.benchmark + " / " + ratio.reference, std::min(real, cpu),
                                    ratio.goal);
        }
    }

    const std::vector<std::string> &errors() const { return m_errors; }

private:
    Watchdog &m_watchdog;
    std::map<std::string, Times> m_times;
    std::vector<std::string> m_errors;
};

void printGoals(const char *program)
{
    if (figures().empty())
        return;
    std::printf("\nGoals (figures of this run):\n");
    int missed = 0;
    for (const Figure &figure : figures()) {
        if (figure.goal == 0) {
            std::printf("  %-64s %10.3g  (no goal)\n", figure.name.c_str(), figure.value);
            continue;
        }
        std::printf("  %-64s %10.3g  %s %-8.3g %s\n", figure.name.c_str(), figure.value,
                    figure.atLeast ? "at least" : "at most ", figure.goal,
                    figure.missed() ? "MISSED" : "met");
        missed += figure.missed();
    }
    std::printf("%d goal(s) missed\n", missed);
    const QString file = qEnvironmentVariable("DREAMLOOM_BENCH_MISSED");
    QFile missedFile(file);
    if (!missed || file.isEmpty() || !missedFile.open(QIODevice::Append | QIODevice::Text))
        return;
    const QByteArray executable =
        QFileInfo(QString::fromLocal8Bit(program)).fileName().toLocal8Bit();
    for (const Figure &figure : figures()) {
        if (figure.missed())
            missedFile.write(executable + '\t' + QByteArray::fromStdString(figure.name) + '\t' +
                             QByteArray::number(figure.value, 'g', 3) + '\t' +
                             (figure.atLeast ? "at least " : "at most ") +
                             QByteArray::number(figure.goal, 'g', 3) + '\n');
    }
}
} // namespace

namespace BenchRatios
{
bool add(const char *benchmark, const char *reference, double goal)
{
    ratios().push_back({benchmark, reference, goal});
    return true;
}

void figure(const std::string &name, double value, double goal, bool atLeast)
{
    for (Figure &known : figures()) {
        if (known.name == name) { // measured again (more runs): the last measure counts
            known.value = value;
            return;
        }
    }
    figures().push_back({name, value, goal, atLeast});
}

void addShare(const char *benchmark, double share, double goal)
{
    figure(std::string(benchmark) + " (share)", share, goal);
}

bool brief()
{
    return qEnvironmentVariableIsSet("DREAMLOOM_BENCH_BRIEF");
}
} // namespace BenchRatios

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Benchmarks make histories, journals and preferences as the app does: in a home of their
    // own, fresh on every run, never the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    QGuiApplication app(argc, argv);
    // A brief run measures each benchmark for a moment only, so that none can rot unnoticed.
    std::vector<char *> arguments(argv, argv + argc);
    char briefTime[] = "--benchmark_min_time=0.01";
    if (BenchRatios::brief())
        arguments.insert(arguments.begin() + 1, briefTime);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    // Every benchmark finishes within this, set-up included (a minute for the slowest reference).
    Watchdog watchdog(std::chrono::seconds(BenchRatios::brief() ? 120 : 600));
    RatioReporter reporter(watchdog);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    printGoals(argv[0]);
    benchmark::Shutdown();
    if (!reporter.errors().empty()) {
        std::fprintf(stderr, "\n%zu benchmark(s) failed:\n", reporter.errors().size());
        for (const std::string &error : reporter.errors())
            std::fprintf(stderr, "  %s\n", error.c_str());
        return 1;
    }
    return 0;
}
