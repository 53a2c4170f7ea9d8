// Every built-in against the same system typed as a user equation: the
// catalogue written out a second time as formulas with the shipped
// parameter letters, compiled and evaluated through the user right-hand
// side. A wrong sign, index or parameter in either path shows as a
// difference at one of a few generic states.
#include "equations/builtins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "equations/records/equation_table.h"
#include "equations/rhs.h"
#include "expr/compiler.h"
#include "expr/current_rows.h"
#include "shell/records/setup_state.h"
#include "tests/support/key_feed.h"

namespace {

// Types each built-in system a second time as formulas, compiles them into the record just behind
// the built-ins, and evaluates both versions at the same states. The test takes one table entry at
// a time: define_typed fills and compiles the typed twin, then setup.current_equation switches
// evaluate_rhs between the two. The equation table, current_postfix and setup are process-wide and
// the twin's slot is reused, so an entry must be compiled and compared before the next one is
// defined.
struct Typed {
    int index;
    // The rows in TYPED contain no number literals; their numbers come from here, counted from c1.
    // For built-in 22 the list {1, 2} makes c1-x3^c2 mean 1 minus x3 squared.
    std::vector<double> constants;   // c1, c2, ...
    std::vector<const char *> rows;  // x1', x2', ...
};

// Rounded to 11 decimals, about 4e-13 off, which is far inside the 1e-9 tolerance of the
// comparison.
const double TWO_PI = 6.28318530718;

// Branches written with abs: 29 as ((c - b)*x1 - (c + b)*|x1|)/2, 43 as
// m*(1/2 - |x1 - 1/2|). Square roots are powers 0.5, cubes of roots 1.5.
const Typed TYPED[] = {
    {0, {}, {"a*x1+b*x2", "c*x1+d*x2"}},
    {1, {}, {"x2", "-(g*sin(x1)+(c/m)*x2)/l"}},
    {2, {3}, {"x2-(x1^c1-a*x1)", "-x1"}},
    {3, {}, {"(a-b*x2-e*x1)*x1", "(c*x1-d-f*x2)*x2"}},
    {4, {2}, {"a-x1^c1", "-x2"}},
    {5, {2}, {"a*x1-x1^c1", "-x2"}},
    {6, {3}, {"a*x1-x1^c1", "-x2"}},
    {7, {2}, {"-x2+(a-(x1^c1+x2^c1))*x1", "x1+(a-(x1^c1+x2^c1))*x2"}},
    {8, {2}, {"x2", "b*x2+a+c*x1^c1+d*x1*x2"}},
    {9, {2}, {"x2", "c*x1^c1+a*x1+b*x2+d*x1*x2"}},
    {10, {3, 2}, {"x2", "c*x1^c1+a*x1+b*x2+d*x1^c2*x2"}},
    {11,
     {169, 1, 2, 16, 153, 144, 9, 135},
     {"(c1*(x1-c2)^c3-c4*(x2-c2)^c3-c5)*cos a-(c6*(x1-c2)^c3-c7*(x2-c2)^c3-c8)*sin a",
      "(c1*(x1-c2)^c3-c4*(x2-c2)^c3-c5)*sin a+(c6*(x1-c2)^c3-c7*(x2-c2)^c3-c8)*cos a"}},
    {12,
     {10, 5, 1, 8, 25, 9},
     {"x1*(a-c1*x1)+(x1*(b+c2)+x2-c3)*x2", "(x1+c3+x2*(c4*c-c5+c6*b))*x1"}},
    {13, {2}, {"x1-w*x2-(x1^c1+x2^c1)*x1", "w*x1+x2-(x1^c1+x2^c1)*x2-b"}},
    {14, {2, 0.5}, {"x2*x1-a-c1*c*x1", "c2*(x1^c1-x2^c1)-b-c1*c*x2"}},
    {15, {}, {"((d*x1+c)*x1+b)*x1+a"}},
    {16, {}, {"s*(x2-x1)", "r*x1-x3*x1-x2", "x2*x1-b*x3"}},
    {17, {}, {"a*x1+b*x2+c*x3", "d*x1+e*x2+f*x3", "g*x1+h*x2+i*x3"}},
    {18, {1}, {"x2", "-(c/m)*x2-(k/m)*x1+(f/m)*cos(w*x3)", "c1"}},
    {19, {2, 1}, {"x2", "-(x2+x1*(x3^c1-n^c1)/x3)/x3", "c2"}},
    {20, {1}, {"x2", "-(a*x2-x1*b/x3)/x3", "c1"}},
    {21, {1}, {"x2", "-(x2*(c1-x3)+n*x1)/x3", "c1"}},
    {22, {1, 2}, {"x2", "c2*x3*x2/(c1-x3^c2)-n*(n+c1)*x1/(c1-x3^c2)", "c1"}},
    {23, {1, 2}, {"x2", "m*(c1-x1^c2)*x2-x1+a*cos(w*x3)", "c1"}},
    {24, {1, 2}, {"x2", "-(a^c2+b*cos(x3))*sin(x1)", "c1"}},
    {25, {1, 2}, {"x2", "-(a^c2+b*cos(x3))*x1", "c1"}},
    {26, {1, 3}, {"x2", "a*x1-x1^c2-d*x2+g*cos(w*x3)", "c1"}},
    {27, {0.2}, {"-(x2+x3)", "x1+c1*x2", "(x1-c)*x3+c1"}},
    {28,
     {1, 2},
     {"(a-b)*x1-c*x2+(x3+d*(c1-x3^c2))*x1", "c*x1+(a-b)*x2+(x3+d*(c1-x3^c2))*x2",
      "a*x3-x1^c2-x3^c2+(e*x2*x3-c1)*x2^c2"}},
    {29, {1, 0.5}, {"x2", "x3", "-x2-a*x3+c1+((c-b)*x1-(c+b)*abs(x1))*c2"}},
    {30, {1}, {"x2", "x3", "-x2-a*x3+(c1-(d*x1+c)*x1)*b*x1"}},
    {31, {}, {"a*x3", "b*x4", "-a*x1", "-b*x2"}},
    {32, {2, 1.5}, {"x3", "x4", "-a/(b*x1^c1+x2^c1)^c2*b*x1", "-a/(b*x1^c1+x2^c1)^c2*x2"}},
    {33,
     {2, 1, 1.5},
     {"x3", "x4", "c1*x4+x1-(x1+m)*(c2-m)/((x1+m)^c1+x2^c1)^c3-(x1-c2+m)*m/((x1-c2+m)^c1+x2^c1)^c3",
      "x2-c1*x3-((c2-m)/((x1+m)^c1+x2^c1)^c3+m/((x1-c2+m)^c1+x2^c1)^c3)*x2"}},
    {34, {2}, {"x3", "x4", "-a*x1-c1*x1*x2", "-b*x2-x1^c1-c*x2^c1"}},
    {35, {1, 2}, {"x2", "m*(c1-x1^c2)*x2-x1+k*(x3-x1)", "x4", "m*(c1-x3^c2)*x4-x3+k*(x1-x3)-d*x3"}},
    {36,
     {1, 2},
     {"x2", "e*(c1-x1^c2-a*x3^c2-b*x3^c2*x1^c2)*x2-w^c2*x1", "x4",
      "e*(c1-c*x1^c2-x3^c2)*x4-v^c2*x3"}},
    {37,
     {2},
     {"(a-x1^c1-x2^c1)*x1+w*x2+c*(x3-x1+x4-x2)", "-w*x1+(a-x1^c1-x2^c1)*x2+c*(x3-x1+x4-x2)",
      "(a-x3^c1-x4^c1)*x3+w*x4-c*(x3-x1+x4-x2)", "-w*x3+(a-x3^c1-x4^c1)*x4-c*(x3-x1+x4-x2)"}},
    {38,
     {2},
     {"-e*x2+a*(x3*x1+x4*x2)+b*(x2*x3-x4*x1)", "e*x1+a*(x4*x1-x2*x3)+b*(x3*x1+x4*x2)",
      "-c1*x2*(d*x1+e)+c*(x1^c1-x2^c1)", "c1*(e*x1+c*x1*x2)-d*(x1^c1-x2^c1)"}},
    {39, {1}, {"r*x1*(c1-x1)"}},
    {40, {}, {"a*x1+b"}},
    {41, {}, {"((d*x1+c)*x1+b)*x1+a"}},
    {42, {0.5}, {"c1*(x1+a/x1)"}},
    {43, {0.5}, {"m*(c1-abs(x1-c1))"}},
    {44, {28.75, 13.3, 23.31, 7.86}, {"r*x1*(((c1-c2*x1)*x1-c3)*x1+c4)"}},
    {45, {}, {"a*x1+b-c*flr((a*x1+b)/c)"}},
    {46, {TWO_PI}, {"x1+a+b*cos(c1*x1)-flr(x1+a+b*cos(c1*x1))"}},
    {47, {}, {"a*x1+b*x2", "c*x1+d*x2"}},
    {48, {0.5}, {"c1*(x1+x2)", "(x2*x1)^c1"}},
    {49, {2}, {"x2", "b*x1+a-x2^c1"}},
    {50, {2}, {"x2", "a*x2+b-x1^c1"}},
    {51, {1, 2}, {"x2+c1-a*x1^c2", "b*x1"}},
    {52, {1}, {"x2+c1-a*abs(x1)", "b*x1"}},
    {53, {1}, {"x2+b*x1", "a*x2*(c1-x1)"}},
    {54, {1}, {"a*x1*(c1-x1)-x1*x2", "x1*x2/b"}},
    {55, {TWO_PI}, {"x1+x2-c1*flr((x1+x2)/c1)", "a*x2-b*cos(x1+x2)"}},
    {56, {}, {"a*x1+b*x2-flr(a*x1+b*x2)", "c*x1+d*x2-flr(c*x1+d*x2)"}},
    {57, {2}, {"cos(a)*x1-sin(a)*(x2-x1^c1)", "sin(a)*x1+cos(a)*(x2-x1^c1)"}},
    {58, {2}, {"cos(a)*x1+sin(a)*x2", "cos(a)*x2-sin(a)*x1+(cos(a)*x1+sin(a)*x2)^c1"}},
    {59, {1}, {"c1-x2+abs(x1)", "x1"}},
    {60, {}, {"a*x1+b*x2+c*x3", "d*x1+e*x2+f*x3", "g*x1+h*x2+i*x3"}},
    {61, {2}, {"a*x1-b*(x2-x3)", "b*x1+a*(x2-x3)", "(c-d*x1^c1)*x1+e*x3"}},
};
// A built-in added to the catalogue without an entry above stops the compile here.
static_assert(sizeof TYPED / sizeof TYPED[0] == FIXED_EQUATIONS, "every built-in typed");

// Generic states: away from the singular points of 19..22, 32 and 33, and
// from the jumps of the floors; the first has x1*x2 < 0 for built-in 48.
const double STATES[][4] = {
    {0.3, -0.7, 0.45, 0.2},
    {-1.1, 0.6, 0.7, -0.4},
    {0.8, 1.3, 0.35, 0.9},
};

class BuiltinFormulas : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(start_with_library("")); }

    // Record 62: built-in k's letters and values with the constants of the
    // typed form, its rows compiled into current_postfix. "" when all
    // compiled, else the first formula refused.
    std::string define_typed(const Typed &t)
    {
        EquationRecord &user = equation_table[FIXED_EQUATIONS];
        user = equation_table[t.index];
        std::strcpy(user.name, "typed");
        user.constant_count = (int)t.constants.size();
        for (size_t k = 0; k < t.constants.size(); k++)
            user.constants[k] = t.constants[k];
        setup.last_equation = FIXED_EQUATIONS;
        build_symbol_table();
        for (size_t i = 0; i < t.rows.size(); i++) {
            if (std::strlen(t.rows[i]) > POSTFIX_LENGTH ||
                !compile_expression(t.rows[i], current_postfix[i]))
                return t.rows[i];
        }
        note_postfix_rows(1);
        return "";
    }
};

