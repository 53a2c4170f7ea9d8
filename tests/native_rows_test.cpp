// The native rows and step blocks against the compiled rows: every formula
// and code of the compiler and evaluator tests, and random formulas over
// every operator and function at random states (zeros of both signs,
// negatives, huge and tiny values, infinities, NaN), through both back-ends,
// which must give the same bits and the same messages. Then the choice of
// back-end behind user_rhs and the step blocks, whose orbits must match too.
#include "expr/native_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "equations/records/equation_table.h"
#include "equations/rhs.h"
#include "expr/compiled_rows.h"
#include "expr/compiler.h"
#include "expr/current_rows.h"
#include "numerics/steppers.h"
#include "shell/records/setup_state.h"
#include "tests/support/formula_cases.h"
#include "tests/support/key_feed.h"
#include "tests/support/result_bits.h"
#include "tests/support/user_equation.h"

namespace {

constexpr int USER = FIXED_EQUATIONS;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

using Rows = std::vector<std::string>;

// What one evaluation of the rows gave: the results and the messages shown.
struct Outcome {
    std::vector<uint64_t> results;
    Lines messages;
};

// The rows of the record at USER in both forms, made from the same text.
struct Backends {
    std::unique_ptr<CompiledRows> tree = std::make_unique<CompiledRows>();
    NativeRows native = nullptr;
    int count = 0;
    bool compiled = false;

    Backends(const Rows &rows, int dimension) : count((int)rows.size())
    {
        char text[MAX_DIMENSION][POSTFIX_LENGTH + 1] = {};
        for (int i = 0; i < count; i++)
            std::strncpy(text[i], rows[i].c_str(), POSTFIX_LENGTH);
        compiled = compile_rows(text, count, equation_table[USER], dimension, *tree);
        native = compile_native_rows(text, count, equation_table[USER], dimension);
    }
    ~Backends() { release_native_rows(native); }

    Outcome run(bool on_native, const double *x) const
    {
        const size_t before = messages().size();
        double r[MAX_DIMENSION];
        for (double &v : r)
            v = 12345.0;
        if (on_native)
            native(x, r);
        else
            run_rows(*tree, x, r);
        Outcome o;
        for (int i = 0; i < count; i++)
            o.results.push_back(result_bits(r[i]));
        const Lines all = messages();
        o.messages.assign(all.begin() + before, all.end());
        return o;
    }

    // Both forms at x: the same bits and messages; the compiled rows' outcome.
    Outcome expect_same(const double *x, const std::string &what) const
    {
        const Outcome tree_outcome = run(false, x);
        if (!native) {
            ADD_FAILURE() << "no native rows for " << what;
            return tree_outcome;
        }
        const Outcome native_outcome = run(true, x);
        EXPECT_EQ(native_outcome.results, tree_outcome.results) << what;
        EXPECT_EQ(native_outcome.messages, tree_outcome.messages) << what;
        return tree_outcome;
    }
};

// Values that exercise every rule: both zeros, signs, whole and half
// numbers, huge and subnormal magnitudes, infinities and NaN of both signs.
double random_value(std::mt19937 &rng)
{
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    switch (rng() % 14) {
    case 0: return 0.0;
    case 1: return -0.0;
    case 2: return NaN;
    case 3: return -NaN;
    case 4: return INF;
    case 5: return -INF;
    case 6: return unit(rng) * 1e300;
    case 7: return unit(rng) * 1e-310;
    case 8: return double(int(rng() % 7) - 3);
    case 9: return (int(rng() % 9) - 4) + 0.5;
    case 10: return unit(rng) * 1e8;
    default: return unit(rng) * 10.0;
    }
}

std::string pick(std::mt19937 &rng, const std::vector<std::string> &from)
{
    return from[rng() % from.size()];
}

// Random formulas of the typed language over x1..xn, parameters a, b, k and
// constants c1, c2: every operator, negation, every function in every
// spelling, parentheses and blanks.
struct FormulaMaker {
    std::mt19937 &rng;
    int dimension;

    std::string operand()
    {
        std::vector<std::string> names = {"a", "b", "k", "c1", "c2"};
        for (int i = 1; i <= dimension; i++)
            names.push_back("x" + std::to_string(i));
        return pick(rng, names);
    }

