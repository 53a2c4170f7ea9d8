// A Runge-Kutta step of the Lorenz system typed as a user equation (compiled
// from its formulas, evaluated through user_rhs) beside the built-in Lorenz
// (index 16), on Google Benchmark's interleaved repetitions; prints the
// time ratio with its spread. Target: at most 3.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/repetition_report.h"
#include "equations/records/equation_table.h"
#include "expr/compiler.h"
#include "expr/current_rows.h"
#include "numerics/steppers.h"
#include "shell/records/setup_state.h"

namespace {

constexpr double H = 0.01;
constexpr int USER_LORENZ = FIXED_EQUATIONS;
const double START[3] = {5.0, 5.0, 5.0};

// x1' = s(x2 - x1), x2' = r x1 - x3 x1 - x2, x3' = x2 x1 - b x3, as typed.
const char *const FORMULAS[3] = {"s*(x2-x1)", "r*x1-x3*x1-x2", "x2*x1-b*x3"};

void fill_lorenz(EquationRecord &record)
{
    const char letters[] = "srb";
    const double values[] = {10.0, 28.0, 8.0 / 3.0};
    record = EquationRecord();
    std::strcpy(record.name, "lorenz");
    record.kind = 1;
    record.dimension = 3;
    for (int k = 0; k < 3; k++)
        record.parameters[k] = {letters[k], values[k]};
}

// Both equations in the table; the user one compiled from its formulas.
bool set_up()
{
    reset_equation_table();
    reset_setup_state();
    fill_lorenz(equation_table[16]);
    fill_lorenz(equation_table[USER_LORENZ]);
    std::strcpy(equation_table[USER_LORENZ].name, "ulorenz");
    setup.last_equation = USER_LORENZ;
    build_symbol_table();
    for (int i = 0; i < 3; i++)
        if (!compile_expression(FORMULAS[i], current_postfix[i]))
            return false;
    note_postfix_rows(1);
    setup.dimension = 3;
    setup.algorithm = 3;
    setup.step_size = H;
    return true;
}

// Each iteration is one step from the state the previous one left.
void lorenz_step(benchmark::State &state, int equation)
{
    if (!set_up()) {
        state.SkipWithError("the formulas did not compile");
        return;
    }
    setup.current_equation = equation;
    double x[9] = {}, out[9] = {};
    for (int i = 0; i < 3; i++)
        x[i] = START[i];
    bool beyond = false;
    for (auto _ : state) {
        beyond |= step_runge_kutta(x, out, setup.step_size);
        for (int i = 0; i < 3; i++)
            x[i] = out[i];
        benchmark::DoNotOptimize(x);
    }
    if (beyond)
        state.SkipWithError("the orbit left the bounds");
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("lorenz/builtin", lorenz_step, 16);
    benchmark::RegisterBenchmark("lorenz/user", lorenz_step, USER_LORENZ);
    initialize_repetitions(&argc, argv, 5);
    RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    print_ratio("Lorenz step, user / built-in", reporter.rounds("lorenz/user", "lorenz/builtin"), 1,
                3);
    benchmark::Shutdown();
    return 0;
}
