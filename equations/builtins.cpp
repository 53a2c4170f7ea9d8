// The 62 built-in formulas, one function each in catalogue order, and the
// dispatch table over them. Each formula reads the state into locals first,
// so a result vector that overlaps the state is still computed right.
#include "equations/builtins.h"

#include <cmath>

#include "shell/setup_state.h"

namespace {

constexpr double TWO_PI = 6.28318530718;

// pk of the current equation: parameter_value(k - 1), kept inline because
// every stage of every step reads it.
inline double p(int k)
{
    return equation_table[setup.current_equation].parameters[k - 1].value;
}

// a / b, where a zero divisor gives an infinity of the dividend's sign and
// 0 / 0 gives 0.
inline double quotient(double a, double b)
{
    return (b == 0.0 && a == 0.0) ? 0.0 : a / b;
}

// The square root, 0 for a negative argument.
inline double root(double v)
{
    return v > 0.0 ? std::sqrt(v) : 0.0;
}

// x3 brought into one forcing period of angular frequency omega. A zero
// frequency has no period, so the time is left as it is.
inline double reduce_phase(double t, double omega)
{
    if (omega == 0.0)
        return t;
    return t - std::floor(omega * t / TWO_PI) * (TWO_PI / omega);
}

// ---- two-dimensional vector fields ---------------------------------------

void builtin_0(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = p(1) * x1 + p(2) * x2;
    r[1] = p(3) * x1 + p(4) * x2;
}

void builtin_1(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = x2;
    r[1] = (p(2) * std::sin(x1) + quotient(p(1), p(4)) * x2) * -quotient(1.0, p(3));
}

void builtin_2(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = x2 - (x1 * x1 * x1 - p(1) * x1);
    r[1] = -x1;
}

void builtin_3(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = (p(1) - p(2) * x2 - p(5) * x1) * x1;
    r[1] = (p(3) * x1 - p(4) - p(6) * x2) * x2;
}

void builtin_4(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = p(1) - x1 * x1;
    r[1] = -x2;
}

void builtin_5(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = p(1) * x1 - x1 * x1;
    r[1] = -x2;
}

void builtin_6(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = p(1) * x1 - x1 * x1 * x1;
    r[1] = -x2;
}

void builtin_7(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    const double s = x1 * x1 + x2 * x2;
    r[0] = -x2 + (p(1) - s) * x1;
    r[1] = x1 + (p(1) - s) * x2;
}

void builtin_8(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = x2;
    r[1] = p(2) * x2 + p(1) + p(3) * x1 * x1 + p(4) * x1 * x2;
}

void builtin_9(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = x2;
    r[1] = p(3) * x1 * x1 + p(1) * x1 + p(2) * x2 + p(4) * x1 * x2;
}

void builtin_10(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = x2;
    r[1] = p(3) * x1 * x1 * x1 + p(1) * x1 + p(2) * x2 + p(4) * x1 * x1 * x2;
}

void builtin_11(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    const double cp = std::cos(p(1)), sp = std::sin(p(1));
    const double a = (x1 - 1) * (x1 - 1), b = (x2 - 1) * (x2 - 1);
    const double u = 169 * a - 16 * b - 153;
    const double v = 144 * a - 9 * b - 135;
    r[0] = u * cp - v * sp;
    r[1] = u * sp + v * cp;
}

void builtin_12(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = x1 * (p(1) - 10 * x1) + (x1 * (p(2) + 5) + x2 - 1) * x2;
    r[1] = (x1 + 1 + x2 * (8 * p(3) - 25 + 9 * p(2))) * x1;
}

void builtin_13(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    const double s = x1 * x1 + x2 * x2;
    r[0] = x1 - p(1) * x2 - s * x1;
    r[1] = p(1) * x1 + x2 - s * x2 - p(2);
}

void builtin_14(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = x2 * x1 - p(1) - 2 * p(3) * x1;
    r[1] = 0.5 * (x1 * x1 - x2 * x2) - p(2) - 2 * p(3) * x2;
}

// ---- one-dimensional vector field ----------------------------------------

void builtin_15(double *x, double *r)
{
    const double x1 = x[0];
    r[0] = ((p(4) * x1 + p(3)) * x1 + p(2)) * x1 + p(1);
}

// ---- three-dimensional vector fields (18..26 carry time in x3) ------------

void builtin_16(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = p(1) * (x2 - x1);
    r[1] = p(2) * x1 - x3 * x1 - x2;
    r[2] = x2 * x1 - p(3) * x3;
}

void builtin_17(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = p(1) * x1 + p(2) * x2 + p(3) * x3;
    r[1] = p(4) * x1 + p(5) * x2 + p(6) * x3;
    r[2] = p(7) * x1 + p(8) * x2 + p(9) * x3;
}

void builtin_18(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = x2;
    r[1] = -quotient(p(2), p(5)) * x2 - quotient(p(4), p(5)) * x1
           + quotient(p(3), p(5)) * std::cos(p(1) * x3);
    r[2] = 1;
}

void builtin_19(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    const double w = quotient(1.0, x3);
    r[0] = x2;
    r[1] = -w * (x2 + x1 * w * (x3 * x3 - p(1) * p(1)));
    r[2] = 1;
}

void builtin_20(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    const double w = quotient(1.0, x3);
    r[0] = x2;
    r[1] = -w * (p(1) * x2 - x1 * w * p(2));
    r[2] = 1;
}

void builtin_21(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = x2;
    r[1] = -quotient(x2 * (1 - x3) + p(1) * x1, x3);
    r[2] = 1;
}

void builtin_22(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    const double w = quotient(1.0, 1 - x3 * x3);
    r[0] = x2;
    r[1] = 2 * w * x3 * x2 - w * p(1) * (p(1) + 1) * x1;
    r[2] = 1;
}

void builtin_23(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = x2;
    r[1] = p(1) * (1 - x1 * x1) * x2 - x1 + p(2) * std::cos(p(3) * x3);
    x[2] = reduce_phase(x3, p(3));
    r[2] = 1;
}

void builtin_24(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = x2;
    r[1] = -(p(1) * p(1) + p(2) * std::cos(x3)) * std::sin(x1);
    x[2] = reduce_phase(x3, 1.0);
    r[2] = 1;
}

void builtin_25(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = x2;
    r[1] = -(p(1) * p(1) + p(2) * std::cos(x3)) * x1;
    x[2] = reduce_phase(x3, 1.0);
    r[2] = 1;
}

void builtin_26(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = x2;
    r[1] = p(1) * x1 - x1 * x1 * x1 - p(2) * x2 + p(3) * std::cos(p(4) * x3);
    x[2] = reduce_phase(x3, p(4));
    r[2] = 1;
}

void builtin_27(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = -(x2 + x3);
    r[1] = x1 + 0.2 * x2;
    r[2] = (x1 - p(1)) * x3 + 0.2;
}

void builtin_28(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    const double z = x3 + p(4) * (1 - x3 * x3);
    r[0] = (p(1) - p(2)) * x1 - p(3) * x2 + z * x1;
    r[1] = p(3) * x1 + (p(1) - p(2)) * x2 + z * x2;
    r[2] = p(1) * x3 - x1 * x1 - x3 * x3 + (p(5) * x2 * x3 - 1) * x2 * x2;
}

void builtin_29(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    const double g = x1 <= 0 ? p(3) * x1 : -p(2) * x1;
    r[0] = x2;
    r[1] = x3;
    r[2] = -x2 - p(1) * x3 + 1 + g;
}

void builtin_30(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = x2;
    r[1] = x3;
    r[2] = -x2 - p(1) * x3 + (1 - (p(4) * x1 + p(3)) * x1) * p(2) * x1;
}

// ---- four-dimensional vector fields --------------------------------------

void builtin_31(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    r[0] = p(1) * x3;
    r[1] = p(2) * x4;
    r[2] = -p(1) * x1;
    r[3] = -p(2) * x2;
}

void builtin_32(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    const double d = root(p(2) * x1 * x1 + x2 * x2);
    const double k = quotient(-p(1), d * d * d);
    r[0] = x3;
    r[1] = x4;
    r[2] = k * p(2) * x1;
    r[3] = k * x2;
}

void builtin_33(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    const double a = x1 + p(1), b = x1 - 1 + p(1);
    const double r1 = root(a * a + x2 * x2), r2 = root(b * b + x2 * x2);
    const double g1 = quotient(1 - p(1), r1 * r1 * r1);
    const double g2 = quotient(p(1), r2 * r2 * r2);
    r[0] = x3;
    r[1] = x4;
    r[2] = 2 * x4 + x1 - a * g1 - b * g2;
    r[3] = -2 * x3 + x2 - (g2 + g1) * x2;
}

void builtin_34(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    r[0] = x3;
    r[1] = x4;
    r[2] = -p(1) * x1 - 2 * x1 * x2;
    r[3] = -p(2) * x2 - x1 * x1 - p(3) * x2 * x2;
}

void builtin_35(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    r[0] = x2;
    r[1] = p(3) * (1 - x1 * x1) * x2 - x1 + p(1) * (x3 - x1);
    r[2] = x4;
    r[3] = p(3) * (1 - x3 * x3) * x4 - x3 + p(1) * (x1 - x3) - p(2) * x3;
}

void builtin_36(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    const double u = x1 * x1, v = x3 * x3;
    const double g = 1 - u - p(1) * v - p(2) * v * u;
    r[0] = x2;
    r[1] = p(4) * g * x2 - p(5) * p(5) * x1;
    r[2] = x4;
    r[3] = p(4) * (1 - p(3) * u - v) * x4 - p(6) * p(6) * x3;
}

void builtin_37(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    const double a = p(1) - x1 * x1 - x2 * x2;
    const double b = p(1) - x3 * x3 - x4 * x4;
    const double k = p(3) * (x3 - x1 + x4 - x2);
    r[0] = a * x1 + p(2) * x2 + k;
    r[1] = -p(2) * x1 + a * x2 + k;
    r[2] = b * x3 + p(2) * x4 - k;
    r[3] = -p(2) * x3 + b * x4 - k;
}

void builtin_38(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    const double s = x3 * x1 + x4 * x2;
    const double d = x1 * x1 - x2 * x2;
    const double e = p(2) * (x2 * x3 - x4 * x1);
    const double f = p(1) * (x4 * x1 - x2 * x3);
    r[0] = -p(5) * x2 + p(1) * s + e;
    r[1] = p(5) * x1 + f + p(2) * s;
    r[2] = -2 * x2 * (p(4) * x1 + p(5)) + p(3) * d;
    r[3] = 2 * (p(5) * x1 + p(3) * x1 * x2) - p(4) * d;
}

// ---- one-dimensional maps ------------------------------------------------

void builtin_39(double *x, double *r)
{
    const double x1 = x[0];
    r[0] = p(1) * x1 * (1 - x1);
}

void builtin_40(double *x, double *r)
{
    const double x1 = x[0];
    r[0] = p(1) * x1 + p(2);
}

void builtin_41(double *x, double *r)
{
    const double x1 = x[0];
    r[0] = ((p(4) * x1 + p(3)) * x1 + p(2)) * x1 + p(1);
}

void builtin_42(double *x, double *r)
{
    const double x1 = x[0];
    r[0] = 0.5 * (x1 + quotient(p(1), x1));
}

void builtin_43(double *x, double *r)
{
    const double x1 = x[0];
    r[0] = x1 <= 0.5 ? p(1) * x1 : p(1) - p(1) * x1;
}

void builtin_44(double *x, double *r)
{
    const double x1 = x[0];
    r[0] = p(1) * x1 * (((28.75 - 13.3 * x1) * x1 - 23.31) * x1 + 7.86);
}

void builtin_45(double *x, double *r)
{
    const double y = p(1) * x[0] + p(2);
    r[0] = y - p(3) * std::floor(quotient(y, p(3)));
}

void builtin_46(double *x, double *r)
{
    const double x1 = x[0];
    const double y = x1 + p(1) + p(2) * std::cos(TWO_PI * x1);
    r[0] = y - std::floor(y);
}

// ---- two-dimensional maps ------------------------------------------------

void builtin_47(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = p(1) * x1 + p(2) * x2;
    r[1] = p(3) * x1 + p(4) * x2;
}

void builtin_48(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = 0.5 * (x1 + x2);
    r[1] = root(x2 * x1);
}

void builtin_49(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = x2;
    r[1] = p(1) * x1 + p(2) - x2 * x2;
}

void builtin_50(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = x2;
    r[1] = p(1) * x2 + p(2) - x1 * x1;
}

void builtin_51(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = x2 + 1 - p(1) * x1 * x1;
    r[1] = p(2) * x1;
}

void builtin_52(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = x2 + 1 - p(1) * std::fabs(x1);
    r[1] = p(2) * x1;
}

void builtin_53(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = x2 + p(2) * x1;
    r[1] = p(1) * x2 * (1 - x1);
}

void builtin_54(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    const double w = x1 * x2;
    r[0] = p(1) * x1 * (1 - x1) - w;
    r[1] = quotient(w, p(2));
}

void builtin_55(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    const double s = x1 + x2;
    r[0] = s - TWO_PI * std::floor(s / TWO_PI);
    r[1] = p(1) * x2 - p(2) * std::cos(s);
}

void builtin_56(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    const double u = p(1) * x1 + p(2) * x2;
    const double v = p(3) * x1 + p(4) * x2;
    r[0] = u - std::floor(u);
    r[1] = v - std::floor(v);
}

void builtin_57(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    const double cp = std::cos(p(1)), sp = std::sin(p(1));
    const double w = x2 - x1 * x1;
    r[0] = cp * x1 - sp * w;
    r[1] = sp * x1 + cp * w;
}

void builtin_58(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    const double cp = std::cos(p(1)), sp = std::sin(p(1));
    const double u = cp * x1 + sp * x2;
    r[0] = u;
    r[1] = -sp * x1 + cp * x2 + u * u;
}

void builtin_59(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1];
    r[0] = 1 - x2 + std::fabs(x1);
    r[1] = x1;
}

