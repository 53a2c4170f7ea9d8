// PostfixCode written back as formulas: each formula compiles to exactly
// the row it was written from, for every tree of up to three operators over
// every operator, with the parentheses precedence needs and no others; rows
// that are not one expression are refused.
#include "expr/infix_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "equations/records/equation_table.h"
#include "expr/compiler.h"
#include "tests/support/formula_cases.h"
#include "tests/support/key_feed.h"
#include "tests/support/user_equation.h"

namespace {

// Dimension 3, parameters a and h, constants c1 and c2, as the formula cases.
void define_record()
{
    make_user_current({3, "ah", {1.5, 2.5}, {2.0, 3.0}});
}

// The row compiled again from the formula written in style, or why not.
std::string round_trip(const std::string &row, InfixStyle style, std::string *formula)
{
    char text[512], code[POSTFIX_LENGTH + 1];
    if (!write_infix(row.c_str(), text, sizeof text, style))
        return "<not written>";
    *formula = text;
    if (!compile_expression(text, code))
        return "<does not compile>";
    return code;
}

TEST(InfixWriter, WritesWithTheParenthesesPrecedenceNeeds)
{
    define_record();
    const struct {
        const char *row, *readable, *compact;
    } cases[] = {
        {"x1x2-x3-", "x1-x2-x3", "x1-x2-x3"},
        {"x1x2x3--", "x1-(x2-x3)", "x1-(x2-x3)"},
        {"x1x2x3*-", "x1-x2*x3", "x1-x2*x3"},
        {"x1x2-x3*", "(x1-x2)*x3", "(x1-x2)*x3"},
        {"x1x2/x3*", "x1/x2*x3", "x1/x2*x3"},
        {"x1x2x3*/", "x1/(x2*x3)", "x1/(x2*x3)"},
        {"x1x2x3^^", "x1^x2^x3", "x1^x2^x3"},
        {"x1x2^x3^", "(x1^x2)^x3", "(x1^x2)^x3"},
        {"x1x2*x3^", "(x1*x2)^x3", "(x1*x2)^x3"},
        {"x1x2x3*^", "x1^(x2*x3)", "x1^(x2*x3)"},
        {"x1~c1^", "-x1^c1", "-x1^c1"},
        {"x1c1^~", "-(x1^c1)", "-(x1^c1)"},
        {"x1x2~*", "x1*(-x2)", "x1*(-x2)"},
        {"x1~x2*", "-x1*x2", "-x1*x2"},
        {"x3x1~x2^*", "x3*(-x1)^x2", "x3*(-x1)^x2"},
        {"x1~~", "-(-x1)", "-(-x1)"},
        {"x1$~", "-(sin(x1))", "-(sinx1)"},
        {"x1~$", "sin(-x1)", "sin(-x1)"},
        {"a~x1$*x2c1^+", "-a*sin(x1)+x2^c1", "-a*sinx1+x2^c1"},
        {"x1$x2^", "sin(x1)^x2", "sinx1^x2"},
        {"x2x1$^", "x2^sin(x1)", "x2^sinx1"},
        {"x1x2+&", "cos(x1+x2)", "cos(x1+x2)"},
        {"x1&@!?#", "abs(flr(log(exp(cos(x1)))))", "abs(flr(log(exp(cosx1))))"},
        {"h", "h", "h"},
    };
    for (const auto &c : cases) {
        for (InfixStyle style : {INFIX_READABLE, INFIX_COMPACT}) {
            std::string formula;
            EXPECT_EQ(round_trip(c.row, style, &formula), c.row) << formula;
            EXPECT_EQ(formula, style == INFIX_READABLE ? c.readable : c.compact) << c.row;
        }
    }
}

TEST(InfixWriter, EveryCompiledFormulaComesBack)
{
    define_record();
    for (const Compiles &c : COMPILES) {
        if (!c.code)
            continue;
        for (InfixStyle style : {INFIX_READABLE, INFIX_COMPACT}) {
            std::string formula;
            EXPECT_EQ(round_trip(c.code, style, &formula), c.code)
                << c.formula << " -> " << formula;
        }
    }
}

// Every tree of up to `ops` operators over x1, a and c2, as PostfixCode.
void trees(int ops, std::vector<std::string> &out)
{
    static const char *const leaves[] = {"x1", "a", "c2"};
    static const char unary[] = "~$&@!?#";
    static const char binary[] = "+-*/^";
    if (ops == 0) {
        for (const char *leaf : leaves)
            out.push_back(leaf);
        return;
    }
    std::vector<std::string> smaller;
    for (const char *u = unary; *u; u++) {
        smaller.clear();
        trees(ops - 1, smaller);
        for (const std::string &t : smaller)
            out.push_back(t + *u);
    }
    for (int left = 0; left < ops; left++) {
        std::vector<std::string> l, r;
        trees(left, l);
        trees(ops - 1 - left, r);
        for (const char *b = binary; *b; b++)
            for (const std::string &x : l)
                for (const std::string &y : r)
                    out.push_back(x + y + *b);
    }
}

TEST(InfixWriter, EveryTreeOfThreeOperatorsRoundTrips)
{
    define_record();
    std::vector<std::string> rows;
    for (int ops = 0; ops <= 3; ops++)
        trees(ops, rows);
    ASSERT_GT(rows.size(), 10000u);
    int failed = 0;
    for (const std::string &row : rows) {
        for (InfixStyle style : {INFIX_READABLE, INFIX_COMPACT}) {
            std::string formula;
            const std::string back = round_trip(row, style, &formula);
            if (back != row && failed++ < 10)
                ADD_FAILURE() << row << " -> " << formula << " -> " << back;
        }
    }
    EXPECT_EQ(failed, 0);
}

TEST(InfixWriter, RefusesRowsThatAreNotOneExpression)
{
    define_record();
    for (const char *row :
         {"", "x1x2", "+", "x1+", "~", "x1(", "x1)", "x1x2x3+", "x1 x2+", "x1%", "sin", "x1~~+"}) {
        char text[256] = "left";
        EXPECT_EQ(write_infix(row, text, sizeof text, INFIX_READABLE), 0) << row;
        EXPECT_STREQ(text, "") << row;
    }
}

TEST(InfixWriter, ShortFormWhenTheReadableOneIsTooLong)
{
    define_record();
    char text[256];
    // Eight sines of names: 8 * 7 + 7 characters readable, 8 * 5 + 7 compact.
    const std::string row = "x1$x1$*x1$*x1$*x1$*x1$*x1$*x1$*";
    ASSERT_EQ(write_short_infix(row.c_str(), text, sizeof text, 79), 1);
    EXPECT_EQ(std::strlen(text), 63u);
    ASSERT_EQ(write_short_infix(row.c_str(), text, sizeof text, 50), 1);
    EXPECT_EQ(std::string(text), "sinx1*sinx1*sinx1*sinx1*sinx1*sinx1*sinx1*sinx1");
    EXPECT_EQ(write_short_infix(row.c_str(), text, sizeof text, 46), 0);
    // A text buffer too small for the formula.
    EXPECT_EQ(write_infix("x1x2+", text, 5, INFIX_READABLE), 0);
    EXPECT_EQ(write_infix("x1x2+", text, 6, INFIX_READABLE), 1);
}

}  // namespace
