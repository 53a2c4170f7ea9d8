// Forward-mode dual numbers: a value and its derivatives along N directions,
// carried through the same arithmetic as plain doubles. The value part is
// computed by exactly the operations a double computation makes, so it keeps
// the same bits; the derivatives follow the chain rule. Header only, no state.
#pragma once

#include <cmath>

template <int N>
struct Dual {
    double v = 0.0;    // the value
    double d[N] = {};  // its derivative along each direction

    Dual() = default;
    Dual(double value) : v(value) {}
};

// A dual with value v and derivative row d of another dual scaled by s.
template <int N>
inline Dual<N> dual_scaled(double v, const Dual<N> &a, double s)
{
    Dual<N> r(v);
    for (int i = 0; i < N; i++)
        r.d[i] = a.d[i] * s;
    return r;
}

template <int N>
inline Dual<N> operator-(const Dual<N> &a)
{
    return dual_scaled(-a.v, a, -1.0);
}

template <int N>
inline Dual<N> operator+(const Dual<N> &a, const Dual<N> &b)
{
    Dual<N> r(a.v + b.v);
    for (int i = 0; i < N; i++)
        r.d[i] = a.d[i] + b.d[i];
    return r;
}

template <int N>
inline Dual<N> operator-(const Dual<N> &a, const Dual<N> &b)
{
    Dual<N> r(a.v - b.v);
    for (int i = 0; i < N; i++)
        r.d[i] = a.d[i] - b.d[i];
    return r;
}

template <int N>
inline Dual<N> operator*(const Dual<N> &a, const Dual<N> &b)
{
    Dual<N> r(a.v * b.v);
    for (int i = 0; i < N; i++)
        r.d[i] = a.d[i] * b.v + a.v * b.d[i];
    return r;
}

template <int N>
inline Dual<N> operator/(const Dual<N> &a, const Dual<N> &b)
{
    const double q = a.v / b.v;
    Dual<N> r(q);
    for (int i = 0; i < N; i++)
        r.d[i] = (a.d[i] - q * b.d[i]) / b.v;
    return r;
}

// Mixed with a constant: the constant has no derivative.
template <int N>
inline Dual<N> operator+(const Dual<N> &a, double b)
{
    Dual<N> r = a;
    r.v = a.v + b;
    return r;
}

template <int N>
inline Dual<N> operator+(double a, const Dual<N> &b)
{
    Dual<N> r = b;
    r.v = a + b.v;
    return r;
}

template <int N>
inline Dual<N> operator-(const Dual<N> &a, double b)
{
    Dual<N> r = a;
    r.v = a.v - b;
    return r;
}

template <int N>
inline Dual<N> operator-(double a, const Dual<N> &b)
{
    return dual_scaled(a - b.v, b, -1.0);
}

template <int N>
inline Dual<N> operator*(const Dual<N> &a, double b)
{
    return dual_scaled(a.v * b, a, b);
}

template <int N>
inline Dual<N> operator*(double a, const Dual<N> &b)
{
    return dual_scaled(a * b.v, b, a);
}

template <int N>
inline Dual<N> operator/(const Dual<N> &a, double b)
{
    Dual<N> r(a.v / b);
    for (int i = 0; i < N; i++)
        r.d[i] = a.d[i] / b;
    return r;
}

template <int N>
inline Dual<N> operator/(double a, const Dual<N> &b)
{
    const double q = a / b.v;
    return dual_scaled(q, b, -q / b.v);
}

template <int N>
inline Dual<N> &operator+=(Dual<N> &a, const Dual<N> &b)
{
    return a = a + b;
}

// Comparisons look at the value only, as the branches of a formula do.
template <int N>
inline bool operator<(const Dual<N> &a, double b)
{
    return a.v < b;
}
template <int N>
inline bool operator<=(const Dual<N> &a, double b)
{
    return a.v <= b;
}
template <int N>
inline bool operator>(const Dual<N> &a, double b)
{
    return a.v > b;
}
template <int N>
inline bool operator>=(const Dual<N> &a, double b)
{
    return a.v >= b;
}
template <int N>
inline bool operator==(const Dual<N> &a, double b)
{
    return a.v == b;
}
template <int N>
inline bool operator!=(const Dual<N> &a, double b)
{
    return a.v != b;
}

template <int N>
inline Dual<N> sin(const Dual<N> &a)
{
    return dual_scaled(std::sin(a.v), a, std::cos(a.v));
}

template <int N>
inline Dual<N> cos(const Dual<N> &a)
{
    return dual_scaled(std::cos(a.v), a, -std::sin(a.v));
}

template <int N>
inline Dual<N> exp(const Dual<N> &a)
{
    const double e = std::exp(a.v);
    return dual_scaled(e, a, e);
}

template <int N>
inline Dual<N> log(const Dual<N> &a)
{
    return dual_scaled(std::log(a.v), a, 1.0 / a.v);
}

template <int N>
inline Dual<N> sqrt(const Dual<N> &a)
{
    const double s = std::sqrt(a.v);
    return dual_scaled(s, a, 0.5 / s);
}

// The kink at 0 takes the derivative of the side the value is on (+ at 0).
template <int N>
inline Dual<N> fabs(const Dual<N> &a)
{
    return dual_scaled(std::fabs(a.v), a, a.v < 0.0 ? -1.0 : 1.0);
}

// A step function: derivative 0 wherever it is defined.
template <int N>
inline Dual<N> floor(const Dual<N> &a)
{
    return Dual<N>(std::floor(a.v));
}

// The value of a dual or of a double, for code written for both.
inline double value_of(double a)
{
    return a;
}
template <int N>
inline double value_of(const Dual<N> &a)
{
    return a.v;
}
