// Typed equations against built-ins: the real run_go road (PhasePort and Set
// up open, headless, Runge-Kutta) of the Lorenz system typed as formulas
// against the built-in Lorenz, and of a typed 9-dimensional Lorenz-96
// against the same system written here by hand, as a built-in is, in a plain
// Runge-Kutta loop. The two of each pair alternate over several rounds; the
// ratios are printed per pair with their median and spread, then the time to
// compile a typed equation and the heap allocations made during the typed
// runs.
#pragma GCC optimize("O2")

#include <algorithm>
#include <cstddef>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_start.h"
#include "equations/records/equation_table.h"
#include "expr/compiler.h"
#include "expr/current_rows.h"
#include "graphics/layout.h"
#include "numerics/native_blocks.h"
#include "shell/run_control.h"
#include "shell/records/setup_state.h"

// Heap allocations are counted at malloc, under operator new and under the
// JIT library alike, while alloc_counting is set: this program's malloc,
// calloc and realloc count and hand over to the C library's own.
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *p, std::size_t size);
void __libc_free(void *p);
}
static bool alloc_counting = false;
static long alloc_count = 0;

extern "C" void *malloc(std::size_t size)
{
    alloc_count += alloc_counting;
    return __libc_malloc(size);
}
extern "C" void *calloc(std::size_t count, std::size_t size)
{
    alloc_count += alloc_counting;
    return __libc_calloc(count, size);
}
extern "C" void *realloc(void *p, std::size_t size)
{
    alloc_count += alloc_counting;
    return __libc_realloc(p, size);
}
extern "C" void free(void *p)
{
    __libc_free(p);
}

