// Cost of a headless Go against the loop that does its work: the Lorenz
// built-in, Runge-Kutta, step 0.001, 10^6 steps, PhasePort and Set up open,
// with jumps per plot 100 and 1, each beside the baseline: the same steps
// in a hand-written loop (formula inlined, state and parameters in locals,
// fastest flags; bench/baseline_loops.h) drawing a line in the PhasePort
// through the kernel every 100th step or every step, as the Go does. On
// Google Benchmark's interleaved repetitions; prints the ratios with their
// spread and the heap allocations made during the Go runs (target: none).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "tests/support/alloc_counter.h"
#include "bench/baseline_loops.h"
#include "bench/bench_start.h"
#include "bench/repetition_report.h"
#include "equations/records/equation_table.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/plot_window.h"
#include "shell/records/setup_state.h"
#include "shell/run_control.h"

namespace {

constexpr int STEPS = 1000000;
constexpr double STEP = 0.001;

void lorenz_setup(int jumps)
{
    lorenz_settings(STEPS, STEP, jumps);
    init_screen();
}

void BM_Go(benchmark::State &state)
{
    const int jumps = int(state.range(0));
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

void BM_Baseline(benchmark::State &state)
{
    const int jumps = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        lorenz_setup(jumps);
        const ParameterSlot *p = equation_table[16].parameters;
        double x[3] = {setup.ic_table[0][0], setup.ic_table[0][1], setup.ic_table[0][2]};
        state.ResumeTiming();
        select_plot_area(VIEW_PHASE_PORT, -1);
        set_phase_window();
        gk_set_colour(orbit_colour_dim[0]);
        lorenz_drawn_loop(x, p[0].value, p[1].value, p[2].value, STEP, STEPS, jumps);
        benchmark::DoNotOptimize(x);
    }
}

BENCHMARK(BM_Go)->Arg(100)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Baseline)->Arg(100)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv)
{
    if (!bench_start("orbit_run_bench"))
        return 1;
    initialize_repetitions(&argc, argv, 7);
    RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nGo / hand-written loop drawing what the Go draws, best ns per step:\n");
    const double scale = 1e6 / STEPS;  // milliseconds per run to ns per step
    print_ratio("lorenz, jumps 100",
                reporter.rounds("BM_Go/100/iterations:1", "BM_Baseline/100/iterations:1"), scale,
                1.10);
    print_ratio("lorenz, jumps 1",
                reporter.rounds("BM_Go/1/iterations:1", "BM_Baseline/1/iterations:1"), scale, 1.30);
    std::printf("heap allocations during the Go runs: %ld (target 0)\n", alloc_count);
    benchmark::Shutdown();
    return 0;
}