// ---- three-dimensional maps ----------------------------------------------

void builtin_60(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = p(1) * x1 + p(2) * x2 + p(3) * x3;
    r[1] = p(4) * x1 + p(5) * x2 + p(6) * x3;
    r[2] = p(7) * x1 + p(8) * x2 + p(9) * x3;
}

void builtin_61(double *x, double *r)
{
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    r[0] = p(1) * x1 - p(2) * (x2 - x3);
    r[1] = p(2) * x1 + p(1) * (x2 - x3);
    r[2] = (p(3) - p(4) * x1 * x1) * x1 + p(5) * x3;
}

} // namespace

// ORDER CATALOGUE: entry k is built-in k and record k of files/equation.
const BuiltinEquation BUILTINS[] = {
    {builtin_0, 1, 2, 4},   {builtin_1, 1, 2, 4},   {builtin_2, 1, 2, 1},
    {builtin_3, 1, 2, 6},   {builtin_4, 1, 2, 1},   {builtin_5, 1, 2, 1},
    {builtin_6, 1, 2, 1},   {builtin_7, 1, 2, 1},   {builtin_8, 1, 2, 4},
    {builtin_9, 1, 2, 4},   {builtin_10, 1, 2, 4},  {builtin_11, 1, 2, 1},
    {builtin_12, 1, 2, 3},  {builtin_13, 1, 2, 2},  {builtin_14, 1, 2, 3},
    {builtin_15, 1, 1, 4},
    {builtin_16, 1, 3, 3},  {builtin_17, 1, 3, 9},  {builtin_18, 1, 3, 5},
    {builtin_19, 1, 3, 1},  {builtin_20, 1, 3, 2},  {builtin_21, 1, 3, 1},
    {builtin_22, 1, 3, 1},  {builtin_23, 1, 3, 3},  {builtin_24, 1, 3, 2},
    {builtin_25, 1, 3, 2},  {builtin_26, 1, 3, 4},  {builtin_27, 1, 3, 1},
    {builtin_28, 1, 3, 5},  {builtin_29, 1, 3, 3},  {builtin_30, 1, 3, 4},
    {builtin_31, 1, 4, 2},  {builtin_32, 1, 4, 2},  {builtin_33, 1, 4, 1},
    {builtin_34, 1, 4, 3},  {builtin_35, 1, 4, 3},  {builtin_36, 1, 4, 6},
    {builtin_37, 1, 4, 3},  {builtin_38, 1, 4, 5},
    {builtin_39, 0, 1, 1},  {builtin_40, 0, 1, 2},  {builtin_41, 0, 1, 4},
    {builtin_42, 0, 1, 1},  {builtin_43, 0, 1, 1},  {builtin_44, 0, 1, 1},
    {builtin_45, 0, 1, 3},  {builtin_46, 0, 1, 2},
    {builtin_47, 0, 2, 4},  {builtin_48, 0, 2, 0},  {builtin_49, 0, 2, 2},
    {builtin_50, 0, 2, 2},  {builtin_51, 0, 2, 2},  {builtin_52, 0, 2, 2},
    {builtin_53, 0, 2, 2},  {builtin_54, 0, 2, 2},  {builtin_55, 0, 2, 2},
    {builtin_56, 0, 2, 4},  {builtin_57, 0, 2, 1},  {builtin_58, 0, 2, 1},
    {builtin_59, 0, 2, 0},
    {builtin_60, 0, 3, 9},  {builtin_61, 0, 3, 5},
};
static_assert(sizeof BUILTINS / sizeof BUILTINS[0] == FIXED_EQUATIONS,
              "one built-in per fixed-library record");

RhsFunction rhs_function(int k)
{
    if (k >= 0 && k < FIXED_EQUATIONS)
        return BUILTINS[k].rhs;
    return user_rhs;
}
