// A Flow of the 30 x 30 grid with the default settings (the default linear
// equation, Runge-Kutta, step 0.1, time 0..15, PhasePort and Set up open,
// headless) against the baseline: the same 900 orbits of 150 steps in a
// hand-written loop (formula inlined, state and parameters in locals,
// fastest flags; bench/baseline_loops.h) that draws each orbit as the Flow
// does, a dot at its start and a line per step in the PhasePort's plot
// area and window. The two alternate over several rounds; prints the ratio
// with its spread and the heap allocations of the flows (target: none).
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
#include "numerics/flow.h"
#include "shell/records/setup_state.h"

namespace {

constexpr int GRID = 30;
constexpr int ROUNDS = 7;
constexpr double TARGET = 1.50;

void default_screen()
{
    set_defaults();
    init_screen();
}

void baseline()
{
    const ParameterSlot *slot = equation_table[0].parameters;
    const double p[4] = {slot[0].value, slot[1].value, slot[2].value, slot[3].value};
    const double h = setup.step_size;
    double dx, dy;
    grid_spacing(GRID, &dx, &dy);
    select_plot_area(VIEW_PHASE_PORT, -1);
    set_phase_window();
    gk_set_colour(orbit_colour_dim[0]);
    linear_flow_loop(p, setup.x_min, setup.y_max, dx, dy, GRID, h, int(setup.t_end / h + 0.5));
}

}  // namespace

int main()
{
    if (!bench_start("flow_bench"))
        return 1;
    std::printf("Flow %d x %d, default settings / hand-written loop computing and drawing the same "
                "orbits, %d alternating rounds; best ns per step\n",
                GRID, GRID, ROUNDS);
    RatioRounds rounds;
    for (int round = 0; round < ROUNDS; round++) {
        default_screen();
        const double flow = seconds_of([] {
            alloc_counting = true;
            run_flow(GRID);
            alloc_counting = false;
        });
        default_screen();
        rounds.add(flow, seconds_of(baseline));
    }
    const double steps = GRID * GRID * (setup.t_end / setup.step_size);
    print_ratio("flow 30 x 30", rounds, 1e9 / steps, TARGET);
    std::printf("heap allocations during the flows: %ld (target 0)\n", alloc_count);
    return 0;
}
