// The stages of the four step methods, written once as templates on the
// dimension, the right-hand side and the number type: double for the
// orbits, Dual for the exact derivative of a step. No time, no views.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "equations/builtins.h"
#include "shell/records/setup_state.h"

namespace stages {

// The blow-up test of every stage value, for one step: whether a component
// of a stage lies beyond the blow-up limit (NaN beyond). For double and
// Dual alike.
template <int N>
struct StageTest {
    bool beyond = false;

    template <class T>
    [[gnu::always_inline]] void operator()(const T *k)
    {
        for (int i = 0; i < N; i++)
            beyond |= beyond_blowup_limit(k[i]);
    }
};

// The larger of two magnitudes, as one maxsd: a NaN in b never enters, a
// NaN in a gives b.
[[gnu::always_inline]] inline double larger(double a, double b)
{
    return a > b ? a : b;
}

// Running maxima of the magnitudes of stage values, for a block of steps
// tested once at its end. They hold the exact maximum of all the values when
// none is NaN (and never hold NaN); a NaN in a stage of a flow method is kept
// by the state to the end of the block (every stage is added into the next
// state, and a phase reduction maps NaN to NaN), so within_bounds also asks
// for a state without NaN. No stage value beyond the limit then passes.
//
// StageMax folds each stage into one maximum through a tree of maxsd, which
// leaves the vectoriser free to pair the sets of a lockstep block.
template <int N>
struct StageMax {
    double m = 0;

    [[gnu::always_inline]] void operator()(const double *k)
    {
        double t = std::fabs(k[0]);
        for (int i = 1; i < N; i++)
            t = larger(std::fabs(k[i]), t);
        m = larger(t, m);
    }

    [[gnu::always_inline]] bool within_bounds(const double *state) const
    {
        bool within = m <= BLOWUP_LIMIT;
        for (int i = 0; i < N; i++)
            within &= state[i] == state[i];
        return within;
    }
};

// BitBound tests every stage value on its bits, in the integer units the
// step's floating-point work leaves idle. With the sign bit shifted out, the
// bits of v compare above those of the limit exactly when v is beyond it
// (!(fabs(v) <= limit): infinities and NaN too, as their exponent is all
// ones), so the count of such values is zero exactly when no stage left the
// bounds, with no hole for a NaN a state may drop. On x86-64 the bits are
// read back from memory: a register move from the vector unit, what the
// compiler makes of memcpy, costs a step more than the store and the load.
template <int N>
struct BitBound {
    static constexpr std::uint64_t LIMIT = __builtin_bit_cast(std::uint64_t, BLOWUP_LIMIT) << 1;
    std::uint64_t beyond = 0;

    [[gnu::always_inline]] void operator()(const double *k)
    {
        for (int i = 0; i < N; i++) {
            std::uint64_t b;
#if defined(__x86_64__)
            asm("mov %1, %0" : "=r"(b) : "m"(k[i]));
#else
            std::memcpy(&b, &k[i], sizeof b);
#endif
            beyond += (b << 1) > LIMIT;
        }
    }

    [[gnu::always_inline]] bool within_bounds(const double *) const { return beyond == 0; }
};

#if defined(__SSE2__)
// PairMax keeps a maximum per pair of coordinates in an SSE2 register
// (maxpd of the magnitudes, the stage's value first, so NaN never enters):
// one operation a pair, no chain through a single maximum, and the
// coordinates stay in the lanes a vectorised stage has them in.
template <int N>
struct PairMax {
    static constexpr int PAIRS = (N + 1) / 2;
    __m128d m[PAIRS];

    PairMax()
    {
        for (int p = 0; p < PAIRS; p++)
            m[p] = _mm_setzero_pd();
    }

    [[gnu::always_inline]] void operator()(const double *k)
    {
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
        for (int p = 0; p < PAIRS; p++) {
            const int i = 2 * p;
            const __m128d v = i + 1 < N ? _mm_set_pd(k[i + 1], k[i]) : _mm_set_sd(k[i]);
            m[p] = _mm_max_pd(_mm_and_pd(v, magnitude), m[p]);
        }
    }

