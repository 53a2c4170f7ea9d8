// Cost of a headless Go against the bare integration it performs: the Lorenz
// built-in, Runge-Kutta, step 0.001, 10^6 steps, PhasePort and Set up open.
// Prints the ratios (targets: 1.25 with 100 jumps per plot, 3 with 1) and
// the heap allocations made during the runs (target: none).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/alloc_counter.h"
#include "bench/bench_start.h"
#include "equations/records/equation_table.h"
#include "equations/rhs.h"
#include "graphics/kernel/backend.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "numerics/steppers.h"
#include "shell/run_control.h"
#include "shell/records/setup_state.h"

static const int STEPS = 1000000;
static const double STEP = 0.001;

static void lorenz_setup(int jumps)
{
    lorenz_settings(STEPS, STEP, jumps);
    init_screen();
}

static void BM_Go(benchmark::State &state)
{
    const int jumps = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        lorenz_setup(jumps);
        state.ResumeTiming();
        alloc_counting = true;
        run_go();
        alloc_counting = false;
    }
    if (orbit_run.step_count != STEPS + 1)
        state.SkipWithError("the run did not reach t_end");
}
BENCHMARK(BM_Go)->Arg(100)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_BareRungeKutta(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        lorenz_setup(1);
        orbit_run.current_ic = 0;
        double x[MAX_DIMENSION] = {5, 5, 5}, out[MAX_DIMENSION];
        state.ResumeTiming();
        for (int n = 0; n < STEPS; n++) {
            step_runge_kutta(x, out);
            for (int i = 0; i < 3; i++)
                x[i] = out[i];
        }
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_BareRungeKutta)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps each benchmark's real time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                seconds[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
    }
};

int main(int argc, char **argv)
{
    if (!bench_start("orbit_run_bench"))
        return 1;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double bare = reporter.seconds["BM_BareRungeKutta/iterations:3"];
    const double go100 = reporter.seconds["BM_Go/100/iterations:3"];
    const double go1 = reporter.seconds["BM_Go/1/iterations:3"];
    if (bare > 0 && go100 > 0 && go1 > 0) {
        std::printf("Go / bare Runge-Kutta, jumps_per_plot 100: %.3f (target <= 1.25)\n", go100 / bare);
        std::printf("Go / bare Runge-Kutta, jumps_per_plot 1:   %.3f (target <= 3)\n", go1 / bare);
    }
    std::printf("heap allocations during the runs: %ld (target 0)\n", alloc_count);
    return 0;
}
