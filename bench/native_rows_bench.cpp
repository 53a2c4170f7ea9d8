// Typed equations against built-ins: the real run_go road (PhasePort and Set
// up open, headless, Runge-Kutta) of the Lorenz system typed as formulas
// against the built-in Lorenz, and of a typed 9-dimensional Lorenz-96
// against the baseline: the same system in a hand-written Runge-Kutta loop
// (formula inlined, indices constant, state and parameter in locals,
// fastest flags; bench/baseline_loops.h). The two of each pair alternate
// over several rounds; the ratios are printed per pair with their spread,
// then the time to compile a typed equation and the heap allocations made
// during the typed runs.

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/baseline_loops.h"
#include "bench/bench_report.h"
#include "bench/bench_start.h"
#include "equations/records/equation_table.h"
#include "expr/compiler.h"
#include "expr/current_rows.h"
#include "graphics/layout.h"
#include "numerics/native_blocks.h"
#include "shell/records/setup_state.h"
#include "shell/run_control.h"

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
    return {"lorenz2",
            3,
            "srb",
            {builtin.parameters[0].value, builtin.parameters[1].value, builtin.parameters[2].value},
            {"s*(x2-x1)", "r*x1-x3*x1-x2", "x2*x1-b*x3"}};
}

// x_i' = (x_{i+1} - x_{i-2}) x_{i-1} - x_i + f, the indices taken round 1..9.
Typed typed_lorenz96()
{
    Typed t{"lorenz96", 9, "f", {FORCING}, {}};
    for (int i = 1; i <= 9; i++) {
        const int up = i % 9 + 1, down2 = (i + 6) % 9 + 1, down = (i + 7) % 9 + 1;
        t.formulas.push_back("(x" + std::to_string(up) + "-x" + std::to_string(down2) + ")*x" +
                             std::to_string(down) + "-x" + std::to_string(i) + "+f");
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
    int equation;  // LORENZ, or USER for the typed equation of the case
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
    const double s = seconds_of([count] {
        alloc_counting = count;
        run_go();
        alloc_counting = false;
    });
    return orbit_run.step_count >= r.steps ? s : -1.0;
}

double seconds_of_baseline(long steps)
{
    double x[9];
    for (int i = 0; i < 9; i++)
        x[i] = 1.0 + 0.01 * i;
    const double t = seconds_of([&] { lorenz96_loop(x, FORCING, STEP, steps); });
    keep_alive(x);
    return t;
}

bool compare_lorenz(int jumps, long steps)
{
    const Typed t = typed_lorenz();
    RatioRounds rounds;
    for (int round = 0; round < ROUNDS; round++) {
        const double typed = seconds_of_go(t, {USER, 3, jumps, steps}, true);
        const double builtin = seconds_of_go(t, {LORENZ, 3, jumps, steps}, false);
        if (typed < 0 || builtin < 0)
            return false;
        rounds.add(typed, builtin);
    }
    const std::string what = "typed / built-in Lorenz Go, jumps " + std::to_string(jumps);
    print_ratio(what.c_str(), rounds, 1e9 / double(steps), jumps == 1 ? 1.3 : 1.10);
    return true;
}

bool compare_lorenz96(long steps)
{
    const Typed t = typed_lorenz96();
    RatioRounds rounds;
    for (int round = 0; round < ROUNDS; round++) {
        const double typed = seconds_of_go(t, {USER, 9, 1000, steps}, true);
        if (typed < 0)
            return false;
        rounds.add(typed, seconds_of_baseline(steps));
    }
    print_ratio("typed Lorenz-96 Go / hand-written loop", rounds, 1e9 / double(steps), 1.30);
    return true;
}

// Microseconds to compile t's rows as the equation switch does: the
// compact form, the rows' machine code and the blocks of the four methods.
// Median and spread.
void compile_time(const Typed &t)
{
    make_typed_current(t);
    std::vector<double> us;
    for (int round = 0; round < 50; round++)
        us.push_back(1e6 * seconds_of([] {
                         note_postfix_rows(1);
                         prepare_native_step_blocks();
                     }));
    if (!native_step_block(3)) {
        std::printf("%s: no machine code was made\n", t.name);
        return;
    }
    const double median = median_of(us);
    std::printf("compile %-10s %7.1f us median (%.1f..%.1f)  target <= 5000 us\n", t.name, median,
                us.front(), us.back());
}

}  // namespace

int main()
{
    if (!bench_start("native_rows_bench"))
        return 1;
    make_typed_current(typed_lorenz());
    std::printf("Typed equations %s; %d alternating rounds, ns per step\n",
                native_rows_in_use() ? "as machine code" : "in compact form (no JIT here)", ROUNDS);
    if (!compare_lorenz(1000, 10000000) || !compare_lorenz(1, 2000000) ||
        !compare_lorenz96(2000000)) {
        std::printf("a Go did not reach t_end\n");
        return 1;
    }
    compile_time(typed_lorenz());
    compile_time(typed_lorenz96());
    std::printf("heap allocations (malloc) during the typed Go runs: %ld (target 0)\n",
                alloc_count);
    return 0;
}
