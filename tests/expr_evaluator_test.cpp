// The postfix evaluator and the user right-hand side: every case is run
// through evaluate_postfix and through the compiled rows behind user_rhs,
// two paths that must agree in value and in messages. Then the faults of
// damaged or missing rows, and when the compiled rows are renewed.
#include "expr/evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "equations/records/equation_table.h"
#include "equations/rhs.h"
#include "expr/compiled_rows.h"
#include "expr/current_rows.h"
#include "shell/records/setup_state.h"
#include "tests/support/formula_cases.h"
#include "tests/support/key_feed.h"
#include "tests/support/user_equation.h"

namespace {

constexpr int USER = FIXED_EQUATIONS;  // the first user-defined record

// Record USER current (see make_user_current) with its rows as given.
void make_current(const Equation &e, const std::vector<std::string> &rows)
{
    make_user_current(e);
    for (size_t i = 0; i < rows.size(); i++)
        std::strcpy(current_postfix[i], rows[i].c_str());
    note_postfix_rows(1);
}

const Equation TWO_D = {2, "axc", {7.0, 5.0, 6.0}, {}};

TEST(Evaluator, TextAndCompiledRowsAgree)
{
    for (const Case &c : CASES) {
        Equation e = TWO_D;
        e.constants = c.constants;
        make_current(e, {c.code, "x1"});
        const double x[] = {c.x1, c.x2};
        EXPECT_DOUBLE_EQ(evaluate_postfix(c.code, x), c.value) << c.code;
        EXPECT_EQ(messages(), c.messages) << c.code;

        make_current(e, {c.code, "x1"});
        double r[2] = {99, 99};
        user_rhs(const_cast<double *>(x), r);
        EXPECT_DOUBLE_EQ(r[0], c.value) << c.code;
        EXPECT_DOUBLE_EQ(r[1], c.x1) << c.code;
        EXPECT_EQ(messages(), c.messages) << c.code;
    }
}

TEST(Evaluator, KeepsEvaluatingAfterAFault)
{
    make_current(TWO_D, {"x1x2/", "x2x1/"});
    double x[] = {0.0, 4.0};
    double r[2];
    user_rhs(x, r);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(r[1], 0.0);
    user_rhs(x, r);  // the messages come at every evaluation
    EXPECT_EQ(messages(), (Lines{DIVISION[0], DIVISION[1], DIVISION[0], DIVISION[1]}));
    x[0] = 2.0;
    user_rhs(x, r);
    EXPECT_EQ(r[0], 0.5);
    EXPECT_EQ(r[1], 2.0);
}

// Codes no compiler output can hold: defined results and a message. A code
// must leave exactly one value: values left under the result are what a
// row cut short looks like (x1x2x1*+ without its last operator).
TEST(Evaluator, DamagedCodeGivesZeroAndAMessage)
{
    const char *const damaged[] = {"x1+",    "x1%", "",     "~",       "x1(x2+", "q",
                                   "x1x2+)", "$",   "x1x2", "x1x2x1*", "ax1x2+"};
    for (const char *code : damaged) {
        make_current(TWO_D, {code, "x1"});
        const double x[] = {1.0, 2.0};
        EXPECT_EQ(evaluate_postfix(code, x), 0.0) << code;
        EXPECT_EQ(messages(), Lines{"ERROR detected!!!"}) << code;
    }
}

// One damaged row: none of the rows can be trusted, so every component is
// 0; the message comes once, not at every evaluation.
TEST(UserRhs, DamagedRowZeroesEveryComponentWithOneMessage)
{
    for (const char *damaged : {"x1+", "x1x2x1*", "x1x2/x2"}) {
        make_current(TWO_D, {"x1x2+", damaged});
        double x[] = {1.0, 2.0};
        double r[2] = {9, 9};
        user_rhs(x, r);
        user_rhs(x, r);
        EXPECT_EQ(r[0], 0.0) << damaged;
        EXPECT_EQ(r[1], 0.0) << damaged;
        EXPECT_EQ(messages(), (Lines{"ERROR detected!!!", "ERROR - check postfix file!!!"}))
            << damaged;
    }
}

// Rows that could not be loaded for the current equation hold another
// equation's formulas: they are never evaluated.
TEST(UserRhs, RowsNotLoadedAreNeverEvaluated)
{
    make_current(TWO_D, {"x1x2+", "x1"});
    double x[] = {1.0, 2.0};
    double r[2];
    user_rhs(x, r);
    EXPECT_EQ(r[0], 3.0);
    note_postfix_rows(0);
    user_rhs(x, r);
    user_rhs(x, r);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(r[1], 0.0);
    EXPECT_EQ(messages(), Lines{"ERROR - check postfix file!!!"});
    note_postfix_rows(1);
    user_rhs(x, r);
    EXPECT_EQ(r[0], 3.0);
}

TEST(UserRhs, FollowsRowsParametersAndCurrentEquation)
{
    make_current(TWO_D, {"ax1*", "x2"});
    double x[] = {2.0, 3.0};
    double r[2];
    user_rhs(x, r);
    EXPECT_EQ(r[0], 14.0);

    // A parameter value changed by the Parameter dialog is used at once.
    equation_table[USER].parameters[0].value = 0.5;
    user_rhs(x, r);
    EXPECT_EQ(r[0], 1.0);

    // New rows, once said to be loaded.
    std::strcpy(current_postfix[0], "x1x2*");
    note_postfix_rows(1);
    user_rhs(x, r);
    EXPECT_EQ(r[0], 6.0);

    // Another record current, with the same code but other parameters.
    EquationRecord &other = equation_table[USER + 1];
    other = equation_table[USER];
    std::strcpy(other.name, "other");
    other.parameters[0] = {'b', 1.0};
    other.parameters[1] = {'a', 10.0};
    setup.last_equation = USER + 1;
    setup.current_equation = USER + 1;
    std::strcpy(current_postfix[0], "ax1*");
    note_postfix_rows(1);
    user_rhs(x, r);
    EXPECT_EQ(r[0], 20.0);

    // The records moved under the same index (an edit of the table).
    equation_table[USER + 1].parameters[1].letter = 'z';
    equation_table[USER + 1].parameters[0].letter = 'a';
    forget_compiled_rows();
    user_rhs(x, r);
    EXPECT_EQ(r[0], 2.0);
}

// The result vector may be the state vector itself.
TEST(UserRhs, ResultMayOverlapTheState)
{
    make_current(TWO_D, {"x2", "x1"});
    double x[] = {1.0, 2.0};
    user_rhs(x, x);
    EXPECT_EQ(x[0], 2.0);
    EXPECT_EQ(x[1], 1.0);
}

// The compiled form against the text evaluator on longer codes, in every
// dimension up to 9.
TEST(CompiledRows, MatchTheTextEvaluatorInEveryDimension)
{
    for (int n = 1; n <= 9; n++) {
        make_current({n, "ab", {1.25, -0.75}, {0.5, 2.0}}, {});
        double x[9];
        for (int i = 0; i < 9; i++)
            x[i] = 0.3 * (i + 1) - 1.1;
        CompiledRows *compiled = new CompiledRows;
        for (const char *code : LONG_CODES) {
            char row[1][POSTFIX_LENGTH + 1] = {};
            std::strcpy(row[0], code);
            const int fits = compile_rows(row, 1, equation_table[USER], n, *compiled);
            const double text = evaluate_postfix(code, x);
            if (!fits) {
                EXPECT_EQ(text, 0.0) << code << " n=" << n;  // an unknown x
                continue;
            }
            double r[1];
            run_rows(*compiled, x, r);
            EXPECT_DOUBLE_EQ(r[0], text) << code << " n=" << n;
        }
        delete compiled;
    }
}

}  // namespace
