// Test support: the bits of a result, every NaN counted as one. Which NaN
// an operation on two NaN operands gives is the operand order the C++
// compiler picked for that operation (GCC swaps the operands of + and *
// from one instance of a template to the next), so two roads have no NaN
// bits to match; a NaN never reaches the screen, it marks a set out of
// bounds. Every other result must match bit for bit, signed zeros included.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

inline uint64_t result_bits(double v)
{
    if (std::isnan(v))
        return 0x7ff8000000000000u;
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
