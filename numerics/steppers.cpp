// Difference, Euler, Improved Euler and Runge-Kutta over the stages of
// step_stages.h, per built-in and generic. For a built-in the
// formula and its dimension are compile-time constants, so the formula is
// inlined into the stages and the loops unroll; user equations get the
// dimension by a switch and call their evaluator. A built-in flow's block
// tests the bounds once, at its end, and is stepped again with the test per
// step only when it fails. Knows no time, no views.
#include "numerics/steppers.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "equations/builtins.h"
#include "numerics/native_blocks.h"
#include "numerics/step_stages.h"
#include "shell/records/setup_state.h"

namespace {

using stages::Difference;
using stages::Euler;
using stages::ImprovedEuler;
using stages::RungeKutta;

// One step method per built-in, indexed by equation.
template <class Entry>
struct BuiltinTable {
    Entry entry[FIXED_EQUATIONS];
};

// n steps of a flow Method from x with the blow-up test once at the end,
// gathered over the stage values by a BlockBound. true
// when no stage left the bounds; x and next then hold the new state. false
// leaves x and next as they were, for run_block_checked to find the step.
template <class Method, int N, class F>
[[gnu::always_inline]] inline bool block_within_bounds(F f, double *x, double *next, int n,
                                                       double h)
{
    double a[N], b[N];
    for (int i = 0; i < N; i++)
        a[i] = x[i];
    stages::BlockBound<N> bound;
    for (int j = 0; j < n; j++) {
        Method::stages(f, a, b, h, bound);
        for (int i = 0; i < N; i++)
            a[i] = b[i];
    }
    if (!bound.within_bounds(a))
        return false;
    for (int i = 0; i < N; i++)
        x[i] = next[i] = a[i];
    return true;
}

// Up to n steps of Method from x, in place, with the state in the locals a
// and b, each step tested; see StepBlock.
template <class Method, int N, class F>
[[gnu::always_inline]] inline int run_block_checked(F f, double *x, double *next, int n, double h)
{
    double a[N], b[N];
    for (int i = 0; i < N; i++)
        a[i] = x[i];
    int done = 0;
    bool beyond = false;
    for (; done < n; done++) {
        beyond = Method::step(f, a, b, h);
        if (beyond)
            break;
        for (int i = 0; i < N; i++)
            a[i] = b[i];
    }
    // a is the last good state, with a phase reduction of the failing
    // step's first stage already made in it.
    for (int i = 0; i < N; i++)
        x[i] = a[i];
    if (beyond)
        return done;
    for (int i = 0; i < N; i++)
        next[i] = a[i];
    return done;
}

// The steps of run_block_sets while all six sets are live: the sets by
// constant index, so that their states stay in registers where they fit.
// At a step that takes a set beyond the bounds the others take it too and
// that set drops out of live, as the loop over live does it; returns the
// steps done, and the loop over live goes on from there.
template <class Method, int N, class F>
[[gnu::always_inline]] inline int all_sets_steps(F f, double (&a)[MAX_IC_SETS][N], int *live,
                                                 int &count, int *done, int n, double h)
{
    for (int j = 0; j < n; j++) {
        double b[MAX_IC_SETS][N];
        bool beyond[MAX_IC_SETS];
        bool any = false;
        for (int k = 0; k < MAX_IC_SETS; k++) {
            beyond[k] = Method::step(f, a[k], b[k], h);
            any = any || beyond[k];
        }
        if (!any) {
            for (int k = 0; k < MAX_IC_SETS; k++)
                for (int d = 0; d < N; d++)
                    a[k][d] = b[k][d];
            continue;
        }
        // a[k] stays the last good state of a set that left the bounds.
        count = 0;
        for (int k = 0; k < MAX_IC_SETS; k++) {
            if (beyond[k]) {
                done[k] = j;
                continue;
            }
            live[count++] = k;
            for (int d = 0; d < N; d++)
                a[k][d] = b[k][d];
        }
        return j + 1;
    }
    return n;
}

// n steps of a flow Method for all six sets, none out of bounds, in
// lockstep with the blow-up test once at the end, as block_within_bounds
// does it for one set. true when no set left the bounds; state, next and
// done then hold what the block leaves. false changes nothing.
template <class Method, int N, class F>
[[gnu::always_inline]] inline bool sets_within_bounds(F f, const SetsBlockArgs &s, int n, double h)
{
    double a[MAX_IC_SETS][N];
    for (int k = 0; k < MAX_IC_SETS; k++)
        for (int i = 0; i < N; i++)
            a[k][i] = s.state[k][i];
    stages::StageMax<N> bound[MAX_IC_SETS];
    for (int j = 0; j < n; j++)
        for (int k = 0; k < MAX_IC_SETS; k++) {
            double b[N];
            Method::stages(f, a[k], b, h, bound[k]);
            for (int i = 0; i < N; i++)
                a[k][i] = b[i];
        }
    bool within = true;
    for (int k = 0; k < MAX_IC_SETS; k++)
        within &= bound[k].within_bounds(a[k]);
    if (!within)
        return false;
    for (int k = 0; k < MAX_IC_SETS; k++) {
        s.done[k] = n;
        for (int i = 0; i < N; i++)
            s.state[k][i] = s.next[k][i] = a[k][i];
    }
    return true;
}

// Whether all six sets are within the bounds.
inline bool all_sets_live(const SetsBlockArgs &s)
{
    if (s.sets != MAX_IC_SETS)
        return false;
    for (int k = 0; k < MAX_IC_SETS; k++)
        if (s.out_of_bounds[k])
            return false;
    return true;
}

// run_block_sets with the test per step.
template <class Method, int N, class F>
[[gnu::always_inline]] inline void run_block_sets_checked(F f, const SetsBlockArgs &s, int n,
                                                          double h)
{
    const int sets = s.sets;
    double(*const state)[MAX_DIMENSION] = s.state;
    double(*const next)[MAX_DIMENSION] = s.next;
    int *const done = s.done;
    double a[MAX_IC_SETS][N];
    int live[MAX_IC_SETS];
    int count = 0;
    for (int k = 0; k < sets; k++) {
        done[k] = 0;
        if (s.out_of_bounds[k])
            continue;
        live[count++] = k;
        done[k] = n;
        for (int i = 0; i < N; i++)
            a[k][i] = state[k][i];
    }
    const int started = count;
    int started_sets[MAX_IC_SETS];
    for (int i = 0; i < count; i++)
        started_sets[i] = live[i];
    int j = count == MAX_IC_SETS ? all_sets_steps<Method, N>(f, a, live, count, done, n, h) : 0;
    for (; j < n && count > 0; j++) {
        for (int i = 0; i < count;) {
            const int k = live[i];
            double b[N];
            if (Method::step(f, a[k], b, h)) {
                // a[k] stays the last good state; the set drops out in order.
                done[k] = j;
                for (int m = i + 1; m < count; m++)
                    live[m - 1] = live[m];
                count--;
                continue;
            }
            for (int d = 0; d < N; d++)
                a[k][d] = b[d];
            i++;
        }
    }
    for (int i = 0; i < started; i++) {
        const int k = started_sets[i];
        for (int d = 0; d < N; d++)
            state[k][d] = a[k][d];
        if (done[k] == n)
            for (int d = 0; d < N; d++)
                next[k][d] = a[k][d];
    }
}

// Up to n steps of Method for each set still within the bounds, in
// lockstep: step by step, set by set, so that the sets' chains of stages
// overlap. See StepSetsBlock. A flow's block of several steps with all six
// sets live is tested once, and stepped again with the test per step only
// when that fails.
template <class Method, int N, class F>
[[gnu::always_inline]] inline void run_block_sets(F f, const SetsBlockArgs &s, int n, double h)
{
    if constexpr (Method::keeps_nan)
        if (n > 1 && all_sets_live(s) && sets_within_bounds<Method, N>(f, s, n, h))
            return;
    run_block_sets_checked<Method, N>(f, s, n, h);
}

// A built-in known at compile time, as a callable the stages can inline.
template <int K>
struct Builtin {
    void operator()(double *x, double *r) const { BUILTINS[K].rhs(x, r); }
};

template <template <int, int> class M, int K>
bool step_builtin(double *x, double *out, double h)
{
    constexpr int N = BUILTINS[K].dimension;
    return M<N, N>::step(Builtin<K>(), x, out, h);
}

// A flow's block of several steps, tested once, and stepped again with the
// test per step only when it fails. A function of its own, so that the block
// of one step below compiles as the straight step it is.
template <template <int, int> class M, int K>
[[gnu::noinline]] int long_block_builtin(double *x, double *next, int n, double h)
{
    constexpr int N = BUILTINS[K].dimension;
    if (block_within_bounds<M<N, N>, N>(Builtin<K>(), x, next, n, h))
        return n;
    return run_block_checked<M<N, N>, N>(Builtin<K>(), x, next, n, h);
}

// Up to n steps of M; see StepBlock. A block of one step (jumps per plot
// 1) is tested as it runs, with nothing of the long blocks' pass.
template <template <int, int> class M, int K>
int block_builtin(double *x, double *next, int n, double h)
{
    constexpr int N = BUILTINS[K].dimension;
    if constexpr (M<N, N>::keeps_nan)
        if (n > 1)
            return long_block_builtin<M, K>(x, next, n, h);
    return run_block_checked<M<N, N>, N>(Builtin<K>(), x, next, n, h);
}

template <template <int, int> class M, int K>
void block_sets_builtin(const SetsBlockArgs &sets, int n, double h)
{
    constexpr int N = BUILTINS[K].dimension;
    run_block_sets<M<N, N>, N>(Builtin<K>(), sets, n, h);
}

template <template <int, int> class M, std::size_t... K>
constexpr BuiltinTable<StepSetsBlock> make_builtin_sets_blocks(std::index_sequence<K...>)
{
    return {{&block_sets_builtin<M, K>...}};
}

template <template <int, int> class M, std::size_t... K>
constexpr BuiltinTable<StepMethod> make_builtin_steps(std::index_sequence<K...>)
{
    return {{&step_builtin<M, K>...}};
}

template <template <int, int> class M, std::size_t... K>
constexpr BuiltinTable<StepBlock> make_builtin_blocks(std::index_sequence<K...>)
{
    return {{&block_builtin<M, K>...}};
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

bool builtin_at_own_dimension()
{
    const int k = setup.current_equation;
    return k >= 0 && k < FIXED_EQUATIONS && BUILTINS[k].dimension == setup.dimension;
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

// The current built-in's entry of table, or other for any other equation
// (and for every equation while tests ask for the single-step road).
template <class Entry>
Entry builtin_block(const BuiltinTable<Entry> &table, Entry other)
{
    if (builtin_at_own_dimension() && !step_blocks_generic_only)
        return table.entry[setup.current_equation];
    return other;
}

template <template <int, int> class M>
StepBlock block_for_current_equation()
{
    static constexpr BuiltinTable<StepBlock> builtin_blocks =
        make_builtin_blocks<M>(std::make_index_sequence<FIXED_EQUATIONS>());
    return builtin_block<StepBlock>(builtin_blocks, block_generic<M>);
}

template <template <int, int> class M>
StepSetsBlock sets_block_for_current_equation()
{
    static constexpr BuiltinTable<StepSetsBlock> builtin_blocks =
        make_builtin_sets_blocks<M>(std::make_index_sequence<FIXED_EQUATIONS>());
    return builtin_block<StepSetsBlock>(builtin_blocks, nullptr);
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
static StepSetsBlock (*const SETS_BLOCKS[])() = {
    sets_block_for_current_equation<Difference>, sets_block_for_current_equation<Euler>,
    sets_block_for_current_equation<ImprovedEuler>, sets_block_for_current_equation<RungeKutta>};
static_assert(sizeof SETS_BLOCKS / sizeof SETS_BLOCKS[0] == ALGORITHM_COUNT,
              "one entry per algorithm");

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
    return BLOCKS[algorithm]();
}

StepSetsBlock step_sets_block_method(int algorithm)
{
    return is_algorithm(algorithm) ? SETS_BLOCKS[algorithm]() : nullptr;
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
