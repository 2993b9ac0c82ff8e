// Google Benchmark entry point inside a Qt application object (offscreen), so event loops,
// timers and QImage work as in the app. After the run it prints the registered ratios.
#include "benchratios.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {
struct Ratio {
    std::string benchmark, reference;
    double goal;
};

std::vector<Ratio> &ratios()
{
    static std::vector<Ratio> list;
    return list;
}

struct Share {
    std::string benchmark;
    double share, goal;
};

std::vector<Share> &shares()
{
    static std::vector<Share> list;
    return list;
}

void printShares()
{
    if (shares().empty())
        return;
    std::printf("\nShares measured in this run:\n");
    for (const Share &s : shares())
        std::printf("  %s: %.2f %% (goal: under %.3g %%%s)\n", s.benchmark.c_str(), 100 * s.share,
                    100 * s.goal, s.share >= s.goal ? ", MISSED" : "");
}

struct Times {
    double realNs = 0, cpuNs = 0;
};

// The console output, keeping each benchmark's time per iteration by name.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        static const QRegularExpression suffixes(QStringLiteral("/(iterations|min_time|real_time|repeats)[^/]*"));
        for (const Run &run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name =
                QString::fromStdString(run.benchmark_name()).remove(suffixes).toStdString();
            m_times[name] = {run.GetAdjustedRealTime() / unit * 1e9,
                             run.GetAdjustedCPUTime() / unit * 1e9};
        }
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
            std::printf("  %s / %s: %.2fx real time, %.2fx CPU time", ratio.benchmark.c_str(),
                        ratio.reference.c_str(), real, cpu);
            if (ratio.goal > 0)
                std::printf(" (goal: at most %.2gx%s)", ratio.goal,
                            std::min(real, cpu) > ratio.goal ? ", MISSED" : "");
            std::printf("\n");
        }
    }

private:
    std::map<std::string, Times> m_times;
};
} // namespace

namespace BenchRatios {
bool add(const char *benchmark, const char *reference, double goal)
{
    ratios().push_back({benchmark, reference, goal});
    return true;
}

void addShare(const char *benchmark, double share, double goal)
{
    shares().push_back({benchmark, share, goal});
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
    QGuiApplication app(argc, argv);
    // A brief run measures each benchmark for a moment only, so that none can rot unnoticed.
    std::vector<char *> arguments(argv, argv + argc);
    char briefTime[] = "--benchmark_min_time=0.01";
    if (BenchRatios::brief())
        arguments.insert(arguments.begin() + 1, briefTime);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    printShares();
    benchmark::Shutdown();
    return 0;
}
