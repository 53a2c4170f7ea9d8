// Which typed strings the number readers accept, and as what.
#include "dialogue/console/number_parse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tables of typed strings go through parse_typed_int and parse_typed_double with inclusive bounds
// and an output variable set beforehand. Each table case checks the returned NumberParse, then the
// variable, which must hold the parsed number on NUMBER_OK and keep its earlier value otherwise.
struct IntCase {
    const char *text;
    NumberParse result;
    int value;
};

TEST(TypedInt, OneToNine)
{
    // 4294967299 is 2^32 + 3: cut to 32 bits it would become 3 and wrongly pass as in range.
    const IntCase cases[] = {
        {"3", NUMBER_OK, 3},
        {"9", NUMBER_OK, 9},
        {"1", NUMBER_OK, 1},
        {"0", NUMBER_OUT_OF_RANGE, 0},
        {"10", NUMBER_OUT_OF_RANGE, 0},
        {"3x", NUMBER_INVALID, 0},
        {"+3", NUMBER_INVALID, 0},
        {" 3", NUMBER_INVALID, 0},
        {"3 ", NUMBER_INVALID, 0},
        {"-", NUMBER_INVALID, 0},
        {"3-", NUMBER_INVALID, 0},
        {"3.0", NUMBER_INVALID, 0},
        {"007", NUMBER_OK, 7},
        {"99999999999999999999", NUMBER_OUT_OF_RANGE, 0},
        {"4294967299", NUMBER_OUT_OF_RANGE, 0},
    };
    for (const IntCase &c : cases) {
        // No case expects -77, so a failed parse that writes to v shows up.
        int v = -77;
        EXPECT_EQ(parse_typed_int(c.text, 1, 9, &v), c.result) << c.text;
        EXPECT_EQ(v, c.result == NUMBER_OK ? c.value : -77) << c.text;
    }
}

TEST(TypedInt, MinusZeroAndWideBounds)
{
    int v = 5;
    EXPECT_EQ(parse_typed_int("-0", -3, 3, &v), NUMBER_OK);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(parse_typed_int("1000000", 1, 1000000, &v), NUMBER_OK);
    EXPECT_EQ(v, 1000000);
    EXPECT_EQ(parse_typed_int("1000001", 1, 1000000, &v), NUMBER_OUT_OF_RANGE);
    EXPECT_EQ(parse_typed_int("-2147483649", -2147483647 - 1, 2147483647, &v), NUMBER_OUT_OF_RANGE);
}

struct DoubleCase {
    const char *text;
    NumberParse result;
    double value;
};

TEST(TypedDouble, MinusHundredToHundred)
{
    const DoubleCase cases[] = {
        {"100", NUMBER_OK, 100},     {"-100", NUMBER_OK, -100},  {"100.5", NUMBER_OUT_OF_RANGE, 0},
        {"1e2", NUMBER_INVALID, 0},  {".5", NUMBER_OK, 0.5},     {"5.", NUMBER_OK, 5},
        {"-.25", NUMBER_OK, -0.25},  {"1.2.3", NUMBER_OK, 1.2},  {"-", NUMBER_INVALID, 0},
        {".", NUMBER_INVALID, 0},    {"-.", NUMBER_INVALID, 0},  {"+1", NUMBER_INVALID, 0},
        {"1-2", NUMBER_INVALID, 0},  {"inf", NUMBER_INVALID, 0}, {"nan", NUMBER_INVALID, 0},
        {"0x10", NUMBER_INVALID, 0}, {" 1", NUMBER_INVALID, 0},  {"0.1", NUMBER_OK, 0.1},
    };
    for (const DoubleCase &c : cases) {
        double v = -77;
        EXPECT_EQ(parse_typed_double(c.text, -100, 100, &v), c.result) << c.text;
        EXPECT_EQ(v, c.result == NUMBER_OK ? c.value : -77) << c.text;
    }
}

TEST(TypedDouble, HugeDigitStringsAreOutOfRange)
{
    double v = 1;
    // 400 nines exceed the largest double, about 1.8e308, so plain conversion would give infinity.
    std::string many(400, '9');
    EXPECT_EQ(parse_typed_double(many.c_str(), -1e6, 1e6, &v), NUMBER_OUT_OF_RANGE);
    EXPECT_EQ(v, 1);
}

}  // namespace
