// Two sets of a lockstep block in the two lanes of an SSE2 register: the
// number type SetPair, the built-in flows whose formulas run on it, and the
// blow-up bound of a block's stage values per lane.
#pragma once

#include "equations/builtins.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define KALIVO_SET_PAIRS 1

namespace set_pairs {

// A number of set 2p in the low lane and of set 2p + 1 in the high one.
// Each operation is the one IEEE operation of a double on both lanes, so a
// formula on pairs gives each set the bits it gives on doubles, evaluated
// in the same order; a double enters as the same value in both lanes.
struct SetPair {
    __m128d v;

    SetPair() = default;
    SetPair(double d) : v(_mm_set1_pd(d)) {}
    explicit SetPair(__m128d lanes) : v(lanes) {}
};

[[gnu::always_inline]] inline SetPair operator+(SetPair a, SetPair b)
{
    return SetPair(_mm_add_pd(a.v, b.v));
}

[[gnu::always_inline]] inline SetPair operator-(SetPair a, SetPair b)
{
    return SetPair(_mm_sub_pd(a.v, b.v));
}

[[gnu::always_inline]] inline SetPair operator*(SetPair a, SetPair b)
{
    return SetPair(_mm_mul_pd(a.v, b.v));
}

[[gnu::always_inline]] inline SetPair operator/(SetPair a, SetPair b)
{
    return SetPair(_mm_div_pd(a.v, b.v));
}

// The sign bit flipped, as -d does it (NaN included).
[[gnu::always_inline]] inline SetPair operator-(SetPair a)
{
    return SetPair(_mm_xor_pd(a.v, _mm_set1_pd(-0.0)));
}

// The built-in flows whose formulas are plain arithmetic, on pairs. Not
// the others (functions, branches on a value, a phase reduction), nor the
// maps, whose blocks test every step.
struct PairedFormula {
    int builtin;
    void (*rhs)(SetPair *x, SetPair *r);
};
inline constexpr PairedFormula PAIRED_FORMULAS[] = {
    {0, builtin::rhs_0},   {2, builtin::rhs_2},   {3, builtin::rhs_3},   {4, builtin::rhs_4},
    {5, builtin::rhs_5},   {6, builtin::rhs_6},   {7, builtin::rhs_7},   {8, builtin::rhs_8},
    {9, builtin::rhs_9},   {10, builtin::rhs_10}, {12, builtin::rhs_12}, {13, builtin::rhs_13},
    {14, builtin::rhs_14}, {15, builtin::rhs_15}, {16, builtin::rhs_16}, {17, builtin::rhs_17},
    {27, builtin::rhs_27}, {28, builtin::rhs_28}, {30, builtin::rhs_30}, {31, builtin::rhs_31},
    {34, builtin::rhs_34}, {35, builtin::rhs_35}, {36, builtin::rhs_36}, {37, builtin::rhs_37},
    {38, builtin::rhs_38}};

// The entry of built-in k in PAIRED_FORMULAS, or -1.
constexpr int paired_entry(int k)
{
    for (int e = 0; e < int(sizeof PAIRED_FORMULAS / sizeof PAIRED_FORMULAS[0]); e++)
        if (PAIRED_FORMULAS[e].builtin == k)
            return e;
    return -1;
}

template <int K>
inline constexpr bool paired_builtin = paired_entry(K) >= 0;

// Built-in K on pairs, as a callable the stages inline.
template <int K>
struct PairedBuiltin {
    [[gnu::always_inline]] void operator()(SetPair *x, SetPair *r) const
    {
        PAIRED_FORMULAS[paired_entry(K)].rhs(x, r);
    }
};

// Running maxima of the magnitudes of the stage values per lane, with the
// meaning of StageMax for each set: the maxpd of a stage's values first, so
// NaN never enters, and a NaN caught in the state it leaves. Two operations
// a pair and stage value, where they cost the steps nothing measurable; the
// same test on the bits in the integer units took more (the loads, shifts
// and counts lengthen the steps' chains of instructions).
template <int N>
struct PairMaxBound {
    __m128d m = _mm_setzero_pd();

    [[gnu::always_inline]] void operator()(const SetPair *k)
    {
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
        __m128d t = _mm_and_pd(k[0].v, magnitude);
        for (int i = 1; i < N; i++)
            t = _mm_max_pd(_mm_and_pd(k[i].v, magnitude), t);
        m = _mm_max_pd(t, m);
    }

    [[gnu::always_inline]] bool within_bounds(const SetPair *state) const
    {
        __m128d ok = _mm_cmple_pd(m, _mm_set1_pd(BLOWUP_LIMIT));
        for (int i = 0; i < N; i++)
            ok = _mm_and_pd(ok, _mm_cmpeq_pd(state[i].v, state[i].v));
        return _mm_movemask_pd(ok) == 3;
    }
};

}  // namespace set_pairs

#endif
