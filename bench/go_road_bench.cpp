// What a user waits for in a Go, against the loop a user would write by
// hand: the real run_go road (PhasePort and Set up open, headless) of a
// built-in with Runge-Kutta, and a plain Runge-Kutta loop written here with
// the formula inlined, the parameters in locals and the state in registers,
// compiled with -O2. The two alternate over several rounds; the ratios are
// printed per round with their median and spread, and the heap allocations
// made during the Go runs (target: none).
#pragma GCC optimize("O2")

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/bench_start.h"
#include "equations/records/equation_table.h"
#include "shell/run_control.h"
#include "shell/records/setup_state.h"
#include "graphics/layout.h"

namespace {

constexpr double STEP = 0.001;

// The parameter pk of built-in k as the library holds it.
double param(int k, int index)
{
    return equation_table[k].parameters[index - 1].value;
}

// body(i) for i = 0 .. N-1, written out as a hand-written loop would be,
// so the arrays below become scalars even at -O2.
template <int N, class B, std::size_t... I>
inline void unrolled(const B &body, std::index_sequence<I...>)
{
    (body(I), ...);
}
template <int N, class B>
inline void each(const B &body)
{
    unrolled<N>(body, std::make_index_sequence<N>());
}

// One classic Runge-Kutta step of f on the N doubles of x, in place; what a
// user writes first.
template <int N, class F>
inline void plain_rk4_step(const F &f, double (&x)[N], double h)
{
    double k1[N], k2[N], k3[N], k4[N], y[N];
    f(x, k1);
    each<N>([&](int i) { y[i] = x[i] + 0.5 * h * k1[i]; });
    f(y, k2);
    each<N>([&](int i) { y[i] = x[i] + 0.5 * h * k2[i]; });
    f(y, k3);
    each<N>([&](int i) { y[i] = x[i] + h * k3[i]; });
    f(y, k4);
    each<N>([&](int i) { x[i] += h / 6 * (k1[i] + 2 * (k2[i] + k3[i]) + k4[i]); });
}

// The same steps for S states in lockstep, like a Go; the counts are
// compile-time constants so the states stay in registers.
template <int N, int S, class F>
void plain_sets(const F &f, long steps)
{
    double x[S][N];
    for (int k = 0; k < S; k++)
        for (int i = 0; i < N; i++)
            x[k][i] = setup.ic_table[k][i];
    for (long n = 0; n < steps; n++)
        for (int k = 0; k < S; k++)
            plain_rk4_step(f, x[k], STEP);
    benchmark::DoNotOptimize(x);
}

template <int N, class F>
void plain_loop(const F &f, long steps, int sets)
{
    if (sets == 1)
        plain_sets<N, 1>(f, steps);
    else
        plain_sets<N, 6>(f, steps);
}

// The plain loop of each measured built-in, with its parameters read once.
void plain_lorenz(long steps, int sets)
{
    const double s = param(16, 1), r = param(16, 2), b = param(16, 3);
    plain_loop<3>([=](const double *x, double *d) {
        d[0] = s * (x[1] - x[0]);
        d[1] = r * x[0] - x[2] * x[0] - x[1];
        d[2] = x[1] * x[0] - b * x[2];
    }, steps, sets);
}

void plain_pendulum(long steps, int sets)
{
    const double c = param(1, 1), g = param(1, 2), l = param(1, 3), m = param(1, 4);
    plain_loop<2>([=](const double *x, double *d) {
        d[0] = x[1];
        d[1] = (g * std::sin(x[0]) + c / m * x[1]) * -(1.0 / l);
    }, steps, sets);
}

void plain_twoosc(long steps, int sets)
{
    const double a = param(31, 1), b = param(31, 2);
    plain_loop<4>([=](const double *x, double *d) {
        d[0] = a * x[2];
        d[1] = b * x[3];
        d[2] = -a * x[0];
        d[3] = -b * x[1];
    }, steps, sets);
}

struct Case {
    const char *name;
    int equation;
    int dimension;
    int sets;
    int jumps;
    long steps;
    void (*plain)(long steps, int sets);
    double target;  // ratio Go / plain loop; 0: per set-step no slower than one set
};

const Case CASES[] = {
    {"lorenz, jumps 1000", 16, 3, 1, 1000, 10000000, plain_lorenz, 1.35},
    {"lorenz, jumps 1", 16, 3, 1, 1, 2000000, plain_lorenz, 2.0},
    {"lorenz, 6 sets, jumps 1000", 16, 3, 6, 1000, 2000000, plain_lorenz, 0},
    {"pendulum (2-D), jumps 1000", 1, 2, 1, 1000, 5000000, plain_pendulum, 1.5},
    {"twoosc (4-D), jumps 1000", 31, 4, 1, 1000, 5000000, plain_twoosc, 1.5},
};

// Program-start settings with the case's equation, Runge-Kutta, and sets
// spread over a small box near the default initial condition.
void case_setup(const Case &c)
{
    set_defaults();
    setup.current_equation = c.equation;
    setup.dimension = c.dimension;
    setup.algorithm = 3;
    setup.step_size = STEP;
    setup.t_start = 0.0;
    setup.t_end = c.steps * STEP;
    setup.jumps_per_plot = c.jumps;
    setup.ic_count = c.sets;
    for (int k = 0; k < c.sets; k++)
        for (int i = 0; i < c.dimension; i++)
            setup.ic_table[k][i] = 1.0 + 0.1 * k + 0.01 * i;
    init_screen();
}

double seconds_of(void (*work)(const Case &), const Case &c)
{
    const auto t0 = std::chrono::steady_clock::now();
    work(c);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void go_once(const Case &)
{
    alloc_counting = true;
    run_go();
    alloc_counting = false;
}

void plain_once(const Case &c)
{
    c.plain(c.steps, c.sets);
}

const int ROUNDS = 5;

}  // namespace

// With an argument, only the case of that name.
int main(int argc, char **argv)
{
    if (!bench_start("go_road_bench"))
        return 1;
    std::printf("Go (run_go, PhasePort + Set up) against a plain -O2 Runge-Kutta loop, "
                "%d alternating rounds; ns per set-step\n", ROUNDS);
    double one_set_go = 0;  // ns per step of the first case, Lorenz with one set
    for (const Case &c : CASES) {
        if (argc > 1 && std::strcmp(c.name, argv[1]) != 0)
            continue;
        std::vector<double> ratios;
        double go_best = 1e30, plain_best = 1e30;
        for (int round = 0; round < ROUNDS; round++) {
            case_setup(c);
            const double go = seconds_of(go_once, c);
            // An accumulated time can miss the very last step of a long run.
            if (orbit_run.step_count < c.steps) {
                std::printf("%s: the Go did not reach t_end\n", c.name);
                return 1;
            }
            case_setup(c);
            const double plain = seconds_of(plain_once, c);
            ratios.push_back(go / plain);
            go_best = std::min(go_best, go);
            plain_best = std::min(plain_best, plain);
        }
        std::sort(ratios.begin(), ratios.end());
        const double per = 1e9 / (double(c.steps) * c.sets);
        std::printf("%-28s Go %6.2f ns  plain %6.2f ns  ratio median %.3f (%.3f..%.3f)", c.name,
                    go_best * per, plain_best * per, ratios[ROUNDS / 2], ratios.front(), ratios.back());
        if (c.target > 0)
            std::printf("  target <= %.2f\n", c.target);
        else if (one_set_go > 0)
            std::printf("  Go per set-step / one set's: %.3f (target <= 1)\n", go_best * per / one_set_go);
        else
            std::printf("\n");
        if (&c == &CASES[0])
            one_set_go = go_best * per;
    }
    std::printf("heap allocations during the Go runs: %ld (target 0)\n", alloc_count);
    return 0;
}
