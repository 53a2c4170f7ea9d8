// The stages of the four step methods, written once as templates on the
// dimension, the right-hand side and the number type: double for the
// orbits, Dual for the exact derivative of a step. No time, no views.
#pragma once

#include "equations/builtins.h"
#include "shell/records/setup_state.h"

namespace stages {

// f(v, k) and whether a component of k lies beyond the blow-up limit.
// F is any callable with the shape of RhsFunction. Always inlined: the
// stages of a step must compile into one body.
template <int N, class F, class T>
[[gnu::always_inline]] inline bool stage_beyond(F f, T *v, T *k)
{
    f(v, k);
    bool beyond = false;
    for (int i = 0; i < N; i++)
        beyond |= beyond_blowup_limit(k[i]);
    return beyond;
}

// The methods' stages with step h, N coordinates held in vectors of S
// numbers. Each returns whether a stage left the bounds, tested once at the end of the
// step: a stage after a blown one computes on infinities or NaN, which
// changes nothing a caller keeps (out is meaningless after a blow-up).
//
// For a dimension that disagrees with a formula, S is MAX_DIMENSION and the
// vectors start at 0, as such a formula may read or write more components
// than N; for a built-in at its own dimension S is N. Stage points live in
// a local vector rather than in out, which keeps them in registers; each is
// built from x.
template <int N, int S>
struct Difference {
    template <class F, class T>
    [[gnu::always_inline]] static bool step(F f, T *x, T *out, double)
    {
        return stage_beyond<N>(f, x, out);
    }
};

template <int N, int S>
struct Euler {
    template <class F, class T>
    [[gnu::always_inline]] static bool step(F f, T *x, T *out, double h)
    {
        T k1[S] = {};
        const bool beyond = stage_beyond<N>(f, x, k1);
        for (int i = 0; i < N; i++)
            out[i] = x[i] + h * k1[i];
        return beyond;
    }
};

// Heun's predictor-corrector.
template <int N, int S>
struct ImprovedEuler {
    template <class F, class T>
    [[gnu::always_inline]] static bool step(F f, T *x, T *out, double h)
    {
        T k1[S] = {}, k2[S] = {}, y[S] = {};
        bool beyond = stage_beyond<N>(f, x, k1);
        for (int i = 0; i < N; i++)
            y[i] = x[i] + h * k1[i];
        beyond |= stage_beyond<N>(f, y, k2);
        for (int i = 0; i < N; i++)
            out[i] = x[i] + (0.5 * h) * (k1[i] + k2[i]);
        return beyond;
    }
};

// The classic fourth-order scheme. The first evaluation is made on x
// itself, so a phase reduction lands in the stored state before any stage
// point is built from it.
template <int N, int S>
struct RungeKutta {
    template <class F, class T>
    [[gnu::always_inline]] static bool step(F f, T *x, T *out, double h)
    {
        const double g = 0.5 * h;
        T k1[S] = {}, k2[S] = {}, k3[S] = {}, k4[S] = {}, y[S] = {};
        bool beyond = stage_beyond<N>(f, x, k1);
        for (int i = 0; i < N; i++)
            y[i] = x[i] + g * k1[i];
        beyond |= stage_beyond<N>(f, y, k2);
        for (int i = 0; i < N; i++)
            y[i] = x[i] + g * k2[i];
        beyond |= stage_beyond<N>(f, y, k3);
        for (int i = 0; i < N; i++)
            y[i] = x[i] + h * k3[i];
        beyond |= stage_beyond<N>(f, y, k4);
        for (int i = 0; i < N; i++)
            out[i] = x[i] + (h / 6) * (k1[i] + 2 * (k2[i] + k3[i]) + k4[i]);
        return beyond;
    }
};

}  // namespace stages
