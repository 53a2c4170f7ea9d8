// Benchmark reporting: the usual console output plus each run's real time
// per iteration kept by benchmark name, for the ratios a benchmark prints
// after its runs. Header-only; depends on the benchmark library alone.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Time per iteration in the run's own time unit, by benchmark name.
    std::map<std::string, double> times;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    // The time kept for `name`, or -1 when no such run was reported.
    double time_of(const std::string &name) const
    {
        auto it = times.find(name);
        return it == times.end() ? -1 : it->second;
    }
};
