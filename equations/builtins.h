// The catalogue of the 62 built-in right-hand sides, one function each in
// library order, and the table over them. Inline, so that the step methods
// can compile each formula into their stages. Formulas read SetupState and
// the EquationTable only; no drawing, no files.
#pragma once

#include <cmath>

#include "equations/records/equation_table.h"
#include "equations/rhs.h"
#include "expr/dual.h"
#include "shell/records/setup_state.h"

// Reads the state x (built-ins 23..26 also reduce x[2]) and writes every
// component of the result r. Each formula reads the state into locals
// first, so a result vector that overlaps the state is still computed right.
using RhsFunction = void (*)(double *x, double *r);

// What the catalogue fixes for each index: the library record of that index
// must agree on kind and dimension and declare at least `parameters`.
struct BuiltinEquation {
    RhsFunction rhs;
    int kind;        // KIND_MAP, or KIND_FLOW for a vector field
    int dimension;   // components read and written
    // The highest k passed to p() in the formula: rhs_28 reads up to p(5), so its row says 5.
    int parameters;  // p1 .. pk read by the formula
};

// The formula of equation index k: the built-in for 0..61, user_rhs for
// every other index.
RhsFunction rhs_function(int k);

// The blow-up rule: beyond +-BLOWUP_LIMIT, with infinities and NaN beyond.
inline bool beyond_blowup_limit(double v)
{
    // The test is negated rather than written with > because every comparison with NaN is false:
    // NaN <= limit fails, so NaN counts as blown up.
    return !(std::fabs(v) <= BLOWUP_LIMIT);
}

template <int N>
inline bool beyond_blowup_limit(const Dual<N> &v)
{
    return beyond_blowup_limit(v.v);
}

