// The operations that leave the typed rows' generated code (the machine
// code and the WebAssembly module call out to them), each the compiled
// rows' own expression for it, so that every road gives the same bits.
#pragma once

#include <cmath>

#include "expr/evaluator.h"
#include "expr/tokenizer.h"

inline double call_divide_by_zero(double a, double b)
{
    return apply_binary('/', a, b);
}
inline double call_power(double a, double b)
{
    return apply_binary('^', a, b);
}
inline double call_sin(double a)
{
    return std::sin(a);
}
inline double call_cos(double a)
{
    return std::cos(a);
}
inline double call_exp(double a)
{
    return std::exp(a);
}
inline double call_log(double a)
{
    return a > 0.0 ? std::log(a) : apply_unary(CODE_LOG, a);
}
inline double call_floor(double a)
{
    return std::floor(a);
}
// The logarithm where it is no fault: a > 0, or NaN.
inline double call_log_unsaid(double a)
{
    return std::log(a);
}
