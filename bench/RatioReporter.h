// The one way the benchmark programs report: each pair of rows (ours and the
// peer doing the same work) as the time ratio ours / peer, lower is better,
// from the medians of the repetitions, with the spread of the repetitions
// and the goal beside it.
//
// A program registers its rows with Google Benchmark as usual and hands the
// pairs to RunWithRatios:
//
//     BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond);
//     BENCHMARK(BM_Peer)->Unit(benchmark::kMillisecond);
//
//     int main(int argc, char** argv)
//     {
//         return bench_support::RunWithRatios(argc, argv,
//                                             {
//                                                 // label, our row, the peer's row, goal[, work]
//                                                 {"ours vs the peer", "BM_Ours", "BM_Peer", 0.667},
//                                                 {"ours vs the limit", "BM_Ours", "BM_Limit", bench_support::kNoGoal},
//                                             });
//     }
//
// - A row is named as registered: the function's name, or the one given to
//   ->Name() or BENCHMARK_CAPTURE ("Ours/key0"), followed by its arguments
//   ("MarkerRegion/3"); never with the suffixes of its settings
//   ("/iterations:5", "/manual_time", "/real_time").
// - The time of a row is its wall time per iteration: the manual time of a
//   row registered with ->UseManualTime() (rows that time only part of an
//   iteration call state.SetIterationTime), else the real time. Units and
//   iteration counts of the two rows may differ.
// - The goal is the largest time ratio that meets it: a goal of "at least
//   1.5x the peer's throughput" is 1 / 1.5 = 0.667, "at least half the
//   peer's throughput" is 2.0. kNoGoal prints the ratio alone (limit rows).
// - The optional work is what our row does for each unit of the peer's
//   (0.25 when the peer makes four times our pixels); the ratio is then
//   time ours / (time peer x work), the ratio of the times per unit.
// - Every row runs `repetitions` times (default 9), unless the command line
//   gives --benchmark_repetitions; the repetitions of all rows are always
//   interleaved at random, so that a change of the machine's load falls on
//   both sides of a ratio. The console shows each row's aggregates; the
//   ratios are worked out from the repetitions themselves.
// - The ratio printed is median(ours) / median(peer); the range beside it
//   pairs the repetitions by rank (fastest ours over fastest peer, and so
//   on to the slowest) and gives the least and the largest of those ratios.
// - A pair whose rows did not run (a peer not installed, a filter on the
//   command line, an error) prints "not measured".
// - The optional last argument is called after the table with the reporter,
//   whose Seconds(name) answers a row's median time, for figures that are no
//   ratio of two rows.
// Rows that write files call SettleFile (bench/FileRows.h) outside their timing.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

// A goal that is no goal: the ratio is printed alone.
constexpr double kNoGoal = 0.0;