// The formulas are templates on the number type: double for the orbits,
// Dual for their exact Jacobians. The functions of <cmath> are named
// unqualified, so that a Dual finds its own.
namespace builtin {

using std::cos;
using std::fabs;
using std::floor;
using std::sin;
using std::sqrt;

// Rounded to twelve significant digits. The wrapping formulas use this value, so a longer one
// would alter their results in the last places.
inline constexpr double TWO_PI = 6.28318530718;

// Where a formula reads its parameters. TableParameters: pk of the current
// equation, kept inline because every stage of every step reads it. Another
// source (the orbit diagram's swept values) instantiates the formulas anew.
struct TableParameters {
    static double p(int k)
    {
        return equation_table[setup.current_equation].parameters[k - 1].value;
    }
};

// a / b, where a zero divisor gives an infinity of the dividend's sign and
// 0 / 0 gives 0.
template <class A, class B>
inline auto quotient(A a, B b) -> decltype(a / b)
{
    if (b == 0.0 && a == 0.0)
        return 0.0;
    return a / b;
}

// The square root, 0 for a negative argument.
template <class T>
inline T root(T v)
{
    if (v > 0.0)
        return sqrt(v);
    return 0.0;
}

// x3 brought into one forcing period of angular frequency omega. A zero
// frequency has no period, so the time is left as it is.
template <class T>
inline T reduce_phase(T t, double omega)
{
    if (omega == 0.0)
        return t;
    return t - floor(omega * t / TWO_PI) * (TWO_PI / omega);
}

// ---- two-dimensional vector fields ---------------------------------------

template <class T, class P = TableParameters>
inline void rhs_0(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = P::p(1) * x1 + P::p(2) * x2;
    r[1] = P::p(3) * x1 + P::p(4) * x2;
}

template <class T, class P = TableParameters>
inline void rhs_1(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = x2;
    r[1] = (P::p(2) * sin(x1) + quotient(P::p(1), P::p(4)) * x2) * -quotient(1.0, P::p(3));
}

template <class T, class P = TableParameters>
inline void rhs_2(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = x2 - (x1 * x1 * x1 - P::p(1) * x1);
    r[1] = -x1;
}

template <class T, class P = TableParameters>
inline void rhs_3(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = (P::p(1) - P::p(2) * x2 - P::p(5) * x1) * x1;
    r[1] = (P::p(3) * x1 - P::p(4) - P::p(6) * x2) * x2;
}

template <class T, class P = TableParameters>
inline void rhs_4(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = P::p(1) - x1 * x1;
    r[1] = -x2;
}

template <class T, class P = TableParameters>
inline void rhs_5(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = P::p(1) * x1 - x1 * x1;
    r[1] = -x2;
}

template <class T, class P = TableParameters>
inline void rhs_6(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = P::p(1) * x1 - x1 * x1 * x1;
    r[1] = -x2;
}

template <class T, class P = TableParameters>
inline void rhs_7(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    const auto s = x1 * x1 + x2 * x2;
    r[0] = -x2 + (P::p(1) - s) * x1;
    r[1] = x1 + (P::p(1) - s) * x2;
}

template <class T, class P = TableParameters>
inline void rhs_8(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = x2;
    r[1] = P::p(2) * x2 + P::p(1) + P::p(3) * x1 * x1 + P::p(4) * x1 * x2;
}

template <class T, class P = TableParameters>
inline void rhs_9(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = x2;
    r[1] = P::p(3) * x1 * x1 + P::p(1) * x1 + P::p(2) * x2 + P::p(4) * x1 * x2;
}

template <class T, class P = TableParameters>
inline void rhs_10(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = x2;
    r[1] = P::p(3) * x1 * x1 * x1 + P::p(1) * x1 + P::p(2) * x2 + P::p(4) * x1 * x1 * x2;
}

template <class T, class P = TableParameters>
inline void rhs_11(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    const auto cp = cos(P::p(1)), sp = sin(P::p(1));
    const auto a = (x1 - 1) * (x1 - 1), b = (x2 - 1) * (x2 - 1);
    const auto u = 169 * a - 16 * b - 153;
    const auto v = 144 * a - 9 * b - 135;
    r[0] = u * cp - v * sp;
    r[1] = u * sp + v * cp;
}

template <class T, class P = TableParameters>
inline void rhs_12(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = x1 * (P::p(1) - 10 * x1) + (x1 * (P::p(2) + 5) + x2 - 1) * x2;
    r[1] = (x1 + 1 + x2 * (8 * P::p(3) - 25 + 9 * P::p(2))) * x1;
}

template <class T, class P = TableParameters>
inline void rhs_13(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    const auto s = x1 * x1 + x2 * x2;
    r[0] = x1 - P::p(1) * x2 - s * x1;
    r[1] = P::p(1) * x1 + x2 - s * x2 - P::p(2);
}

template <class T, class P = TableParameters>
inline void rhs_14(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = x2 * x1 - P::p(1) - 2 * P::p(3) * x1;
    r[1] = 0.5 * (x1 * x1 - x2 * x2) - P::p(2) - 2 * P::p(3) * x2;
}

// ---- one-dimensional vector field ----------------------------------------

template <class T, class P = TableParameters>
inline void rhs_15(T *x, T *r)
{
    const auto x1 = x[0];
    r[0] = ((P::p(4) * x1 + P::p(3)) * x1 + P::p(2)) * x1 + P::p(1);
}

// ---- three-dimensional vector fields (18..26 carry time in x3) ------------

template <class T, class P = TableParameters>
inline void rhs_16(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = P::p(1) * (x2 - x1);
    r[1] = P::p(2) * x1 - x3 * x1 - x2;
    r[2] = x2 * x1 - P::p(3) * x3;
}

template <class T, class P = TableParameters>
inline void rhs_17(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = P::p(1) * x1 + P::p(2) * x2 + P::p(3) * x3;
    r[1] = P::p(4) * x1 + P::p(5) * x2 + P::p(6) * x3;
    r[2] = P::p(7) * x1 + P::p(8) * x2 + P::p(9) * x3;
}

template <class T, class P = TableParameters>
inline void rhs_18(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = x2;
    r[1] = -quotient(P::p(2), P::p(5)) * x2 - quotient(P::p(4), P::p(5)) * x1 +
           quotient(P::p(3), P::p(5)) * cos(P::p(1) * x3);
    r[2] = 1;
}

template <class T, class P = TableParameters>
inline void rhs_19(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2];
    const auto w = quotient(1.0, x3);
    r[0] = x2;
    r[1] = -w * (x2 + x1 * w * (x3 * x3 - P::p(1) * P::p(1)));
    r[2] = 1;
}