namespace {

constexpr double STEP = 0.001;
constexpr int USER = FIXED_EQUATIONS;
constexpr int LORENZ = 16;
constexpr int ROUNDS = 5;
constexpr double FORCING = 8.0;

// A typed equation: its formulas and parameters, as Ad/DelEqn would store it.
struct Typed {
    const char *name;
    int dimension;
    const char *letters;
    std::vector<double> values;
    std::vector<std::string> formulas;
};

Typed typed_lorenz()
{
    const EquationRecord &builtin = equation_table[LORENZ];
    return {"lorenz2", 3, "srb",
            {builtin.parameters[0].value, builtin.parameters[1].value, builtin.parameters[2].value},
            {"s*(x2-x1)", "r*x1-x3*x1-x2", "x2*x1-b*x3"}};
}

// x_i' = (x_{i+1} - x_{i-2}) x_{i-1} - x_i + f, the indices taken round 1..9.
Typed typed_lorenz96()
{
    Typed t{"lorenz96", 9, "f", {FORCING}, {}};
    for (int i = 1; i <= 9; i++) {
        const int up = i % 9 + 1, down2 = (i + 6) % 9 + 1, down = (i + 7) % 9 + 1;
        t.formulas.push_back("(x" + std::to_string(up) + "-x" + std::to_string(down2) + ")*x"
                             + std::to_string(down) + "-x" + std::to_string(i) + "+f");
    }
    return t;
}

// The record at USER holds t and is current, its rows compiled as the
// editor compiles them and loaded as the equation switch loads them.
bool make_typed_current(const Typed &t)
{
    EquationRecord &record = equation_table[USER];
    record = EquationRecord();
    std::strcpy(record.name, t.name);
    record.kind = 1;
    record.dimension = t.dimension;
    for (size_t k = 0; k < t.values.size(); k++)
        record.parameters[k] = {t.letters[k], t.values[k]};
    setup.last_equation = USER;
    build_symbol_table();
    for (int i = 0; i < t.dimension; i++)
        if (!compile_expression(t.formulas[i].c_str(), current_postfix[i]))
            return false;
    setup.current_equation = USER;
    setup.dimension = t.dimension;
    note_postfix_rows(1);
    prepare_native_step_blocks();
    return true;
}

struct Run {
    int equation;   // LORENZ, or USER for the typed equation of the case
    int dimension;
    int jumps;
    long steps;
};

// Program-start settings with the run's equation and Runge-Kutta.
void run_setup(const Typed &t, const Run &r)
{
    set_defaults();
    setup.algorithm = 3;
    setup.step_size = STEP;
    setup.t_start = 0.0;
    setup.t_end = r.steps * STEP;
    setup.jumps_per_plot = r.jumps;
    for (int i = 0; i < r.dimension; i++)
        setup.ic_table[0][i] = 1.0 + 0.01 * i;
    if (r.equation == USER) {
        make_typed_current(t);
    } else {
        setup.current_equation = r.equation;
        setup.dimension = r.dimension;
    }
    init_screen();
}

double seconds_of_go(const Typed &t, const Run &r, bool count)
{
    run_setup(t, r);
    const auto t0 = std::chrono::steady_clock::now();
    alloc_counting = count;
    run_go();
    alloc_counting = false;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return orbit_run.step_count >= r.steps ? s : -1.0;
}

// Lorenz-96 by hand, as a built-in is written: the parameter read once,
// the formula inlined into a plain Runge-Kutta loop with the state in
// locals.
void plain_lorenz96(long steps)
{
    constexpr int N = 9;
    const double f = FORCING, h = STEP;
    double x[N];
    for (int i = 0; i < N; i++)
        x[i] = 1.0 + 0.01 * i;
    auto rhs = [f](const double *v, double *d) {
        for (int i = 0; i < N; i++)
            d[i] = (v[(i + 1) % N] - v[(i + N - 2) % N]) * v[(i + N - 1) % N] - v[i] + f;
    };
    for (long n = 0; n < steps; n++) {
        double k1[N], k2[N], k3[N], k4[N], y[N];
        rhs(x, k1);
        for (int i = 0; i < N; i++)
            y[i] = x[i] + 0.5 * h * k1[i];
        rhs(y, k2);
        for (int i = 0; i < N; i++)
            y[i] = x[i] + 0.5 * h * k2[i];
        rhs(y, k3);
        for (int i = 0; i < N; i++)
            y[i] = x[i] + h * k3[i];
        rhs(y, k4);
        for (int i = 0; i < N; i++)
            x[i] += h / 6 * (k1[i] + 2 * (k2[i] + k3[i]) + k4[i]);
    }
    benchmark::DoNotOptimize(x);
}

double seconds_of_plain(long steps)
{
    const auto t0 = std::chrono::steady_clock::now();
    plain_lorenz96(steps);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Ratio {
    std::vector<double> values;
    double typed_best = 1e30, other_best = 1e30;

    void add(double typed, double other)
    {
        values.push_back(typed / other);
        typed_best = std::min(typed_best, typed);
        other_best = std::min(other_best, other);
    }

    void print(const char *what, long steps, double target)
    {
        std::sort(values.begin(), values.end());
        const double per = 1e9 / double(steps);
        std::printf("%-44s %6.2f ns / %6.2f ns  ratio median %.3f (%.3f..%.3f)  target <= %.1f\n",
                    what, typed_best * per, other_best * per, values[values.size() / 2],
                    values.front(), values.back(), target);
    }
};

bool compare_lorenz(int jumps, long steps)
{
    const Typed t = typed_lorenz();
    Ratio ratio;
    for (int round = 0; round < ROUNDS; round++) {
        const double typed = seconds_of_go(t, {USER, 3, jumps, steps}, true);
        const double builtin = seconds_of_go(t, {LORENZ, 3, jumps, steps}, false);
        if (typed < 0 || builtin < 0)
            return false;
        ratio.add(typed, builtin);
    }
    const std::string what = "typed / built-in Lorenz Go, jumps " + std::to_string(jumps);
    ratio.print(what.c_str(), steps, 1.3);
    return true;
}

bool compare_lorenz96(long steps)
{
    const Typed t = typed_lorenz96();
    Ratio ratio;
    for (int round = 0; round < ROUNDS; round++) {
        const double typed = seconds_of_go(t, {USER, 9, 1000, steps}, true);
        if (typed < 0)
            return false;
        ratio.add(typed, seconds_of_plain(steps));
    }
    ratio.print("typed Lorenz-96 Go / hand-written loop", steps, 1.5);
    return true;
}

// Microseconds to compile t's rows as the equation switch does: the
// compact form, the rows' machine code and the blocks of the four methods.
// Median and spread.
void compile_time(const Typed &t)
{
    make_typed_current(t);
    std::vector<double> us;
    for (int round = 0; round < 50; round++) {
        const auto t0 = std::chrono::steady_clock::now();
        note_postfix_rows(1);
        prepare_native_step_blocks();
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    if (!native_step_block(3)) {
        std::printf("%s: no machine code was made\n", t.name);
        return;
    }
    std::sort(us.begin(), us.end());
    std::printf("compile %-10s %7.1f us median (%.1f..%.1f)  target <= 5000 us\n", t.name,
                us[us.size() / 2], us.front(), us.back());
}

}  // namespace

int main()
{
    if (!bench_start("native_rows_bench"))
        return 1;
    make_typed_current(typed_lorenz());
    std::printf("Typed equations %s; %d alternating rounds, ns per step\n",
                native_rows_in_use() ? "as machine code" : "in compact form (no JIT here)", ROUNDS);
    if (!compare_lorenz(1000, 10000000) || !compare_lorenz(1, 2000000)
        || !compare_lorenz96(2000000)) {
        std::printf("a Go did not reach t_end\n");
        return 1;
    }
    compile_time(typed_lorenz());
    compile_time(typed_lorenz96());
    std::printf("heap allocations (malloc) during the typed Go runs: %ld (target 0)\n", alloc_count);
    return 0;
}