struct RatioRow {
    std::string label; // what is compared, as printed
    std::string ours;  // the name of our row
    std::string peer;  // the name of the peer's row
    double goal;       // the largest time ratio ours / peer that meets the goal, or kNoGoal
    // The work our row does for each unit of the peer's (pixels, say), when
    // the two rows do different amounts of it: the ratio is then of the
    // times per unit of work.
    double work = 1.0;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<RatioRow> rows) : rows_(std::move(rows)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0)
                continue;
            const std::string name = RowName(run);
            if (run.run_type == Run::RT_Iteration)
                samples_[name].push_back(run.real_accumulated_time / double(run.iterations));
            else if (run.aggregate_name == "median")
                medians_[name] = run.real_accumulated_time / double(run.iterations);
        }
        // One line per row when it ran once, its aggregates when repeated.
        for (const Run& run : runs)
            if (runs.size() == 1 || run.run_type == Run::RT_Aggregate || run.error_occurred)
                shown.push_back(run);
        ConsoleReporter::ReportRuns(shown);
    }

    // The median seconds per iteration of a row; NaN when it did not run.
    double Seconds(const std::string& name) const
    {
        const auto it = samples_.find(name);
        if (it != samples_.end() && !it->second.empty())
            return Median(it->second);
        const auto m = medians_.find(name);
        return m != medians_.end() ? m->second : NAN;
    }

    // Prints the table of the pairs.
    void PrintRatios() const
    {
        size_t width = 0;
        for (const RatioRow& row : rows_)
            width = std::max(width, row.label.size());
        std::printf("\ntime ours / time peer (lower is better): ratio of the medians [least-largest ratio of the "
                    "repetitions paired by rank]\n");
        for (const RatioRow& row : rows_) {
            const double ours = Seconds(row.ours), peer = Seconds(row.peer);
            if (!(ours > 0.0) || !(peer > 0.0)) {
                std::printf("  %-*s  not measured\n", int(width), row.label.c_str());
                continue;
            }
            const double ratio = ours / (peer * row.work);
            double least = ratio, largest = ratio;
            RankedRange(row, least, largest);
            char goal[48] = "no goal";
            if (row.goal != kNoGoal) {
                const bool missed = !(ratio <= row.goal);
                std::snprintf(goal, sizeof goal, "goal <= %.3f%s", row.goal, missed ? "  MISSED" : "");
            }
            std::printf("  %-*s  %7.3f [%.3f-%.3f]  %-22s (%s vs %s)\n", int(width), row.label.c_str(), ratio, least,
                        largest, goal, Duration(ours).c_str(), Duration(peer).c_str());
        }
    }

private:
    static std::string RowName(const Run& run)
    {
        return run.run_name.args.empty() ? run.run_name.function_name
                                         : run.run_name.function_name + "/" + run.run_name.args;
    }

    static double Median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    }

    // The least and largest ratio of the repetitions paired by rank (of two
    // counts, the larger one sampled at the ranks of the smaller).
    void RankedRange(const RatioRow& row, double& least, double& largest) const
    {
        const auto o = samples_.find(row.ours), p = samples_.find(row.peer);
        if (o == samples_.end() || p == samples_.end() || o->second.empty() || p->second.empty())
            return;
        std::vector<double> ours = o->second, peer = p->second;
        std::sort(ours.begin(), ours.end());
        std::sort(peer.begin(), peer.end());
        const size_t n = std::min(ours.size(), peer.size());
        auto at = [n](const std::vector<double>& v, size_t k) {
            return n == 1 ? v[0] : v[k * (v.size() - 1) / (n - 1)];
        };
        for (size_t k = 0; k < n; ++k) {
            const double r = at(ours, k) / (at(peer, k) * row.work);
            least = std::min(least, r);
            largest = std::max(largest, r);
        }
    }

    static std::string Duration(double seconds)
    {
        const char* unit = "s";
        if (seconds < 1e-6)
            seconds *= 1e9, unit = "ns";
        else if (seconds < 1e-3)
            seconds *= 1e6, unit = "us";
        else if (seconds < 1.0)
            seconds *= 1e3, unit = "ms";
        char text[32];
        std::snprintf(text, sizeof text, "%.3g %s", seconds, unit);
        return text;
    }

    std::vector<RatioRow> rows_;
    std::map<std::string, std::vector<double>> samples_; // seconds per iteration, one per repetition
    std::map<std::string, double> medians_;              // when only the aggregates were reported
};

// Runs the registered rows as the header says and prints the ratios; answers
// the program's exit status: 0 whether goals were met or missed (the table
// says which), 1 for an argument Google Benchmark does not know.
inline int RunWithRatios(int argc, char** argv, std::vector<RatioRow> rows, int repetitions = 9,
                         const std::function<void(const RatioReporter&)>& after = {})
{
    std::vector<char*> args(argv, argv + argc);
    bool repeated = false, interleaved = false;
    for (char* a : args) {
        repeated |= std::strncmp(a, "--benchmark_repetitions", 23) == 0;
        interleaved |= std::strncmp(a, "--benchmark_enable_random_interleaving", 38) == 0;
    }
    std::string reps = "--benchmark_repetitions=" + std::to_string(repetitions);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    if (!repeated)
        args.push_back(reps.data());
    if (!interleaved)
        args.push_back(interleave.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter(std::move(rows));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    if (after)
        after(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_support