template <class T, class P = TableParameters>
inline void rhs_20(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2];
    const auto w = quotient(1.0, x3);
    r[0] = x2;
    r[1] = -w * (P::p(1) * x2 - x1 * w * P::p(2));
    r[2] = 1;
}

template <class T, class P = TableParameters>
inline void rhs_21(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = x2;
    r[1] = -quotient(x2 * (1 - x3) + P::p(1) * x1, x3);
    r[2] = 1;
}

template <class T, class P = TableParameters>
inline void rhs_22(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2];
    const auto w = quotient(1.0, 1 - x3 * x3);
    r[0] = x2;
    r[1] = 2 * w * x3 * x2 - w * P::p(1) * (P::p(1) + 1) * x1;
    r[2] = 1;
}

template <class T, class P = TableParameters>
inline void rhs_23(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = x2;
    r[1] = P::p(1) * (1 - x1 * x1) * x2 - x1 + P::p(2) * cos(P::p(3) * x3);
    x[2] = reduce_phase(x3, P::p(3));
    r[2] = 1;
}

template <class T, class P = TableParameters>
inline void rhs_24(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = x2;
    r[1] = -(P::p(1) * P::p(1) + P::p(2) * cos(x3)) * sin(x1);
    x[2] = reduce_phase(x3, 1.0);
    r[2] = 1;
}

template <class T, class P = TableParameters>
inline void rhs_25(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = x2;
    r[1] = -(P::p(1) * P::p(1) + P::p(2) * cos(x3)) * x1;
    x[2] = reduce_phase(x3, 1.0);
    r[2] = 1;
}

template <class T, class P = TableParameters>
inline void rhs_26(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = x2;
    r[1] = P::p(1) * x1 - x1 * x1 * x1 - P::p(2) * x2 + P::p(3) * cos(P::p(4) * x3);
    x[2] = reduce_phase(x3, P::p(4));
    r[2] = 1;
}

template <class T, class P = TableParameters>
inline void rhs_27(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = -(x2 + x3);
    r[1] = x1 + 0.2 * x2;
    r[2] = (x1 - P::p(1)) * x3 + 0.2;
}

template <class T, class P = TableParameters>
inline void rhs_28(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2];
    const auto z = x3 + P::p(4) * (1 - x3 * x3);
    r[0] = (P::p(1) - P::p(2)) * x1 - P::p(3) * x2 + z * x1;
    r[1] = P::p(3) * x1 + (P::p(1) - P::p(2)) * x2 + z * x2;
    r[2] = P::p(1) * x3 - x1 * x1 - x3 * x3 + (P::p(5) * x2 * x3 - 1) * x2 * x2;
}

template <class T, class P = TableParameters>
inline void rhs_29(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2];
    const auto g = x1 <= 0 ? P::p(3) * x1 : -P::p(2) * x1;
    r[0] = x2;
    r[1] = x3;
    r[2] = -x2 - P::p(1) * x3 + 1 + g;
}

template <class T, class P = TableParameters>
inline void rhs_30(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = x2;
    r[1] = x3;
    r[2] = -x2 - P::p(1) * x3 + (1 - (P::p(4) * x1 + P::p(3)) * x1) * P::p(2) * x1;
}

// ---- four-dimensional vector fields --------------------------------------

template <class T, class P = TableParameters>
inline void rhs_31(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    r[0] = P::p(1) * x3;
    r[1] = P::p(2) * x4;
    r[2] = -P::p(1) * x1;
    r[3] = -P::p(2) * x2;
}

template <class T, class P = TableParameters>
inline void rhs_32(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    const auto d = root(P::p(2) * x1 * x1 + x2 * x2);
    const auto k = quotient(-P::p(1), d * d * d);
    r[0] = x3;
    r[1] = x4;
    r[2] = k * P::p(2) * x1;
    r[3] = k * x2;
}

