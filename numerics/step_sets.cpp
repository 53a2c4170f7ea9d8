// The lockstep blocks of up to six sets of a built-in at its own
// dimension: all sets step by step, set by set, so that their chains of
// stages overlap, with the blow-up test once per block while all six are
// live. Compiled per built-in and method; knows no time, no views.
#include "numerics/steppers.h"

#include <cstddef>
#include <utility>

#include "equations/builtins.h"
#include "numerics/set_pairs.h"
#include "numerics/step_builtins.h"
#include "numerics/step_stages.h"
#include "shell/records/setup_state.h"

namespace {

using stages::Difference;
using stages::Euler;
using stages::ImprovedEuler;
using stages::RungeKutta;
using step_builtins::Builtin;
using step_builtins::builtin_block;
using step_builtins::BuiltinTable;

// The steps of run_block_sets_checked while all six sets are live: the
// sets by constant index, so that their states stay in registers where
// they fit.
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
// lockstep with the blow-up test once at the end, as block_steps (step_blocks.h)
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

// The lockstep block with the test per step.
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

#if KALIVO_SET_PAIRS
// sets_within_bounds for a built-in whose formula runs on pairs: sets 2p
// and 2p + 1 in the lanes of pair p, stepped by the same stages, every
// operation on both at once. Left to the vectoriser, the six sets' steps
// and their bound pair up less well (measured: a fifth slower).
template <class Method, int N, int K>
[[gnu::always_inline]] inline bool pairs_within_bounds(const SetsBlockArgs &s, int n, double h)
{
    using set_pairs::SetPair;
    static_assert(MAX_IC_SETS % 2 == 0, "the sets fill whole pairs");
    constexpr int PAIRS = MAX_IC_SETS / 2;
    SetPair a[PAIRS][N];
    for (int p = 0; p < PAIRS; p++)
        for (int i = 0; i < N; i++)
            a[p][i] = SetPair(_mm_set_pd(s.state[2 * p + 1][i], s.state[2 * p][i]));
    set_pairs::PairMaxBound<N> bound[PAIRS];
    for (int j = 0; j < n; j++)
        for (int p = 0; p < PAIRS; p++) {
            SetPair b[N];
            Method::stages(set_pairs::PairedBuiltin<K>(), a[p], b, h, bound[p]);
            for (int i = 0; i < N; i++)
                a[p][i] = b[i];
        }
    bool within = true;
    for (int p = 0; p < PAIRS; p++)
        within &= bound[p].within_bounds(a[p]);
    if (!within)
        return false;
    for (int p = 0; p < PAIRS; p++)
        for (int i = 0; i < N; i++) {
            _mm_storel_pd(&s.state[2 * p][i], a[p][i].v);
            _mm_storeh_pd(&s.state[2 * p + 1][i], a[p][i].v);
        }
    for (int k = 0; k < MAX_IC_SETS; k++) {
        s.done[k] = n;
        for (int i = 0; i < N; i++)
            s.next[k][i] = s.state[k][i];
    }
    return true;
}
#endif

// A block of several steps of a flow with all six sets live, tested once:
// on pairs where built-in K's formula runs on them.
template <class Method, int N, int K>
[[gnu::always_inline]] inline bool block_within_bounds(const SetsBlockArgs &s, int n, double h)
{
#if KALIVO_SET_PAIRS
    if constexpr (set_pairs::paired_builtin<K>)
        return pairs_within_bounds<Method, N, K>(s, n, h);
#endif
    return sets_within_bounds<Method, N>(Builtin<K>(), s, n, h);
}

// Up to n steps of M for each set still within the bounds, in lockstep:
// step by step, set by set, so that the sets' chains of stages overlap. See
// StepSetsBlock. A flow's block of several steps with all six sets live is
// tested once, and stepped again with the test per step only when that
// fails.
template <template <int, int> class M, int K>
void block_sets_builtin(const SetsBlockArgs &sets, int n, double h)
{
    constexpr int N = BUILTINS[K].dimension;
    if constexpr (M<N, N>::keeps_nan)
        if (n > 1 && all_sets_live(sets) && block_within_bounds<M<N, N>, N, K>(sets, n, h))
            return;
    run_block_sets_checked<M<N, N>, N>(Builtin<K>(), sets, n, h);
}

template <template <int, int> class M, std::size_t... K>
constexpr BuiltinTable<StepSetsBlock> make_builtin_sets_blocks(std::index_sequence<K...>)
{
    return {{&block_sets_builtin<M, K>...}};
}

template <template <int, int> class M>
StepSetsBlock sets_block_for_current_equation()
{
    static constexpr BuiltinTable<StepSetsBlock> builtin_blocks =
        make_builtin_sets_blocks<M>(std::make_index_sequence<FIXED_EQUATIONS>());
    return builtin_block<StepSetsBlock>(builtin_blocks, nullptr);
}

}  // namespace

// Indexed by Algorithm.
static StepSetsBlock (*const SETS_BLOCKS[])() = {
    sets_block_for_current_equation<Difference>, sets_block_for_current_equation<Euler>,
    sets_block_for_current_equation<ImprovedEuler>, sets_block_for_current_equation<RungeKutta>};
static_assert(sizeof SETS_BLOCKS / sizeof SETS_BLOCKS[0] == ALGORITHM_COUNT,
              "one entry per algorithm");

StepSetsBlock step_sets_block_method(int algorithm)
{
    return is_algorithm(algorithm) ? SETS_BLOCKS[algorithm]() : nullptr;
}
