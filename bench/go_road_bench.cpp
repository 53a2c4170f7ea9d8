// What a user waits for in a Go, against the loop a good C++ programmer
// writes by hand: the real run_go road (PhasePort and Set up open,
// headless) of a built-in with Runge-Kutta and jumps per plot 1000, and the
// baseline: the same Runge-Kutta steps with the formula inlined, the
// parameters and state in locals and the coordinate loops written out (six
// sets in lockstep for the six-set case, each stepped into a scratch vector,
// which lets GCC pair the sets in SIMD lanes), built with the fastest flags
// (bench/baseline_loops.h). The baseline leaves out the one line per 1000
// steps the Go draws (well under 0.1 % of its time). The two alternate over
// several rounds; prints the ratios with their spread and the heap
// allocations made during the Go runs (target: none).
#include <cstdio>
#include <cstring>

#include "tests/support/alloc_counter.h"
#include "bench/baseline_loops.h"
#include "bench/bench_report.h"
#include "bench/bench_start.h"
#include "equations/records/equation_table.h"
#include "graphics/layout.h"
#include "shell/records/setup_state.h"
#include "shell/run_control.h"

namespace {

constexpr double STEP = 0.001;
constexpr int ROUNDS = 7;

// The parameter pk of built-in k as the library holds it.
double param(int k, int index)
{
    return equation_table[k].parameters[index - 1].value;
}

void baseline_lorenz(long steps, int sets)
{
    const double s = param(16, 1), r = param(16, 2), b = param(16, 3);
    double x[6][3];
    for (int k = 0; k < 6; k++)
        for (int i = 0; i < 3; i++)
            x[k][i] = setup.ic_table[k][i];
    if (sets == 6)
        lorenz_six_loop(x, s, r, b, STEP, steps);
    else
        lorenz_loop(x[0], s, r, b, STEP, steps);
    keep_alive(x);
}

void baseline_pendulum(long steps, int)
{
    const double p[4] = {param(1, 1), param(1, 2), param(1, 3), param(1, 4)};
    double x[2] = {setup.ic_table[0][0], setup.ic_table[0][1]};
    pendulum_loop(x, p, STEP, steps);
    keep_alive(x);
}

void baseline_twoosc(long steps, int)
{
    double x[4];
    for (int i = 0; i < 4; i++)
        x[i] = setup.ic_table[0][i];
    twoosc_loop(x, param(31, 1), param(31, 2), STEP, steps);
    keep_alive(x);
}

struct Case {
    const char *name;
    int equation;
    int dimension;
    int sets;
    long steps;
    void (*baseline)(long steps, int sets);
    double target;  // ratio Go / baseline
};

const Case CASES[] = {
    {"lorenz", 16, 3, 1, 10000000, baseline_lorenz, 1.10},
    {"lorenz, 6 sets", 16, 3, 6, 2000000, baseline_lorenz, 1.15},
    {"pendulum (2-D)", 1, 2, 1, 5000000, baseline_pendulum, 1.5},
    {"twoosc (4-D)", 31, 4, 1, 5000000, baseline_twoosc, 1.5},
};

// Program-start settings with the case's equation, Runge-Kutta, jumps per
// plot 1000, and sets spread over a small box near 1.
void case_setup(const Case &c)
{
    set_defaults();
    setup.current_equation = c.equation;
    setup.dimension = c.dimension;
    setup.algorithm = 3;
    setup.step_size = STEP;
    setup.t_start = 0.0;
    setup.t_end = c.steps * STEP;
    setup.jumps_per_plot = 1000;
    setup.ic_count = c.sets;
    for (int k = 0; k < c.sets; k++)
        for (int i = 0; i < c.dimension; i++)
            setup.ic_table[k][i] = 1.0 + 0.1 * k + 0.01 * i;
    init_screen();
}

}  // namespace

// With an argument, only the case of that name.
int main(int argc, char **argv)
{
    if (!bench_start("go_road_bench"))
        return 1;
    std::printf("Go (run_go, PhasePort + Set up, jumps 1000) / hand-written loop, %d alternating "
                "rounds; best ns per set-step\n",
                ROUNDS);
    for (const Case &c : CASES) {
        if (argc > 1 && std::strcmp(c.name, argv[1]) != 0)
            continue;
        RatioRounds rounds;
        for (int round = 0; round < ROUNDS; round++) {
            case_setup(c);
            const double go = seconds_of([] {
                alloc_counting = true;
                run_go();
                alloc_counting = false;
            });
            // An accumulated time can miss the very last step of a long run.
            if (orbit_run.step_count < c.steps) {
                std::printf("%s: the Go did not reach t_end\n", c.name);
                return 1;
            }
            case_setup(c);
            rounds.add(go, seconds_of([&] { c.baseline(c.steps, c.sets); }));
        }
        print_ratio(c.name, rounds, 1e9 / (double(c.steps) * c.sets), c.target);
    }
    std::printf("heap allocations during the Go runs: %ld (target 0)\n", alloc_count);
    return 0;
}