template <class T, class P = TableParameters>
inline void rhs_33(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    const auto a = x1 + P::p(1), b = x1 - 1 + P::p(1);
    const auto r1 = root(a * a + x2 * x2), r2 = root(b * b + x2 * x2);
    const auto g1 = quotient(1 - P::p(1), r1 * r1 * r1);
    const auto g2 = quotient(P::p(1), r2 * r2 * r2);
    r[0] = x3;
    r[1] = x4;
    r[2] = 2 * x4 + x1 - a * g1 - b * g2;
    r[3] = -2 * x3 + x2 - (g2 + g1) * x2;
}

template <class T, class P = TableParameters>
inline void rhs_34(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    r[0] = x3;
    r[1] = x4;
    r[2] = -P::p(1) * x1 - 2 * x1 * x2;
    r[3] = -P::p(2) * x2 - x1 * x1 - P::p(3) * x2 * x2;
}

template <class T, class P = TableParameters>
inline void rhs_35(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    r[0] = x2;
    r[1] = P::p(3) * (1 - x1 * x1) * x2 - x1 + P::p(1) * (x3 - x1);
    r[2] = x4;
    r[3] = P::p(3) * (1 - x3 * x3) * x4 - x3 + P::p(1) * (x1 - x3) - P::p(2) * x3;
}

template <class T, class P = TableParameters>
inline void rhs_36(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    const auto u = x1 * x1, v = x3 * x3;
    const auto g = 1 - u - P::p(1) * v - P::p(2) * v * u;
    r[0] = x2;
    r[1] = P::p(4) * g * x2 - P::p(5) * P::p(5) * x1;
    r[2] = x4;
    r[3] = P::p(4) * (1 - P::p(3) * u - v) * x4 - P::p(6) * P::p(6) * x3;
}

template <class T, class P = TableParameters>
inline void rhs_37(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    const auto a = P::p(1) - x1 * x1 - x2 * x2;
    const auto b = P::p(1) - x3 * x3 - x4 * x4;
    const auto k = P::p(3) * (x3 - x1 + x4 - x2);
    r[0] = a * x1 + P::p(2) * x2 + k;
    r[1] = -P::p(2) * x1 + a * x2 + k;
    r[2] = b * x3 + P::p(2) * x4 - k;
    r[3] = -P::p(2) * x3 + b * x4 - k;
}

template <class T, class P = TableParameters>
inline void rhs_38(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    const auto s = x3 * x1 + x4 * x2;
    const auto d = x1 * x1 - x2 * x2;
    const auto e = P::p(2) * (x2 * x3 - x4 * x1);
    const auto f = P::p(1) * (x4 * x1 - x2 * x3);
    r[0] = -P::p(5) * x2 + P::p(1) * s + e;
    r[1] = P::p(5) * x1 + f + P::p(2) * s;
    r[2] = -2 * x2 * (P::p(4) * x1 + P::p(5)) + P::p(3) * d;
    r[3] = 2 * (P::p(5) * x1 + P::p(3) * x1 * x2) - P::p(4) * d;
}

// ---- one-dimensional maps ------------------------------------------------

template <class T, class P = TableParameters>
inline void rhs_39(T *x, T *r)
{
    const auto x1 = x[0];
    r[0] = P::p(1) * x1 * (1 - x1);
}

template <class T, class P = TableParameters>
inline void rhs_40(T *x, T *r)
{
    const auto x1 = x[0];
    r[0] = P::p(1) * x1 + P::p(2);
}

template <class T, class P = TableParameters>
inline void rhs_41(T *x, T *r)
{
    const auto x1 = x[0];
    r[0] = ((P::p(4) * x1 + P::p(3)) * x1 + P::p(2)) * x1 + P::p(1);
}

template <class T, class P = TableParameters>
inline void rhs_42(T *x, T *r)
{
    const auto x1 = x[0];
    r[0] = 0.5 * (x1 + quotient(P::p(1), x1));
}

template <class T, class P = TableParameters>
inline void rhs_43(T *x, T *r)
{
    const auto x1 = x[0];
    r[0] = x1 <= 0.5 ? P::p(1) * x1 : P::p(1) - P::p(1) * x1;
}

template <class T, class P = TableParameters>
inline void rhs_44(T *x, T *r)
{
    const auto x1 = x[0];
    r[0] = P::p(1) * x1 * (((28.75 - 13.3 * x1) * x1 - 23.31) * x1 + 7.86);
}

