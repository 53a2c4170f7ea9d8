// The blocks of one set of a built-in, as templates on the method and the
// built-in: each flow's block of several steps tested once at its end (with
// or without its time walk), single steps tested as they run. Two files
// instantiate them, each for the built-ins of one parity of dimension,
// with the compiler flags that step those fastest.
#pragma once

#include <cstddef>
#include <utility>

#include "equations/builtins.h"
#include "numerics/block_clock.h"
#include "numerics/step_builtins.h"
#include "numerics/step_stages.h"
#include "numerics/steppers.h"

// The blocks of the current built-in at its own dimension when that is
// odd, from step_blocks_odd.cpp; nullptr for any other equation, dimension
// or number (and while tests ask for the single-step road). Built without
// the vectoriser, which pairs two of an odd number of coordinates and
// shuffles the third around them (a 3-D block runs 8 % slower so).
StepBlock odd_dimension_block(int algorithm);
TimedBlock odd_dimension_timed_block(int algorithm);

// Internal linkage: each file's instances are its own, built with its own
// flags, and never merged with the other file's by the linker.
namespace {
namespace step_blocks {

using step_builtins::Builtin;
using step_builtins::BuiltinTable;

// A clock for the blocks whose time walk the time loop makes itself.
struct NoClock {
    void tick(int) {}
};

// n steps of a flow Method from x into a, with the blow-up test once at the
// end, gathered over the stage values by a BlockBound, and clock ticked
// after each step but the last. true when no stage left the bounds.
template <class Method, int N, class F, class Clock>
[[gnu::always_inline]] inline bool block_steps(F f, const double *x, double (&a)[N], int n,
                                               double h, Clock &clock)
{
    double b[N];
    for (int i = 0; i < N; i++)
        a[i] = x[i];
    stages::BlockBound<N> bound;
    for (int j = 0; j < n; j++) {
        Method::stages(f, a, b, h, bound);
        for (int i = 0; i < N; i++)
            a[i] = b[i];
        if (j + 1 < n)
            clock.tick(j);
    }
    return bound.within_bounds(a);
}

// The new state a of a block that stayed within the bounds, into x and next.
template <int N>
[[gnu::always_inline]] inline void take_block_state(const double (&a)[N], double *x, double *next)
{
    for (int i = 0; i < N; i++)
        x[i] = next[i] = a[i];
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

// A flow's block of several steps, tested once, and stepped again with the
// test per step only when it fails. A function of its own, so that the block
// of one step below compiles as the straight step it is.
template <template <int, int> class M, int K>
[[gnu::noinline]] int long_block_builtin(double *x, double *next, int n, double h)
{
    constexpr int N = BUILTINS[K].dimension;
    double a[N];
    NoClock none;
    if (block_steps<M<N, N>, N>(Builtin<K>(), x, a, n, h, none)) {
        take_block_state(a, x, next);
        return n;
    }
    return run_block_checked<M<N, N>, N>(Builtin<K>(), x, next, n, h);
}

// long_block_builtin with the block's time walk; see TimedBlock. The clock
// is stepped in locals, so its chains stay in registers.
template <template <int, int> class M, int K>
[[gnu::noinline]] int timed_block_builtin(double *x, double *next, int n, double h,
                                          BlockClock &clock)
{
    constexpr int N = BUILTINS[K].dimension;
    double a[N];
    BlockClock walked = clock;
    const bool within = block_steps<M<N, N>, N>(Builtin<K>(), x, a, n, h, walked);
    if (!walked.within_end())
        return -1;
    clock = walked;
    if (within) {
        take_block_state(a, x, next);
        return n;
    }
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

// The entry of built-in K in a table of blocks for dimensions of parity
// odd: nullptr for the other parity, whose blocks are not instantiated here.
template <template <int, int> class M, int K, bool Odd>
constexpr StepBlock block_entry()
{
    if constexpr ((BUILTINS[K].dimension % 2 == 1) == Odd)
        return &block_builtin<M, K>;
    else
        return nullptr;
}

template <template <int, int> class M, int K, bool Odd>
constexpr TimedBlock timed_block_entry()
{
    if constexpr ((BUILTINS[K].dimension % 2 == 1) == Odd && M<1, 1>::keeps_nan)
        return &timed_block_builtin<M, K>;
    else
        return nullptr;
}

template <template <int, int> class M, bool Odd, std::size_t... K>
constexpr BuiltinTable<StepBlock> make_builtin_blocks(std::index_sequence<K...>)
{
    return {{block_entry<M, K, Odd>()...}};
}

template <template <int, int> class M, bool Odd, std::size_t... K>
constexpr BuiltinTable<TimedBlock> make_builtin_timed_blocks(std::index_sequence<K...>)
{
    return {{timed_block_entry<M, K, Odd>()...}};
}

}  // namespace step_blocks
}  // namespace
