// What the Poincare cut adds to a Go: the Lorenz system, Runge-Kutta, step
// 0.001, jumps per plot 1, headless, once with the Cut Plane view open (the
// cut plane z = 27 on every shown step: side colours, crossings, records)
// and once with only the PhasePort open. The two alternate over several
// rounds; the ratio is printed per round and with its spread, and the heap
// allocations made during the runs (target: none).
#include <cstdio>
#include <cstring>

#include "tests/support/alloc_counter.h"
#include "bench/bench_report.h"
#include "bench/bench_start.h"
#include "graphics/layout.h"
#include "numerics/poincare.h"
#include "shell/records/setup_state.h"
#include "shell/run_control.h"

namespace {

constexpr long STEPS = 1000000;
constexpr double STEP = 0.001;
constexpr int ROUNDS = 11;
constexpr double TARGET = 1.3;

// Program-start settings with the Lorenz system and `top` above Set up.
void lorenz_setup(int top)
{
    lorenz_settings(STEPS, STEP, 1);
    setup.ic_table[0][0] = 1;
    setup.ic_table[0][1] = 2;
    setup.ic_table[0][2] = 3;
    setup.plane_a = 0;
    setup.plane_b = 0;
    setup.plane_c = 1;
    setup.plane_d = -27;
    setup.plane_is_default = 0;
    init_screen();
    setup.top_view = top;
    draw_view(top);
}

// Seconds of one Go with `top` open.
double go_seconds(int top)
{
    lorenz_setup(top);
    return seconds_of([] {
        alloc_counting = true;
        run_go();
        alloc_counting = false;
    });
}

}  // namespace

// With an argument "phase" or "cut", only that Go, once (for profiling).
int main(int argc, char **argv)
{
    if (!bench_start("cut_plane_bench"))
        return 1;
    if (argc > 1) {
        const bool cut = std::strcmp(argv[1], "cut") == 0;
        const double s = go_seconds(cut ? VIEW_CUT_PLANE : VIEW_PHASE_PORT);
        std::printf("%s: %.2f ns/step\n", cut ? "Cut Plane" : "PhasePort", s * 1e9 / STEPS);
        return 0;
    }
    std::printf(
        "Go with the Cut Plane view against Go with the PhasePort only: Lorenz, Runge-Kutta, "
        "step %g, %ld steps, jumps 1; %d alternating rounds\n",
        STEP, STEPS, ROUNDS);
    RatioRounds rounds;
    int32_t crossings = 0;
    for (int round = 0; round < ROUNDS; round++) {
        const double phase = go_seconds(VIEW_PHASE_PORT);
        const double cut = go_seconds(VIEW_CUT_PLANE);
        crossings = poincare_run.poincare_total;
        if (orbit_run.step_count < STEPS) {
            std::printf("the cut-plane Go did not run to t_end\n");
            return 1;
        }
        rounds.add(cut, phase);
        std::printf("round %d: PhasePort %.1f ms, Cut Plane %.1f ms, ratio %.3f\n", round + 1,
                    phase * 1e3, cut * 1e3, cut / phase);
    }
    std::printf("%d crossings counted; best ns per step:\n", int(crossings));
    print_ratio("Cut Plane / PhasePort", rounds, 1e9 / STEPS, TARGET);
    std::printf("heap allocations during the Go runs: %ld (target 0)\n", alloc_count);
    return 0;
}