template <class T, class P = TableParameters>
inline void rhs_45(T *x, T *r)
{
    const auto y = P::p(1) * x[0] + P::p(2);
    r[0] = y - P::p(3) * floor(quotient(y, P::p(3)));
}

template <class T, class P = TableParameters>
inline void rhs_46(T *x, T *r)
{
    const auto x1 = x[0];
    const auto y = x1 + P::p(1) + P::p(2) * cos(TWO_PI * x1);
    r[0] = y - floor(y);
}

// ---- two-dimensional maps ------------------------------------------------

template <class T, class P = TableParameters>
inline void rhs_47(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = P::p(1) * x1 + P::p(2) * x2;
    r[1] = P::p(3) * x1 + P::p(4) * x2;
}

template <class T, class P = TableParameters>
inline void rhs_48(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = 0.5 * (x1 + x2);
    r[1] = root(x2 * x1);
}

template <class T, class P = TableParameters>
inline void rhs_49(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = x2;
    r[1] = P::p(1) * x1 + P::p(2) - x2 * x2;
}

template <class T, class P = TableParameters>
inline void rhs_50(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = x2;
    r[1] = P::p(1) * x2 + P::p(2) - x1 * x1;
}

template <class T, class P = TableParameters>
inline void rhs_51(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = x2 + 1 - P::p(1) * x1 * x1;
    r[1] = P::p(2) * x1;
}

template <class T, class P = TableParameters>
inline void rhs_52(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = x2 + 1 - P::p(1) * fabs(x1);
    r[1] = P::p(2) * x1;
}

template <class T, class P = TableParameters>
inline void rhs_53(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = x2 + P::p(2) * x1;
    r[1] = P::p(1) * x2 * (1 - x1);
}

template <class T, class P = TableParameters>
inline void rhs_54(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    const auto w = x1 * x2;
    r[0] = P::p(1) * x1 * (1 - x1) - w;
    r[1] = quotient(w, P::p(2));
}

template <class T, class P = TableParameters>
inline void rhs_55(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    const auto s = x1 + x2;
    r[0] = s - TWO_PI * floor(s / TWO_PI);
    r[1] = P::p(1) * x2 - P::p(2) * cos(s);
}

template <class T, class P = TableParameters>
inline void rhs_56(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    const auto u = P::p(1) * x1 + P::p(2) * x2;
    const auto v = P::p(3) * x1 + P::p(4) * x2;
    r[0] = u - floor(u);
    r[1] = v - floor(v);
}

template <class T, class P = TableParameters>
inline void rhs_57(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    const auto cp = cos(P::p(1)), sp = sin(P::p(1));
    const auto w = x2 - x1 * x1;
    r[0] = cp * x1 - sp * w;
    r[1] = sp * x1 + cp * w;
}

template <class T, class P = TableParameters>
inline void rhs_58(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    const auto cp = cos(P::p(1)), sp = sin(P::p(1));
    const auto u = cp * x1 + sp * x2;
    r[0] = u;
    r[1] = -sp * x1 + cp * x2 + u * u;
}

template <class T, class P = TableParameters>
inline void rhs_59(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1];
    r[0] = 1 - x2 + fabs(x1);
    r[1] = x1;
}

// ---- three-dimensional maps ----------------------------------------------

template <class T, class P = TableParameters>
inline void rhs_60(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = P::p(1) * x1 + P::p(2) * x2 + P::p(3) * x3;
    r[1] = P::p(4) * x1 + P::p(5) * x2 + P::p(6) * x3;
    r[2] = P::p(7) * x1 + P::p(8) * x2 + P::p(9) * x3;
}

template <class T, class P = TableParameters>
inline void rhs_61(T *x, T *r)
{
    const auto x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = P::p(1) * x1 - P::p(2) * (x2 - x3);
    r[1] = P::p(2) * x1 + P::p(1) * (x2 - x3);
    r[2] = (P::p(3) - P::p(4) * x1 * x1) * x1 + P::p(5) * x3;
}

}  // namespace builtin

