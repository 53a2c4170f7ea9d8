// The formula compiler: formulas with their PostfixCode or their messages,
// the symbol table built from the record being defined, and formulas that
// would read back as something other than what was typed.
#include "expr/compiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "equations/records/equation_table.h"
#include "expr/evaluator.h"
#include "shell/records/setup_state.h"
#include "tests/support/formula_cases.h"
#include "tests/support/key_feed.h"

namespace {

// The record being defined: the last one of the table, as the editor leaves it.
void define_record(int dimension, const char *letters, int constants)
{
    // Every case starts from an empty key feed and a reset table, so parameters and constants of
    // the previous loop pass cannot leak into the next one.
    feed_keys("");
    reset_equation_table();
    EquationRecord &record = equation_table[FIXED_EQUATIONS];
    std::strcpy(record.name, "test");
    record.kind = 1;
    record.dimension = dimension;
    // Values follow the slot: letters "ah" give a = 1.5 and h = 2.5, and two constants give c1 = 2
    // and c2 = 3.
    for (int k = 0; letters[k]; k++) {
        record.parameters[k].letter = letters[k];
        record.parameters[k].value = k + 1.5;
    }
    record.constant_count = constants;
    for (int k = 0; k < constants; k++)
        record.constants[k] = k + 2.0;
    // The table index has to be set and the record filled before the symbols are built, because
    // the symbols are taken from that record.
    setup.last_equation = FIXED_EQUATIONS;
    build_symbol_table();
}

// The position is the key: sequence(k) and the REFUSED rows use these indices, 0 to 10, so a text
// inserted in the middle would shift every later expectation.
const char *const SEQUENCE_TEXT[] = {
    "Imbalanced parentheses!",
    "Expression didn't terminate properly!",
    "Expression didn't start properly!",
    "Operator followed by operator!",
    "Operand followed by operand!",
    "`(' followed by `)'!",
    "`(' followed by binary operator!",
    "`)' followed by `('!",
    "Operand followed by unary operator!",
    "Operator followed by `)'!",
    "Operand followed by `('!",
};

// A sequence error shows two lines, a fixed heading and then the particular reason. k is not
// checked against the table.
Lines sequence(int k)
{
    return {"Illegal sequence of characters ...", SEQUENCE_TEXT[k]};
}

TEST(Compiler, TranslatesToPostfix)
{
    // A case with a null code is one the compiler must refuse; only its return value is checked
    // here, not its message.
    for (const Compiles &c : COMPILES) {
        define_record(3, "ah", 2);
        char out[POSTFIX_LENGTH + 1];
        const int ok = compile_expression(c.formula, out);
        if (c.code) {
            EXPECT_EQ(ok, 1) << c.formula;
            EXPECT_STREQ(out, c.code) << c.formula;
            EXPECT_EQ(messages(), Lines()) << c.formula;
        } else {
            EXPECT_EQ(ok, 0) << c.formula;
        }
    }
}

TEST(Compiler, EveryKeywordSpellingAndNoOther)
{
    const char *const spellings[] = {"SIN", "sin", "Sin", "COS", "cos", "Cos", "EXP", "exp", "Exp",
                                     "LOG", "log", "Log", "FLR", "flr", "Flr", "ABS", "abs", "Abs"};
    const char codes[] = "$$$&&&@@@!!!???###";
    for (int k = 0; k < 18; k++) {
        define_record(1, "", 0);
        char out[POSTFIX_LENGTH + 1];
        std::string formula = std::string(spellings[k]) + "(x1)";
        ASSERT_EQ(compile_expression(formula.c_str(), out), 1) << formula;
        EXPECT_EQ(std::string(out), std::string("x1") + codes[k]) << formula;
    }
    // Other mixtures of case are operand letters.
    define_record(1, "s", 0);
    char out[POSTFIX_LENGTH + 1];
    EXPECT_EQ(compile_expression("sIn(x1)", out), 0);
    EXPECT_EQ(messages(), sequence(4));  // s, then the operand I
}

// The record for each case has the given dimension and parameter letters and no constants.
struct Refused {
    const char *formula;
    int dimension;
    const char *letters;
    Lines messages;
};

const char *const SIDE_BY_SIDE = "Two expressions side by side -- join them with an operator!";

const Refused REFUSED[] = {
    {"2*x1", 3, "a", {"ILLEGAL SYMBOL  2 -- try again"}},
    {"x1+0.5", 3, "a", {"ILLEGAL SYMBOL  0 -- try again"}},
    {"x1+$", 3, "a", {"ILLEGAL SYMBOL  $ -- try again"}},
    {"~x1", 3, "a", {"ILLEGAL SYMBOL  ~ -- try again"}},
    {"x12", 3, "a", {"ILLEGAL SYMBOL  2 -- try again"}},
    {"x3", 2, "a", {"ILLEGAL VARIABLE x3"}},
    {"X1", 2, "a", {"ILLEGAL VARIABLE X1"}},
    {"c1*x1", 2, "a", {"ILLEGAL VARIABLE c1"}},  // no constants declared
    {"*x1", 3, "a", sequence(2)},
    {")x1", 3, "a", sequence(2)},
    {"x1*", 3, "a", sequence(1)},
    {"   ", 3, "a", sequence(1)},
    {"", 3, "a", sequence(1)},
    {"x1*-x2", 3, "a", sequence(3)},
    {"-sin(x1)", 3, "a", sequence(3)},
    {"x1 x2", 3, "a", sequence(4)},
    {"x1(x2)", 3, "a", sequence(10)},
    {"()", 3, "a", sequence(5)},
    {"(x1)(x2)", 3, "a", sequence(7)},
    {"x1 sin(x2)", 3, "a", sequence(8)},
    {"x1+)", 3, "a", sequence(9)},
    {"(*x1)", 3, "a", sequence(6)},
    {"(x1", 3, "a", sequence(0)},
    {"x1)", 3, "a", sequence(0)},
    {"x1)+(x2", 3, "a", sequence(0)},
    {"sinh(x1)", 3, "a", {"ILLEGAL VARIABLE h"}},
    {"sinh(x1)", 3, "h", sequence(10)},
    // Two expressions side by side would leave the first one unused.
    {"(x1)x2", 3, "a", {SIDE_BY_SIDE}},
    {"sin(x1) cos(x2)", 3, "a", {SIDE_BY_SIDE}},
    {"(x1+x2)x3", 3, "a", {SIDE_BY_SIDE}},
    {"(x1)sin(x2)", 3, "a", {SIDE_BY_SIDE}},
    {"x1*(x2)(x3)", 3, "a", sequence(7)},
    {"-(x1)a", 3, "a", {SIDE_BY_SIDE}},
    {"x1+(x2)x3*x1", 3, "a", {SIDE_BY_SIDE}},
};

TEST(Compiler, RefusesWithItsMessages)
{
    for (const Refused &c : REFUSED) {
        define_record(c.dimension, c.letters, 0);
        char out[POSTFIX_LENGTH + 1];
        EXPECT_EQ(compile_expression(c.formula, out), 0) << c.formula;
        // The whole list is compared, so an extra message after the first would also fail the
        // case.
        EXPECT_EQ(messages(), c.messages) << c.formula;
    }
}

TEST(Compiler, SymbolTableFollowsTheRecord)
{
    // The expected order is state variables up to the dimension, then parameters in slot order,
    // then constants. The letters x and c are chosen because they also begin x1 and c1.
    define_record(2, "xcB", 1);
    const Lines want = {"x1", "x2", "x", "c", "B", "c1"};
    Lines got;
    for (int k = 0; k < symbol_table.count; k++)
        got.push_back(symbol_table.names[k]);
    EXPECT_EQ(got, want);

    // A parameter named like a function's first letter works alone.
    char out[POSTFIX_LENGTH + 1];
    // The character after the letter decides: x before * is the parameter, while c followed by 1
    // is the constant.
    EXPECT_EQ(compile_expression("x*c+B*c1", out), 1);
    EXPECT_STREQ(out, "xc*Bc1*+");
}

// Three one-letter operands that would follow one another in the code and
// spell a keyword are refused; another order of the same sum is accepted.
TEST(Compiler, RefusesOperandsThatSpellAFunction)
{
    struct Case {
        const char *letters;
        const char *formula;
        const char *spelled;
    } cases[] = {
        {"sin", "s+(i+n)", "sin"}, {"exp", "e*(x*p)", "exp"}, {"ABS", "A-(B-S)", "ABS"},
        {"cos", "c^(o^s)", "cos"}, {"cos", "c^o^s", "cos"},
    };
    for (const Case &c : cases) {
        define_record(1, c.letters, 0);
        char out[POSTFIX_LENGTH + 1];
        EXPECT_EQ(compile_expression(c.formula, out), 0) << c.formula;
        EXPECT_EQ(messages(), Lines{std::string("Operands ") + c.spelled +
                                    " would read as a function -- reorder them"})
            << c.formula;
    }
    define_record(1, "sin", 0);
    char out[POSTFIX_LENGTH + 1];
    EXPECT_EQ(compile_expression("(i+n)+s", out), 1);
    EXPECT_STREQ(out, "in+s+");
    EXPECT_EQ(compile_expression("s*i*n", out), 1);
    EXPECT_STREQ(out, "si*n*");
}

// Compiled and then evaluated, a formula gives the value of what was typed.
TEST(Compiler, AcceptedFormulasEvaluateAsTyped)
{
    for (const Evaluates &c : EVALUATES) {
        define_record(3, "ah", 2);
        // evaluate_postfix receives only the code and the state, so the values of a, h, c1 and c2
        // have to come from the current equation; define_record sets only the last one.
        setup.current_equation = FIXED_EQUATIONS;
        setup.dimension = 3;
        char out[POSTFIX_LENGTH + 1];
        ASSERT_EQ(compile_expression(c.formula, out), 1) << c.formula;
        const double x[] = {2.0, 3.0, 2.0};
        EXPECT_DOUBLE_EQ(evaluate_postfix(out, x), c.value) << c.formula;
    }
}

TEST(Compiler, LongestFormulaFitsItsCode)
{
    define_record(1, "a", 0);
    std::string formula = "x1";
    // Each pass adds three characters and stops before passing the limit. With a limit of 10 the
    // lengths would be 2, 5, 8, and 11 would be rejected.
    while (formula.size() + 3 <= POSTFIX_LENGTH)
        formula += "+x1";
    char out[POSTFIX_LENGTH + 1];
    ASSERT_EQ(compile_expression(formula.c_str(), out), 1);
    // Without parentheses or function names, postfix only reorders the characters, so the code is
    // exactly as long as the formula and nearly fills the buffer.
    EXPECT_EQ(std::strlen(out), formula.size());
}

}  // namespace
