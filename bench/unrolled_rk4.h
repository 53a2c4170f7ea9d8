// Runge-Kutta with the coordinate loops unrolled at compile time, so that a
// baseline's state lives in registers: the templates of the baseline loops,
// and the Lorenz field they step.
#pragma once

#include <utility>

namespace unrolled_rk4 {

// The Lorenz field with its parameters in the object.
struct Lorenz {
    double s, r, b;
    void operator()(const double *x, double *d) const
    {
        d[0] = s * (x[1] - x[0]);
        d[1] = r * x[0] - x[2] * x[0] - x[1];
        d[2] = x[1] * x[0] - b * x[2];
    }
};

template <class B, std::size_t... I>
[[gnu::always_inline]] inline void each_of(const B &body, std::index_sequence<I...>)
{
    (body(I), ...);
}
// body(0), ..., body(N - 1), written out.
template <int N, class B>
[[gnu::always_inline]] inline void each(const B &body)
{
    each_of(body, std::make_index_sequence<N>());
}

// One classic Runge-Kutta step of f on x, in place.
template <int N, class F>
[[gnu::always_inline]] inline void rk4_step(const F &f, double (&x)[N], double h)
{
    double k1[N], k2[N], k3[N], k4[N], y[N];
    f(x, k1);
    each<N>([&](int i) { y[i] = x[i] + 0.5 * h * k1[i]; });
    f(y, k2);
    each<N>([&](int i) { y[i] = x[i] + 0.5 * h * k2[i]; });
    f(y, k3);
    each<N>([&](int i) { y[i] = x[i] + h * k3[i]; });
    f(y, k4);
    each<N>([&](int i) { x[i] += h / 6 * (k1[i] + 2 * (k2[i] + k3[i]) + k4[i]); });
}

// One classic Runge-Kutta step of f from x into out (never overlapping).
template <int N, class F>
[[gnu::always_inline]] inline void rk4_step_to(const F &f, const double *x, double *out, double h)
{
    const double g = 0.5 * h;
    double k1[N], k2[N], k3[N], k4[N], y[N];
    f(x, k1);
    each<N>([&](int i) { y[i] = x[i] + g * k1[i]; });
    f(y, k2);
    each<N>([&](int i) { y[i] = x[i] + g * k2[i]; });
    f(y, k3);
    each<N>([&](int i) { y[i] = x[i] + h * k3[i]; });
    f(y, k4);
    each<N>([&](int i) { out[i] = x[i] + (h / 6) * (k1[i] + 2 * (k2[i] + k3[i]) + k4[i]); });
}

// steps Runge-Kutta steps of f on the N doubles at state.
template <int N, class F>
[[gnu::always_inline]] inline void rk4_loop(const F &f, double *state, double h, long steps)
{
    double x[N];
    each<N>([&](int i) { x[i] = state[i]; });
    for (long n = 0; n < steps; n++)
        rk4_step(f, x, h);
    each<N>([&](int i) { state[i] = x[i]; });
}

}  // namespace unrolled_rk4