TEST_F(BuiltinFormulas, EachAgreesWithItsFormulaTyped)
{
    for (const Typed &t : TYPED) {
        const int n = BUILTINS[t.index].dimension;
        ASSERT_EQ((int)t.rows.size(), n) << "built-in " << t.index;
        ASSERT_EQ(define_typed(t), "") << "built-in " << t.index << " refused";
        for (const auto &state : STATES) {
            double x_built[MAX_DIMENSION] = {}, x_typed[MAX_DIMENSION] = {};
            std::memcpy(x_built, state, sizeof state);
            std::memcpy(x_typed, state, sizeof state);
            double built_in[MAX_DIMENSION] = {}, typed[MAX_DIMENSION] = {};
            setup.dimension = n;
            setup.current_equation = t.index;
            evaluate_rhs(x_built, built_in, RHS_UNCHECKED);
            setup.current_equation = FIXED_EQUATIONS;
            evaluate_rhs(x_typed, typed, RHS_UNCHECKED);
            for (int i = 0; i < n; i++)
                EXPECT_NEAR(built_in[i], typed[i], 1e-9 * (1 + std::fabs(typed[i])))
                    << "built-in " << t.index << " (" << equation_table[t.index].name << ") x"
                    << i + 1 << "' at x1 = " << state[0];
        }
    }
}

}  // namespace
