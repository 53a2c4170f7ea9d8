// format_fixed against snprintf "%f": a table of edge values (signs, zeros,
// rounding ties and near-ties, the fast range's limit, huge, tiny,
// subnormal, NaN, infinities) and sweeps of random bit patterns and of
// dyadic values, whose products by 10^6 often end exactly in a half.
#include "dialogue/console/fixed_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string printf_text(double v)
{
    char text[FIXED_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%f", v);
    return text;
}

// format_fixed's text, checked against its returned length.
std::string fixed_text(double v)
{
    char text[FIXED_TEXT_SIZE];
    std::memset(text, 'x', sizeof text);
    const int n = format_fixed(text, v);
    EXPECT_EQ(size_t(n), std::strlen(text)) << printf_text(v);
    return text;
}

double from_bits(uint64_t bits)
{
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

TEST(FixedFormat, EdgeValuesAsPrintf)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {
        0.0, -0.0, 1.0, -1.0, 0.5, 1.5, 2.5, -2.5, 0.1, -0.1, 9.81, 2.666667, -0.8,
        // ties of the sixth decimal: k / 128 with k odd, * 10^6 ends in .5
        0.0078125, 0.0234375, -0.0078125, 1.0078125, 3.9921875, 123456.0078125,
        // near-ties and carries through every digit
        0.0000005, 0.00000049999999999, 0.0000004999999, 0.0000015, 0.9999995, 0.99999949,
        9.9999995, 999999.9999995, -999999.9999995, 99999999999.9999995,
        // tiny values and subnormals (negatives keep their sign at 0.000000)
        1e-7, -1e-7, 5e-7, -5e-7, 5.000000000000001e-7, 1e-300, -1e-300,
        std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(),
        // around the fast range's limit and beyond
        999999999999.0, 999999999999.9999, 1e12, -1e12, 1e12 + 0.5, 4503599627370495.5,
        9007199254740993.0, 1e15, 1e17, 1.8446744073709552e19, 1e22, 1e100, -1e300,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
        inf, -inf, std::nan(""), -std::nan(""), from_bits(0x7ff0000000000001ull),
    };
    for (double v : values)
        EXPECT_EQ(fixed_text(v), printf_text(v)) << "bits of " << printf_text(v);
}

TEST(FixedFormat, RandomBitPatternsAsPrintf)
{
    std::mt19937_64 random(20270103);
    int compared = 0;
    for (int i = 0; i < 200000; i++) {
        const uint64_t bits = random();
        // Every exponent, then the magnitudes a screen shows most.
        const double v = i % 2 ? from_bits(bits)
                               : from_bits((bits & 0x800fffffffffffffull) |
                                           uint64_t(1023 - 40 + int(bits >> 52 & 63)) << 52);
        ASSERT_EQ(fixed_text(v), printf_text(v)) << i;
        compared++;
    }
    EXPECT_EQ(compared, 200000);
}

TEST(FixedFormat, DyadicValuesAndTheirNeighboursAsPrintf)
{
    std::mt19937_64 random(7);
    for (int shift = 1; shift <= 60; shift++)
        for (int i = 0; i < 2000; i++) {
            const double m = double(random() >> (11 + random() % 40));
            const double v = std::ldexp(m, -shift) * (i % 2 ? 1 : -1);
            for (double w : {v, std::nextafter(v, 0.0), std::nextafter(v, 2 * v + 1)})
                ASSERT_EQ(fixed_text(w), printf_text(w)) << shift << " " << i;
        }
}

}  // namespace
