// The 1d Stairs of the logistic map (built-in 39, r = 3.8), 10^6 iterates
// from x = 0.3 in the window 0..1 x 0..1, the Stairs view and Set up open,
// headless, against the baseline: a hand-written cobweb loop (formula
// inlined, fastest flags; bench/baseline_loops.h) that draws the graph of
// 321 points and two lines per iterate in the Stairs plot area through the
// kernel, with the same bound test on each iterate. The two alternate over
// several rounds; prints the ratio with its spread and the heap allocations
// of the Stairs runs (target: none).
#include <cstdio>

#include "tests/support/alloc_counter.h"
#include "bench/baseline_loops.h"
#include "bench/bench_report.h"
#include "bench/bench_start.h"
#include "equations/records/equation_table.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/plot_window.h"
#include "numerics/stairs.h"
#include "shell/records/setup_state.h"
#include "shell/run_control.h"

namespace {

constexpr long ITERATES = 1000000;
constexpr int LOGISTIC = 39;
constexpr int ROUNDS = 7;
constexpr double TARGET = 1.15;

void logistic_screen()
{
    set_defaults();
    setup.current_equation = LOGISTIC;
    setup.dimension = 1;
    setup.algorithm = 0;
    setup.step_size = 1;
    setup.t_start = 0;
    setup.t_end = ITERATES;
    setup.x_min = setup.y_min = 0;
    setup.x_max = setup.y_max = 1;
    setup.ic_table[0][0] = 0.3;
    init_screen();
    setup.top_view = VIEW_STAIRS;
    draw_view(VIEW_STAIRS);
}

double baseline()
{
    select_plot_area(VIEW_STAIRS, -1);
    set_phase_window();
    return logistic_cobweb_loop(setup.ic_table[0][0], equation_table[LOGISTIC].parameters[0].value,
                                setup.x_min, setup.x_max, 320, ITERATES);
}

}  // namespace

int main()
{
    if (!bench_start("stairs_bench"))
        return 1;
    std::printf("1d Stairs of the logistic map, %ld iterates / hand-written cobweb loop, "
                "%d alternating rounds; best ns per iterate\n",
                ITERATES, ROUNDS);
    RatioRounds rounds;
    for (int round = 0; round < ROUNDS; round++) {
        logistic_screen();
        const double stairs = seconds_of([] {
            alloc_counting = true;
            run_go();
            alloc_counting = false;
        });
        const double cobweb = stairs_x;
        logistic_screen();
        double last = 0;
        rounds.add(stairs, seconds_of([&] { last = baseline(); }));
        // The same iterates, so the same last value: both ran to the end.
        if (last != cobweb) {
            std::printf("the Stairs ended at %.17g, the loop at %.17g\n", cobweb, last);
            return 1;
        }
    }
    print_ratio("1d Stairs, logistic", rounds, 1e9 / ITERATES, TARGET);
    std::printf("heap allocations during the Stairs runs: %ld (target 0)\n", alloc_count);
    return 0;
}