// ORDER CATALOGUE: entry k is built-in k and record k of files/equation.
inline constexpr BuiltinEquation BUILTINS[] = {
    {builtin::rhs_0, 1, 2, 4},  {builtin::rhs_1, 1, 2, 4},  {builtin::rhs_2, 1, 2, 1},
    {builtin::rhs_3, 1, 2, 6},  {builtin::rhs_4, 1, 2, 1},  {builtin::rhs_5, 1, 2, 1},
    {builtin::rhs_6, 1, 2, 1},  {builtin::rhs_7, 1, 2, 1},  {builtin::rhs_8, 1, 2, 4},
    {builtin::rhs_9, 1, 2, 4},  {builtin::rhs_10, 1, 2, 4}, {builtin::rhs_11, 1, 2, 1},
    {builtin::rhs_12, 1, 2, 3}, {builtin::rhs_13, 1, 2, 2}, {builtin::rhs_14, 1, 2, 3},
    {builtin::rhs_15, 1, 1, 4}, {builtin::rhs_16, 1, 3, 3}, {builtin::rhs_17, 1, 3, 9},
    {builtin::rhs_18, 1, 3, 5}, {builtin::rhs_19, 1, 3, 1}, {builtin::rhs_20, 1, 3, 2},
    {builtin::rhs_21, 1, 3, 1}, {builtin::rhs_22, 1, 3, 1}, {builtin::rhs_23, 1, 3, 3},
    {builtin::rhs_24, 1, 3, 2}, {builtin::rhs_25, 1, 3, 2}, {builtin::rhs_26, 1, 3, 4},
    {builtin::rhs_27, 1, 3, 1}, {builtin::rhs_28, 1, 3, 5}, {builtin::rhs_29, 1, 3, 3},
    {builtin::rhs_30, 1, 3, 4}, {builtin::rhs_31, 1, 4, 2}, {builtin::rhs_32, 1, 4, 2},
    {builtin::rhs_33, 1, 4, 1}, {builtin::rhs_34, 1, 4, 3}, {builtin::rhs_35, 1, 4, 3},
    {builtin::rhs_36, 1, 4, 6}, {builtin::rhs_37, 1, 4, 3}, {builtin::rhs_38, 1, 4, 5},
    {builtin::rhs_39, 0, 1, 1}, {builtin::rhs_40, 0, 1, 2}, {builtin::rhs_41, 0, 1, 4},
    {builtin::rhs_42, 0, 1, 1}, {builtin::rhs_43, 0, 1, 1}, {builtin::rhs_44, 0, 1, 1},
    {builtin::rhs_45, 0, 1, 3}, {builtin::rhs_46, 0, 1, 2}, {builtin::rhs_47, 0, 2, 4},
    {builtin::rhs_48, 0, 2, 0}, {builtin::rhs_49, 0, 2, 2}, {builtin::rhs_50, 0, 2, 2},
    {builtin::rhs_51, 0, 2, 2}, {builtin::rhs_52, 0, 2, 2}, {builtin::rhs_53, 0, 2, 2},
    {builtin::rhs_54, 0, 2, 2}, {builtin::rhs_55, 0, 2, 2}, {builtin::rhs_56, 0, 2, 4},
    {builtin::rhs_57, 0, 2, 1}, {builtin::rhs_58, 0, 2, 1}, {builtin::rhs_59, 0, 2, 0},
    {builtin::rhs_60, 0, 3, 9}, {builtin::rhs_61, 0, 3, 5},
};
// Checks only the number of rows. Their order and the kind, dimension and parameter columns must
// be kept right by hand, since a row inserted in the middle shifts the index of every later one.
static_assert(sizeof BUILTINS / sizeof BUILTINS[0] == FIXED_EQUATIONS,
              "one built-in per fixed-library record");