    std::string make(int depth)
    {
        if (depth == 0 || rng() % 5 == 0)
            return operand();
        static const std::vector<std::string> binary = {"+", "-", "*", "/", "^", " - ", "*"};
        static const std::vector<std::string> functions = {
            "sin", "SIN", "Sin", "cos", "COS", "Cos", "exp", "EXP", "Exp",
            "log", "LOG", "Log", "flr", "FLR", "Flr", "abs", "ABS", "Abs"};
        switch (rng() % 4) {
        case 0: return "(-(" + make(depth - 1) + "))";
        case 1: return pick(rng, functions) + "(" + make(depth - 1) + ")";
        default: return "(" + make(depth - 1) + pick(rng, binary) + make(depth - 1) + ")";
        }
    }

    // A formula that compiles, with its PostfixCode.
    std::string code()
    {
        for (;;) {
            const std::string formula = make(1 + rng() % 4);
            char out[POSTFIX_LENGTH + 1];
            if (formula.size() <= POSTFIX_LENGTH && compile_expression(formula.c_str(), out))
                return out;
        }
    }
};

const Equation TYPED_3D = {3, "ah", {1.5, 2.5}, {2.0, 3.0}};

// The states every table case is also tried at.
std::vector<std::vector<double>> fixed_states(int n)
{
    const double values[] = {0.0, -0.0, 1.0, -1.0, 2.5, -3.0, 1e300, -1e-310, INF, NaN};
    std::vector<std::vector<double>> states;
    for (double v : values)
        states.push_back(std::vector<double>(n, v));
    std::vector<double> mixed(n);
    for (int i = 0; i < n; i++)
        mixed[i] = 0.7 * i - 1.3;
    states.push_back(mixed);
    return states;
}

TEST(NativeRows, CompilerFormulasGiveTheSameBitsAndMessages)
{
    if (!native_rows_available())
        GTEST_SKIP() << "this build makes no machine code";
    for (const Compiles &c : COMPILES) {
        if (!c.code)
            continue;
        make_user_current(TYPED_3D);
        char out[POSTFIX_LENGTH + 1];
        ASSERT_EQ(compile_expression(c.formula, out), 1) << c.formula;
        const Backends b({out, "x1", out}, 3);
        ASSERT_TRUE(b.compiled) << c.formula;
        for (const std::vector<double> &x : fixed_states(3))
            b.expect_same(x.data(), c.formula);
    }
    for (const Evaluates &c : EVALUATES) {
        make_user_current(TYPED_3D);
        char out[POSTFIX_LENGTH + 1];
        ASSERT_EQ(compile_expression(c.formula, out), 1) << c.formula;
        const Backends b({out}, 3);
        const double x[] = {2.0, 3.0, 2.0};
        ASSERT_NE(b.native, nullptr) << c.formula;
        double r[1];
        b.native(x, r);
        EXPECT_DOUBLE_EQ(r[0], c.value) << c.formula;
        for (const std::vector<double> &s : fixed_states(3))
            b.expect_same(s.data(), c.formula);
    }
}

TEST(NativeRows, EvaluatorCodesGiveTheSameBitsAndMessages)
{
    if (!native_rows_available())
        GTEST_SKIP() << "this build makes no machine code";
    for (const Case &c : CASES) {
        make_user_current({2, "axc", {7.0, 5.0, 6.0}, c.constants});
        const Backends b({c.code, "x1"}, 2);
        ASSERT_TRUE(b.compiled) << c.code;
        const double x[] = {c.x1, c.x2};
        const Outcome o = b.expect_same(x, c.code);
        double r[2];
        b.native(x, r);
        EXPECT_DOUBLE_EQ(r[0], c.value) << c.code;
        EXPECT_EQ(o.messages, c.messages) << c.code;
        for (const std::vector<double> &s : fixed_states(2))
            b.expect_same(s.data(), c.code);
    }
    for (int n = 1; n <= 9; n++) {
        make_user_current({n, "ab", {1.25, -0.75}, {0.5, 2.0}});
        for (const char *code : LONG_CODES) {
            const Backends b({code}, n);
            EXPECT_EQ(b.native != nullptr, b.compiled) << code << " n=" << n;
            if (b.compiled)
                for (const std::vector<double> &s : fixed_states(n))
                    b.expect_same(s.data(), code);
        }
    }
}

// The longest codes: a chain of 40 operands, and right-nested operators
// and functions that keep many values waiting across the calls.
TEST(NativeRows, LongestAndDeepestFormulasGiveTheSameBitsAndMessages)
{
    if (!native_rows_available())
        GTEST_SKIP() << "this build makes no machine code";
    make_user_current(TYPED_3D);
    std::string chain = "x1";
    while (chain.size() + 3 <= POSTFIX_LENGTH)
        chain += "-x2";
    const char *const parts[] = {"x1-",  "x2/", "sin(", "a^", "log(", "x3*",
                                 "exp(", "c1+", "flr(", "h-", "abs(", "cos("};
    std::string deep, closing;
    for (int k = 0; deep.size() + closing.size() + 12 <= POSTFIX_LENGTH; k++) {
        const std::string part = parts[k % 12];
        deep += part.back() == '(' ? part : part + "(";
        closing += ")";
    }
    deep += "x2" + closing;
    for (const std::string &formula : {chain, deep}) {
        char out[POSTFIX_LENGTH + 1];
        ASSERT_EQ(compile_expression(formula.c_str(), out), 1) << formula;
        const Backends b({out, out, out}, 3);
        for (const std::vector<double> &x : fixed_states(3))
            b.expect_same(x.data(), formula);
    }
}

// Codes no compiler output can hold make no machine code: the compiled
// rows, which refuse them too, show what is wrong.
TEST(NativeRows, DamagedCodesMakeNone)
{
    if (!native_rows_available())
        GTEST_SKIP() << "this build makes no machine code";
    make_user_current({2, "axc", {7.0, 5.0, 6.0}, {}});
    for (const char *code : {"x1+", "x1%", "", "~", "x1(x2+", "q", "x1x2+)", "$", "z1"}) {
        const Backends b({code, "x1"}, 2);
        EXPECT_FALSE(b.compiled) << code;
        EXPECT_EQ(b.native, nullptr) << code;
    }
}

TEST(NativeRows, RandomFormulasAtRandomStatesGiveTheSameBitsAndMessages)
{
    if (!native_rows_available())
        GTEST_SKIP() << "this build makes no machine code";
    std::mt19937 rng(17);
    for (int round = 0; round < 300; round++) {
        const int n = 1 + round % 9;
        make_user_current({n, "abk", {1.0, 1.0, 1.0}, {1.0, 1.0}});
        FormulaMaker maker{rng, n};
        Rows rows;
        for (int i = 0; i < n; i++)
            rows.push_back(maker.code());
        const Backends b(rows, n);
        ASSERT_TRUE(b.compiled) << rows[0];
        // The record's values are read at every call: change them freely.
        EquationRecord &record = equation_table[USER];
        for (int trial = 0; trial < 6; trial++) {
            for (int k = 0; k < 3; k++)
                record.parameters[k].value = random_value(rng);
            for (int k = 0; k < 2; k++)
                record.constants[k] = random_value(rng);
            double x[MAX_DIMENSION];
            for (int i = 0; i < n; i++)
                x[i] = random_value(rng);
            b.expect_same(x, rows[trial % n]);
        }
    }
}

// -------------------------------------------------------------------------
// Behind user_rhs and the step blocks.

class NativeRoad : public ::testing::Test {
protected:
    void TearDown() override { use_native_rows(1); }

