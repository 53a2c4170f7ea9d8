// Google Benchmark's side of the ratio printer: the library runs every
// benchmark in interleaved repetitions, and this reporter keeps each
// repetition's real time per iteration by name, paired into RatioRounds.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench/bench_report.h"

class RepetitionReporter : public benchmark::ConsoleReporter {
public:
    // Real time per iteration of each repetition, in the run's time unit.
    std::map<std::string, std::vector<double>> times;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.run_name.str()].push_back(run.GetAdjustedRealTime());
    }

    // The repetitions of road and base, paired in the order they ran.
    RatioRounds rounds(const std::string &road, const std::string &base) const
    {
        RatioRounds r;
        const auto a = times.find(road), b = times.find(base);
        if (a != times.end() && b != times.end())
            for (size_t i = 0; i < a->second.size() && i < b->second.size(); i++)
                r.add(a->second[i], b->second[i]);
        return r;
    }
};

// benchmark::Initialize with repetitions in random interleaving unless the
// command line says otherwise (its flags come after these and win).
inline void initialize_repetitions(int *argc, char **argv, int repetitions)
{
    static std::string count = "--benchmark_repetitions=" + std::to_string(repetitions);
    static std::string interleave = "--benchmark_enable_random_interleaving=true";
    static std::vector<char *> args;
    args.assign({argv[0], count.data(), interleave.data()});
    for (int i = 1; i < *argc; i++)
        args.push_back(argv[i]);
    int n = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    *argc = 1;
}