// The same formulas on the number type T reading their parameters from P,
// for loops that give each orbit its own parameter values. ORDER CATALOGUE
template <class P, class T = double>
inline constexpr void (*const SWEPT_FORMULAS[])(T *x, T *r) = {
    builtin::rhs_0<T, P>,  builtin::rhs_1<T, P>,  builtin::rhs_2<T, P>,  builtin::rhs_3<T, P>,
    builtin::rhs_4<T, P>,  builtin::rhs_5<T, P>,  builtin::rhs_6<T, P>,  builtin::rhs_7<T, P>,
    builtin::rhs_8<T, P>,  builtin::rhs_9<T, P>,  builtin::rhs_10<T, P>, builtin::rhs_11<T, P>,
    builtin::rhs_12<T, P>, builtin::rhs_13<T, P>, builtin::rhs_14<T, P>, builtin::rhs_15<T, P>,
    builtin::rhs_16<T, P>, builtin::rhs_17<T, P>, builtin::rhs_18<T, P>, builtin::rhs_19<T, P>,
    builtin::rhs_20<T, P>, builtin::rhs_21<T, P>, builtin::rhs_22<T, P>, builtin::rhs_23<T, P>,
    builtin::rhs_24<T, P>, builtin::rhs_25<T, P>, builtin::rhs_26<T, P>, builtin::rhs_27<T, P>,
    builtin::rhs_28<T, P>, builtin::rhs_29<T, P>, builtin::rhs_30<T, P>, builtin::rhs_31<T, P>,
    builtin::rhs_32<T, P>, builtin::rhs_33<T, P>, builtin::rhs_34<T, P>, builtin::rhs_35<T, P>,
    builtin::rhs_36<T, P>, builtin::rhs_37<T, P>, builtin::rhs_38<T, P>, builtin::rhs_39<T, P>,
    builtin::rhs_40<T, P>, builtin::rhs_41<T, P>, builtin::rhs_42<T, P>, builtin::rhs_43<T, P>,
    builtin::rhs_44<T, P>, builtin::rhs_45<T, P>, builtin::rhs_46<T, P>, builtin::rhs_47<T, P>,
    builtin::rhs_48<T, P>, builtin::rhs_49<T, P>, builtin::rhs_50<T, P>, builtin::rhs_51<T, P>,
    builtin::rhs_52<T, P>, builtin::rhs_53<T, P>, builtin::rhs_54<T, P>, builtin::rhs_55<T, P>,
    builtin::rhs_56<T, P>, builtin::rhs_57<T, P>, builtin::rhs_58<T, P>, builtin::rhs_59<T, P>,
    builtin::rhs_60<T, P>, builtin::rhs_61<T, P>,
};
static_assert(sizeof SWEPT_FORMULAS<builtin::TableParameters> / sizeof(RhsFunction) ==
                  FIXED_EQUATIONS,
              "one formula per built-in");

// ORDER CATALOGUE: built-in k's formula on the number type T, for code that
// evaluates the formulas on other numbers than doubles (their Jacobians).
template <class T>
inline constexpr void (*const BUILTIN_FORMULAS[])(T *x, T *r) = {
    builtin::rhs_0,  builtin::rhs_1,  builtin::rhs_2,  builtin::rhs_3,  builtin::rhs_4,
    builtin::rhs_5,  builtin::rhs_6,  builtin::rhs_7,  builtin::rhs_8,  builtin::rhs_9,
    builtin::rhs_10, builtin::rhs_11, builtin::rhs_12, builtin::rhs_13, builtin::rhs_14,
    builtin::rhs_15, builtin::rhs_16, builtin::rhs_17, builtin::rhs_18, builtin::rhs_19,
    builtin::rhs_20, builtin::rhs_21, builtin::rhs_22, builtin::rhs_23, builtin::rhs_24,
    builtin::rhs_25, builtin::rhs_26, builtin::rhs_27, builtin::rhs_28, builtin::rhs_29,
    builtin::rhs_30, builtin::rhs_31, builtin::rhs_32, builtin::rhs_33, builtin::rhs_34,
    builtin::rhs_35, builtin::rhs_36, builtin::rhs_37, builtin::rhs_38, builtin::rhs_39,
    builtin::rhs_40, builtin::rhs_41, builtin::rhs_42, builtin::rhs_43, builtin::rhs_44,
    builtin::rhs_45, builtin::rhs_46, builtin::rhs_47, builtin::rhs_48, builtin::rhs_49,
    builtin::rhs_50, builtin::rhs_51, builtin::rhs_52, builtin::rhs_53, builtin::rhs_54,
    builtin::rhs_55, builtin::rhs_56, builtin::rhs_57, builtin::rhs_58, builtin::rhs_59,
    builtin::rhs_60, builtin::rhs_61,
};
