// A console reporter that keeps the time of every row and prints, after the
// run, the bandwidth ratios ours / peer (peer time / our time) against goals.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

struct RatioRow {
    const char* label;
    const char* ours;
    const char* peer;
    double goal;
    // The work our row does for each unit of the peer's (pixels, say), when
    // the two rows do different amounts of it.
    double work = 1.0;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<RatioRow> rows) : rows_(std::move(rows)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        std::printf("\nours / peer (bandwidth; peer time / our time):\n");
        for (const RatioRow& row : rows_) {
            auto o = seconds_.find(row.ours), p = seconds_.find(row.peer);
            if (o == seconds_.end() || p == seconds_.end() || o->second <= 0)
                continue;
            const double r = p->second / o->second * row.work;
            std::printf("  %-34s %6.2f  (goal >= %.1f%s)\n", row.label, r, row.goal, r >= row.goal ? "" : ", MISSED");
        }
    }

private:
    std::vector<RatioRow> rows_;
    std::map<std::string, double> seconds_;
};

// Runs the registered benchmarks (the median of `repetitions` unless the
// command line says otherwise, with the repetitions of all rows interleaved
// at random so that a change of the machine's load falls on both sides) and
// prints the ratios.
inline int RunWithRatios(int argc, char** argv, std::vector<RatioRow> rows, int repetitions)
{
    std::vector<char*> args(argv, argv + argc);
    bool given = false;
    for (char* a : args)
        given |= std::strncmp(a, "--benchmark_repetitions", 23) == 0;
    std::string reps = "--benchmark_repetitions=" + std::to_string(repetitions);
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    if (!given) {
        args.push_back(reps.data());
        args.push_back(aggregates.data());
        args.push_back(interleave.data());
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter(std::move(rows));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_support
