// A Go that shows every step: the Lorenz built-in, Runge-Kutta, step 0.001,
// jumps per plot 1, PhasePort and Set up open, headless, against the
// baseline: the same steps in a hand-written loop (formula inlined, state
// and parameters in locals, fastest flags; bench/baseline_loops.h) that
// draws a line per step in the PhasePort's plot area and window through the
// kernel, as the Go does. The two alternate over several rounds; prints
// the ratio with its spread and the heap allocations of the Go runs.
#include <cstdio>

#include "tests/support/alloc_counter.h"
#include "bench/baseline_loops.h"
#include "bench/bench_report.h"
#include "bench/bench_start.h"
#include "equations/records/equation_table.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/plot_window.h"
#include "shell/records/setup_state.h"
#include "shell/run_control.h"

namespace {

constexpr long STEPS = 2000000;
constexpr double STEP = 0.001;
constexpr int ROUNDS = 7;
constexpr double TARGET = 1.30;

void lorenz_screen()
{
    lorenz_settings(STEPS, STEP, 1);
    init_screen();
}

// The loop, drawing in colour 3 (the Go's first set) in the PhasePort.
void baseline()
{
    const ParameterSlot *p = equation_table[16].parameters;
    double x[3] = {setup.ic_table[0][0], setup.ic_table[0][1], setup.ic_table[0][2]};
    select_plot_area(VIEW_PHASE_PORT, -1);
    set_phase_window();
    gk_set_colour(orbit_colour_dim[0]);
    lorenz_drawn_loop(x, p[0].value, p[1].value, p[2].value, STEP, STEPS, 1);
    keep_alive(x);
}

}  // namespace

int main()
{
    if (!bench_start("jumps_one_bench"))
        return 1;
    std::printf("Go of Lorenz with jumps 1 / hand-written loop drawing a line per step, %ld steps, "
                "%d alternating rounds; best ns per step\n",
                STEPS, ROUNDS);
    RatioRounds rounds;
    for (int round = 0; round < ROUNDS; round++) {
        lorenz_screen();
        const double go = seconds_of([] {
            alloc_counting = true;
            run_go();
            alloc_counting = false;
        });
        if (orbit_run.step_count < STEPS) {
            std::printf("the Go did not reach t_end\n");
            return 1;
        }
        lorenz_screen();
        rounds.add(go, seconds_of(baseline));
    }
    print_ratio("lorenz, jumps 1", rounds, 1e9 / STEPS, TARGET);
    std::printf("heap allocations during the Go runs: %ld (target 0)\n", alloc_count);
    return 0;
}