    // The current equation's rows, as loaded: the formulas compiled.
    void load(const Equation &e, const std::vector<std::string> &formulas)
    {
        make_user_current(e);
        for (size_t i = 0; i < formulas.size(); i++)
            ASSERT_EQ(compile_expression(formulas[i].c_str(), current_postfix[i]), 1)
                << formulas[i];
        note_postfix_rows(1);
    }
};

// What a block of steps gave: the state, the steps taken, the flag, the messages.
struct BlockOutcome {
    std::vector<uint64_t> state;
    int done;
    int flag;
    Lines messages;
    bool operator==(const BlockOutcome &o) const
    {
        return state == o.state && done == o.done && flag == o.flag && messages == o.messages;
    }
};

std::ostream &operator<<(std::ostream &out, const BlockOutcome &o)
{
    out << "done " << o.done << " flag " << o.flag << " messages " << o.messages.size() << " state";
    for (uint64_t b : o.state) {
        double v;
        std::memcpy(&v, &b, sizeof v);
        out << ' ' << v;
    }
    return out;
}

BlockOutcome run_block(bool native, int algorithm, const double *start, int steps)
{
    use_native_rows(native);
    EXPECT_EQ(native_rows_in_use(), native ? native_rows_available() : 0);
    setup.algorithm = algorithm;
    orbit_run.current_ic = 0;
    orbit_run.ic_out_of_bounds[0] = 0;
    const size_t before = messages().size();
    double x[MAX_DIMENSION] = {}, next[MAX_DIMENSION] = {};
    for (int i = 0; i < setup.dimension; i++)
        x[i] = start[i];
    BlockOutcome o;
    o.done = step_block_method(algorithm)(x, next, steps, setup.step_size);
    o.flag = orbit_run.ic_out_of_bounds[0];
    EXPECT_EQ(o.flag, 0) << "the set's record is the caller's";
    o.flag = o.done < steps;
    for (int i = 0; i < setup.dimension; i++)
        o.state.push_back(result_bits(x[i]));
    const Lines all = messages();
    o.messages.assign(all.begin() + before, all.end());
    return o;
}

TEST_F(NativeRoad, EitherBackEndCanBeForced)
{
    load({2, "a", {3.0}, {}}, {"a*x1", "x2"});
    double x[] = {2.0, 5.0}, r[2];
    use_native_rows(0);
    EXPECT_EQ(native_rows_in_use(), 0);
    user_rhs(x, r);
    EXPECT_EQ(r[0], 6.0);
    use_native_rows(1);
    EXPECT_EQ(native_rows_in_use(), native_rows_available());
    user_rhs(x, r);
    EXPECT_EQ(r[0], 6.0);
    // Rows that cannot be used make no machine code, and say so once.
    std::strcpy(current_postfix[1], "x2+");
    note_postfix_rows(1);
    EXPECT_EQ(native_rows_in_use(), 0);
    user_rhs(x, r);
    user_rhs(x, r);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(messages(), (Lines{"ERROR detected!!!", "ERROR - check postfix file!!!"}));
}

// Lorenz, Lorenz-96 and random formulas, every method, forwards and back:
// a block of steps on either road ends in the same bits, after the same
// number of steps, with the same flag and messages.
TEST_F(NativeRoad, BlocksOfStepsMatchOnBothRoads)
{
    std::vector<std::pair<Equation, std::vector<std::string>>> systems = {
        {{3, "srb", {10.0, 28.0, 8.0 / 3.0}, {}}, {"s*(x2-x1)", "r*x1-x3*x1-x2", "x2*x1-b*x3"}},
        {{2, "a", {0.5}, {}}, {"x2/x1", "log(x1)-a"}},  // faults with their messages
    };
    std::vector<std::string> lorenz96;
    for (int i = 1; i <= 9; i++)
        lorenz96.push_back("(x" + std::to_string(i % 9 + 1) + "-x" +
                           std::to_string((i + 6) % 9 + 1) + ")*x" +
                           std::to_string((i + 7) % 9 + 1) + "-x" + std::to_string(i) + "+f");
    systems.push_back({{9, "f", {8.0}, {}}, lorenz96});
    std::mt19937 rng(1717);
    for (int k = 0; k < 24; k++) {
        const int n = 1 + k % 4;
        make_user_current({n, "abk", {0.5, -1.5, 2.0}, {0.25, 3.0}});
        FormulaMaker maker{rng, n};
        std::vector<std::string> formulas;
        for (int i = 0; i < n; i++) {
            // As typed: the code read back through the compiler is the same.
            formulas.push_back(maker.make(1 + rng() % 3));
            char out[POSTFIX_LENGTH + 1];
            if (formulas.back().size() > POSTFIX_LENGTH ||
                !compile_expression(formulas.back().c_str(), out))
                formulas.back() = "x1";
        }
        systems.push_back({{n, "abk", {0.5, -1.5, 2.0}, {0.25, 3.0}}, formulas});
    }
    for (const auto &[equation, formulas] : systems) {
        for (int algorithm = 0; algorithm < 4; algorithm++)
            for (double h : {0.01, -0.005}) {
                load(equation, formulas);
                setup.step_size = is_map_algorithm(algorithm) ? 1.0 : h;
                double start[MAX_DIMENSION];
                for (int i = 0; i < equation.dimension; i++)
                    start[i] = 0.3 + 0.2 * i;
                const BlockOutcome tree = run_block(false, algorithm, start, 400);
                const BlockOutcome native = run_block(true, algorithm, start, 400);
                EXPECT_EQ(native, tree) << formulas[0] << " algorithm " << algorithm << " h " << h;
            }
    }
}

}  // namespace