    [[gnu::always_inline]] bool within_bounds(const double *state) const
    {
        __m128d t = m[0];
        for (int p = 1; p < PAIRS; p++)
            t = _mm_max_pd(m[p], t);
        t = _mm_max_sd(_mm_unpackhi_pd(t, t), t);
        bool within = _mm_cvtsd_f64(t) <= BLOWUP_LIMIT;
        for (int i = 0; i < N; i++)
            within &= state[i] == state[i];
        return within;
    }
};
#else
template <int N>
using PairMax = StageMax<N>;
#endif

// The bound of one set's block of steps: on x86-64 the bits of the values
// from three coordinates on, and the one maxpd of PairMax for one pair,
// where it costs less than two loads (measured).
#if defined(__x86_64__) && defined(__SSE2__)
template <int N>
using BlockBound = std::conditional_t<(N > 2), BitBound<N>, PairMax<N>>;
#else
template <int N>
using BlockBound = PairMax<N>;
#endif

// The methods' stages with step h, N coordinates held in vectors of S
// numbers, each stage value handed to bound as soon as it exists. step
// returns whether a stage left the bounds, tested once at the end of the
// step: a stage after a blown one computes on infinities or NaN, which
// changes nothing a caller keeps (out is meaningless after a blow-up).
// The bound never changes a value, so both give the same bits.
//
// For a dimension that disagrees with a formula, S is MAX_DIMENSION and the
// vectors start at 0, as such a formula may read or write more components
// than N; for a built-in at its own dimension S is N. Stage points live in
// a local vector rather than in out, which keeps them in registers; each is
// built from x. keeps_nan: a NaN stage value leaves a NaN in every later
// state (flows; a map's next state may drop a component).
template <int N, int S, class Self>
struct TestedStep {
    template <class F, class T>
    [[gnu::always_inline]] static bool step(F f, T *x, T *out, double h)
    {
        StageTest<N> test;
        Self::stages(f, x, out, h, test);
        return test.beyond;
    }
};

template <int N, int S>
struct Difference : TestedStep<N, S, Difference<N, S>> {
    static constexpr bool keeps_nan = false;

    template <class F, class T, class B>
    [[gnu::always_inline]] static void stages(F f, T *x, T *out, double, B &bound)
    {
        f(x, out);
        bound(out);
    }
};

template <int N, int S>
struct Euler : TestedStep<N, S, Euler<N, S>> {
    static constexpr bool keeps_nan = true;

    template <class F, class T, class B>
    [[gnu::always_inline]] static void stages(F f, T *x, T *out, double h, B &bound)
    {
        T k1[S] = {};
        f(x, k1);
        bound(k1);
        for (int i = 0; i < N; i++)
            out[i] = x[i] + h * k1[i];
    }
};

// Heun's predictor-corrector.
template <int N, int S>
struct ImprovedEuler : TestedStep<N, S, ImprovedEuler<N, S>> {
    static constexpr bool keeps_nan = true;

    template <class F, class T, class B>
    [[gnu::always_inline]] static void stages(F f, T *x, T *out, double h, B &bound)
    {
        T k1[S] = {}, k2[S] = {}, y[S] = {};
        f(x, k1);
        bound(k1);
        for (int i = 0; i < N; i++)
            y[i] = x[i] + h * k1[i];
        f(y, k2);
        bound(k2);
        for (int i = 0; i < N; i++)
            out[i] = x[i] + (0.5 * h) * (k1[i] + k2[i]);
    }
};

// The classic fourth-order scheme. The first evaluation is made on x
// itself, so a phase reduction lands in the stored state before any stage
// point is built from it.
template <int N, int S>
struct RungeKutta : TestedStep<N, S, RungeKutta<N, S>> {
    static constexpr bool keeps_nan = true;

    template <class F, class T, class B>
    [[gnu::always_inline]] static void stages(F f, T *x, T *out, double h, B &bound)
    {
        const double g = 0.5 * h;
        T k1[S] = {}, k2[S] = {}, k3[S] = {}, k4[S] = {}, y[S] = {};
        f(x, k1);
        bound(k1);
        for (int i = 0; i < N; i++)
            y[i] = x[i] + g * k1[i];
        f(y, k2);
        bound(k2);
        for (int i = 0; i < N; i++)
            y[i] = x[i] + g * k2[i];
        f(y, k3);
        bound(k3);
        for (int i = 0; i < N; i++)
            y[i] = x[i] + h * k3[i];
        f(y, k4);
        bound(k4);
        for (int i = 0; i < N; i++)
            out[i] = x[i] + (h / 6) * (k1[i] + 2 * (k2[i] + k3[i]) + k4[i]);
    }
};

}  // namespace stages
