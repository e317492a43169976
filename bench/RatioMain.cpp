/*
 * Runs the registered benchmarks through a console reporter that also keeps their times by name,
 * then divides each "/ours" time by its "/baseline" partner. The division waits until the run is
 * over, when both halves of a pair are in the map.
 */
#include "RatioMain.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Prints the usual table and remembers each run's time per iteration, in nanoseconds.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // No colour codes: the ratio lines are read by people and by scripts alike.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            const double ns = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
            // function_name leaves out endings such as "/real_time" or "/iterations:20", so the
            // suffix test in PrintRatios still matches; a repetition overwrites the time before
            // it.
            m_times[run.run_name.function_name] = ns;
        }
    }

    void PrintRatios() const {
        for (const auto& [name, ours] : m_times) {
            const std::string suffix = "/ours";
            if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const std::string pair = name.substr(0, name.size() - suffix.size());
            const auto base = m_times.find(pair + "/baseline");
            // A benchmark filter may have left the baseline out; such a pair gets no line.
            if (base == m_times.end() || base->second <= 0) continue;
            // 3e6 ns beside 2e6 ns prints ratio=1.500 ours=3.000ms baseline=2.000ms.
            std::printf("%s ratio=%.3f ours=%.3fms baseline=%.3fms\n", pair.c_str(), ours / base->second, ours / 1e6,
                        base->second / 1e6);
        }
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

int RunRatioBenchmarks(int argc, char** argv) {
    // Takes the flags it knows out of argv, so whatever remains is refused before anything runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    reporter.PrintRatios();
    return 0;
}
