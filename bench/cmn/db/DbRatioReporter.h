// What the database benchmarks share: a reporter that keeps each run's time
// per iteration and, after the runs, prints every operation's time ratio of
// the engine ("Engine/<operation>") to SQLite ("SQLite/<operation>").
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class DbRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit DbRatioReporter(std::vector<std::string> operations) : operations_(std::move(operations)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintSummary() const
    {
        std::printf("\n%-16s %14s\n", "operation", "engine/SQLite");
        for (const std::string& operation : operations_) {
            const auto ours = times_.find("Engine/" + operation);
            const auto peer = times_.find("SQLite/" + operation);
            if (ours == times_.end() || peer == times_.end() || peer->second <= 0) continue;
            std::printf("%-16s %14.2f\n", operation.c_str(), ours->second / peer->second);
        }
    }

private:
    std::vector<std::string> operations_;
    std::map<std::string, double> times_;
};

// The main of a database benchmark program.
inline int DbBenchMain(int argc, char** argv, std::vector<std::string> operations)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    DbRatioReporter reporter(std::move(operations));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
