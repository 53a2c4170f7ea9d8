// Difference, Euler, Improved Euler and Runge-Kutta over the stages of
// step_stages.h, per built-in and generic. For a built-in the
// formula and its dimension are compile-time constants, so the formula is
// inlined into the stages and the loops unroll; user equations get the
// dimension by a switch and call their evaluator. A built-in flow's block
// tests the bounds once, at its end, and is stepped again with the test per
// step only when it fails. The lockstep blocks of several sets are
// step_sets.cpp. Knows no time, no views.
#include "numerics/steppers.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "equations/builtins.h"
#include "numerics/block_clock.h"
#include "numerics/native_blocks.h"
#include "numerics/step_blocks.h"
#include "numerics/step_builtins.h"
#include "numerics/step_stages.h"
#include "shell/records/setup_state.h"

namespace {

using stages::Difference;
using stages::Euler;
using stages::ImprovedEuler;
using stages::RungeKutta;
using step_builtins::Builtin;
using step_builtins::builtin_at_own_dimension;
using step_builtins::builtin_block;
using step_builtins::BuiltinTable;
using step_blocks::make_builtin_blocks;
using step_blocks::make_builtin_timed_blocks;
using step_blocks::run_block_checked;

template <template <int, int> class M, int K>
bool step_builtin(double *x, double *out, double h)
{
    constexpr int N = BUILTINS[K].dimension;
    return M<N, N>::step(Builtin<K>(), x, out, h);
}

template <template <int, int> class M, std::size_t... K>
constexpr BuiltinTable<StepMethod> make_builtin_steps(std::index_sequence<K...>)
{
    return {{&step_builtin<M, K>...}};
}

// Method M through the run-time right-hand side of the current equation,
// for user equations and for a dimension that differs from the catalogue.
// A dimension outside 1..9 computes nothing.
template <template <int, int> class M>
bool step_generic(double *x, double *out, double h)
{
    RhsFunction f = rhs_function(setup.current_equation);
    bool beyond = false;
    switch (setup.dimension) {
    case 1: beyond = M<1, MAX_DIMENSION>::step(f, x, out, h); break;
    case 2: beyond = M<2, MAX_DIMENSION>::step(f, x, out, h); break;
    case 3: beyond = M<3, MAX_DIMENSION>::step(f, x, out, h); break;
    case 4: beyond = M<4, MAX_DIMENSION>::step(f, x, out, h); break;
    case 5: beyond = M<5, MAX_DIMENSION>::step(f, x, out, h); break;
    case 6: beyond = M<6, MAX_DIMENSION>::step(f, x, out, h); break;
    case 7: beyond = M<7, MAX_DIMENSION>::step(f, x, out, h); break;
    case 8: beyond = M<8, MAX_DIMENSION>::step(f, x, out, h); break;
    case 9: beyond = M<9, MAX_DIMENSION>::step(f, x, out, h); break;
    default: break;
    }
    return beyond;
}

// The generic road's block: single steps with the state in memory, as a
// formula of another dimension may read and write components past N (of x
// and of next, which keep them between steps).
template <template <int, int> class M>
int block_generic(double *x, double *next, int n, double h)
{
    const int dimension = setup.dimension;
    for (int done = 0; done < n; done++) {
        if (step_generic<M>(x, next, h))
            return done;
        for (int i = 0; i < dimension; i++)
            x[i] = next[i];
    }
    return n;
}

template <template <int, int> class M>
bool step_with(double *x, double *out, double h)
{
    static constexpr BuiltinTable<StepMethod> builtin_steps =
        make_builtin_steps<M>(std::make_index_sequence<FIXED_EQUATIONS>());
    if (builtin_at_own_dimension())
        return builtin_steps.entry[setup.current_equation](x, out, h);
    return step_generic<M>(x, out, h);
}

template <template <int, int> class M>
StepBlock block_for_current_equation()
{
    static constexpr BuiltinTable<StepBlock> builtin_blocks =
        make_builtin_blocks<M, false>(std::make_index_sequence<FIXED_EQUATIONS>());
    return builtin_block<StepBlock>(builtin_blocks, block_generic<M>);
}

template <template <int, int> class M>
TimedBlock timed_block_for_current_equation()
{
    static constexpr BuiltinTable<TimedBlock> builtin_blocks =
        make_builtin_timed_blocks<M, false>(std::make_index_sequence<FIXED_EQUATIONS>());
    return builtin_block<TimedBlock>(builtin_blocks, nullptr);
}

}  // namespace

bool step_difference(double *x, double *out, double h)
{
    return step_with<Difference>(x, out, h);
}

bool step_euler(double *x, double *out, double h)
{
    return step_with<Euler>(x, out, h);
}

bool step_improved_euler(double *x, double *out, double h)
{
    return step_with<ImprovedEuler>(x, out, h);
}

bool step_runge_kutta(double *x, double *out, double h)
{
    return step_with<RungeKutta>(x, out, h);
}

// Indexed by Algorithm.
static const StepMethod METHODS[] = {step_difference, step_euler, step_improved_euler,
                                     step_runge_kutta};
static_assert(sizeof METHODS / sizeof METHODS[0] == ALGORITHM_COUNT, "one entry per algorithm");
// Indexed by Algorithm.
static StepBlock (*const BLOCKS[])() = {
    block_for_current_equation<Difference>, block_for_current_equation<Euler>,
    block_for_current_equation<ImprovedEuler>, block_for_current_equation<RungeKutta>};
static_assert(sizeof BLOCKS / sizeof BLOCKS[0] == ALGORITHM_COUNT, "one entry per algorithm");

StepMethod step_method(int algorithm)
{
    return is_algorithm(algorithm) ? METHODS[algorithm] : nullptr;
}

bool step_blocks_generic_only = false;

StepBlock step_block_method(int algorithm)
{
    if (!is_algorithm(algorithm))
        return nullptr;
    // A typed equation whose rows run as machine code gets its block made
    // the same way.
    if (!builtin_at_own_dimension() && !step_blocks_generic_only)
        if (StepBlock native = native_step_block(algorithm))
            return native;
    if (StepBlock odd = odd_dimension_block(algorithm))
        return odd;
    return BLOCKS[algorithm]();
}

// Indexed by Algorithm; a map's time walk is not the clock's.
static TimedBlock (*const TIMED_BLOCKS[])() = {
    nullptr, timed_block_for_current_equation<Euler>,
    timed_block_for_current_equation<ImprovedEuler>, timed_block_for_current_equation<RungeKutta>};
static_assert(sizeof TIMED_BLOCKS / sizeof TIMED_BLOCKS[0] == ALGORITHM_COUNT,
              "one entry per algorithm");

TimedBlock timed_block_method(int algorithm)
{
    if (!is_algorithm(algorithm) || !TIMED_BLOCKS[algorithm])
        return nullptr;
    if (TimedBlock odd = odd_dimension_timed_block(algorithm))
        return odd;
    return TIMED_BLOCKS[algorithm]();
}

bool step_current_method(double *x, double *out)
{
    if (StepMethod method = step_method(setup.algorithm))
        return method(x, out, setup.step_size);
    return false;
}

const char *algorithm_name(int algorithm)
{
    return is_algorithm(algorithm) ? ALGORITHMS[algorithm].listing : "";
}
