// The machine-code step blocks of typed equations against each method
// written out plainly on the postfix evaluator, a step at a time with the
// blow-up test of every stage value. A table of systems of dimension 1..9
// (functions of the maths library, powers, divisions, constants and
// parameters), every method, blocks of several lengths, and systems that
// leave the bounds at each stage of a step, give NaN stage values, sit on
// the bound or fault in mid-block: the same bits, the same steps taken and
// the same messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "equations/records/equation_table.h"
#include "equations/rhs.h"
#include "expr/compiler.h"
#include "expr/current_rows.h"
#include "expr/evaluator.h"
#include "expr/native_rows.h"
#include "numerics/native_blocks.h"
#include "shell/records/setup_state.h"
#include "tests/support/key_feed.h"
#include "tests/support/result_bits.h"
#include "tests/support/user_equation.h"

namespace {

using Formulas = std::vector<std::string>;
using Lines = std::vector<std::string>;

struct System {
    Equation equation;
    Formulas formulas;
    std::vector<double> start;  // one value for every coordinate when shorter
};

// What a run of steps gave: the state, the steps taken, the messages.
struct Outcome {
    std::vector<uint64_t> state;
    int done = 0;
    Lines messages;
    bool operator==(const Outcome &o) const
    {
        return state == o.state && done == o.done && messages == o.messages;
    }
};

std::ostream &operator<<(std::ostream &out, const Outcome &o)
{
    out << "done " << o.done << ", " << o.messages.size() << " messages, state";
    for (uint64_t b : o.state) {
        double v;
        std::memcpy(&v, &b, sizeof v);
        out << ' ' << v;
    }
    return out;
}

// The reference: the rows by the postfix evaluator, the methods as a
// textbook writes them.
struct Reference {
    int n;
    double h;

    bool f(const double *x, double *k) const
    {
        bool beyond = false;
        for (int i = 0; i < n; i++) {
            k[i] = evaluate_postfix(current_postfix[i], x);
            beyond |= !(std::fabs(k[i]) <= BLOWUP_LIMIT);
        }
        return beyond;
    }

    // One step of algorithm from x into out; true when it left the bounds.
    bool step(int algorithm, const double *x, double *out) const
    {
        double k1[MAX_DIMENSION] = {}, k2[MAX_DIMENSION] = {}, k3[MAX_DIMENSION] = {};
        double k4[MAX_DIMENSION] = {}, y[MAX_DIMENSION] = {};
        bool beyond = f(x, k1);
        if (algorithm == ALGORITHM_DIFFERENCE) {
            for (int i = 0; i < n; i++)
                out[i] = k1[i];
        } else if (algorithm == ALGORITHM_EULER) {
            for (int i = 0; i < n; i++)
                out[i] = x[i] + h * k1[i];
        } else if (algorithm == ALGORITHM_IMPROVED_EULER) {
            for (int i = 0; i < n; i++)
                y[i] = x[i] + h * k1[i];
            beyond |= f(y, k2);
            for (int i = 0; i < n; i++)
                out[i] = x[i] + 0.5 * h * (k1[i] + k2[i]);
        } else {
            for (int i = 0; i < n; i++)
                y[i] = x[i] + 0.5 * h * k1[i];
            beyond |= f(y, k2);
            for (int i = 0; i < n; i++)
                y[i] = x[i] + 0.5 * h * k2[i];
            beyond |= f(y, k3);
            for (int i = 0; i < n; i++)
                y[i] = x[i] + h * k3[i];
            beyond |= f(y, k4);
            for (int i = 0; i < n; i++)
                out[i] = x[i] + h / 6 * (k1[i] + 2 * (k2[i] + k3[i]) + k4[i]);
        }
        return beyond;
    }
};

Outcome finish(const double *x, int n, int done, size_t messages_before)
{
    Outcome o;
    o.done = done;
    for (int i = 0; i < n; i++)
        o.state.push_back(result_bits(x[i]));
    const Lines all = messages();
    o.messages.assign(all.begin() + messages_before, all.end());
    return o;
}

Outcome reference_run(int algorithm, const double *start, double h, int steps)
{
    const Reference method{setup.dimension, h};
    const size_t before = messages().size();
    double x[MAX_DIMENSION] = {}, next[MAX_DIMENSION] = {};
    std::memcpy(x, start, sizeof x);
    int done = 0;
    for (; done < steps && !method.step(algorithm, x, next); done++)
        std::memcpy(x, next, sizeof x);
    return finish(x, setup.dimension, done, before);
}

// steps in blocks of `block` steps, each from where the last one ended,
// until one ends early.
Outcome block_run(int algorithm, const double *start, double h, int steps, int block)
{
    const StepBlock run = native_step_block(algorithm);
    EXPECT_NE(run, nullptr);
    const size_t before = messages().size();
    double x[MAX_DIMENSION] = {}, next[MAX_DIMENSION] = {};
    std::memcpy(x, start, sizeof x);
    int done = 0;
    while (run && done < steps) {
        const int n = std::min(block, steps - done);
        const int taken = run(x, next, n, h);
        done += taken;
        if (taken < n)
            break;
    }
    return finish(x, setup.dimension, done, before);
}

void load(const System &s)
{
    make_user_current(s.equation);
    for (size_t i = 0; i < s.formulas.size(); i++)
        ASSERT_EQ(compile_expression(s.formulas[i].c_str(), current_postfix[i]), 1)
            << s.formulas[i];
    note_postfix_rows(1);
    ASSERT_EQ(native_rows_in_use(), 1);
}

// Every method and block length on s: the block's outcome is the reference's.
void expect_blocks_match(const System &s, int steps, const std::string &what)
{
    load(s);
    if (::testing::Test::HasFatalFailure())
        return;
    double start[MAX_DIMENSION] = {};
    for (int i = 0; i < s.equation.dimension; i++)
        start[i] = s.start.size() > size_t(i) ? s.start[i] : s.start.back() + 0.1 * i;
    for (int algorithm = 0; algorithm < ALGORITHM_COUNT; algorithm++) {
        const double h = is_map_algorithm(algorithm) ? 1.0 : 0.01;
        const Outcome reference = reference_run(algorithm, start, h, steps);
        double x[MAX_DIMENSION], next[MAX_DIMENSION] = {};
        std::memcpy(x, start, sizeof x);
        EXPECT_EQ(native_step_block(algorithm)(x, next, 0, h), 0) << what;
        EXPECT_EQ(std::memcmp(x, start, sizeof x), 0) << what << " a block of no steps";
        for (int block : {1, 7, 250}) {
            const Outcome native = block_run(algorithm, start, h, steps, block);
            EXPECT_EQ(native, reference)
                << what << " " << s.formulas[0] << " algorithm " << algorithm << " block " << block;
        }
    }
}

Equation with_parameters(int n)
{
    return {n, "abk", {0.5, -1.5, 2.0}, {0.25, 3.0}};
}

// x_i' = (x_{i+1} - x_{i-2}) x_{i-1} - x_i + b^k, the indices taken round.
Formulas ring(int n)
{
    Formulas f;
    for (int i = 1; i <= n; i++) {
        const auto x = [n](int j) { return "x" + std::to_string((j + 2 * n - 1) % n + 1); };
        f.push_back("(" + x(i + 1) + "-" + x(i - 2) + ")*" + x(i - 1) + "-" + x(i) + "+b^k");
    }
    return f;
}

TEST(NativeBlocks, SystemsOfEveryDimensionMatchTheEvaluator)
{
    if (!native_rows_available())
        GTEST_SKIP() << "this build makes no machine code";
    const System systems[] = {
        {with_parameters(1), {"c2*x1*(k*k*c1-x1)"}, {0.3}},
        {with_parameters(1), {"sin(x1)^k-k/(c2+x1^k)"}, {0.7}},
        {with_parameters(2), {"x2", "b*sin(x1)-a*x2+cos(c2*x2)/c2"}, {1.0, 0.0}},
        {with_parameters(3),
         {"k*c2*(x2-x1)", "x1*(c2*c2*c2-x3)-x2", "x1*x2-k*x3"},
         {1.0, 1.0, 20.0}},
        {with_parameters(3),
         {"x2^c2-x1/k", "exp(-x1*x1)-log(abs(x3)+c1)", "flr(x2)+abs(x1)-x3"},
         {0.4}},
        {with_parameters(4), {"x2", "-x1*k", "x4", "-x3^k/(c2+x3^k)"}, {0.1, 1.0, -0.5}},
        {with_parameters(5), ring(5), {1.0, 1.01}},
        {with_parameters(6), ring(6), {1.0, 1.01}},
        {with_parameters(7), ring(7), {1.0, 1.01}},
        {with_parameters(8), ring(8), {1.0, 1.01}},
        {with_parameters(9), ring(9), {1.0, 1.01}},
        {with_parameters(9),
         {"x2", "-(sin(x1))", "x4*a", "-x3", "exp(-x5)", "x7^k/(c2+x8^k)", "log(c2+x1*x1)",
          "cos(x9)", "x1*x2-x3*x4+x5*x6-x7*x8"},
         {0.2, 0.9}},
    };
    for (const System &s : systems)
        expect_blocks_match(s, 600, "dimension " + std::to_string(s.equation.dimension));
}

// Random systems of dimension 5..9 whose rows call the maths library, so
// that many values wait in registers or on the stack across the calls.
TEST(NativeBlocks, RandomSystemsOfHighDimensionMatchTheEvaluator)
{
    if (!native_rows_available())
        GTEST_SKIP() << "this build makes no machine code";
    const char *const shapes[] = {"sin(#)*#-k", "exp(-#*#)+c1/(c2+#*#)", "log(abs(#)+c2)-#^k",
                                  "(#-#)*#+a",  "flr(#)-abs(#)*b",       "cos(#+#)/c2-#*a"};
    std::mt19937 rng(28);
    for (int round = 0; round < 20; round++) {
        const int n = 5 + round % 5;
        System s{with_parameters(n), {}, {0.3, -0.2}};
        for (int i = 0; i < n; i++) {
            std::string f = shapes[rng() % 6];
            for (size_t at; (at = f.find('#')) != std::string::npos;)
                f.replace(at, 1, "x" + std::to_string(1 + rng() % n));
            s.formulas.push_back(f);
        }
        expect_blocks_match(s, 300, "round " + std::to_string(round));
    }
}

// x1 grows (x1' = x1 + d, and x1 + d for maps), and the last coordinate's
// stage value, exp(e (x1 - c1)), passes the bound once a stage point of x1
// passes c1 by 0.016: over a sweep of c1 the block ends at every stage of a step, at many
// places in the block.
TEST(NativeBlocks, LeavingTheBoundsAtEachStageEndsTheBlockThere)
{
    if (!native_rows_available())
        GTEST_SKIP() << "this build makes no machine code";
    for (int n : {2, 9}) {
        for (int sweep = 0; sweep < 40; sweep++) {
            System s{{n, "de", {0.2, 1000.0}, {1.5 + 0.377 * sweep}}, {}, {1.0}};
            s.formulas.push_back("x1+d");
            for (int i = 2; i < n; i++)
                s.formulas.push_back("x" + std::to_string(i - 1) + "-x" + std::to_string(i));
            s.formulas.push_back("exp(e*(x1-c1))");
            expect_blocks_match(s, 300, "sweep " + std::to_string(sweep));
        }
    }
}

// A NaN stage value that no later value shows: x2's row is 0 * inf just
// while 5 <= x1 < 6, and reads no coordinate that keeps the NaN. For a flow
// the NaN stays in x2; for a map the next value of x2 is finite again.
// Then values exactly on the bound, which stay within it, and the next
// double beyond it, which ends the block at once; and faults said in the
// middle of a block, also after the step that leaves the bounds in it.
TEST(NativeBlocks, NaNTheBoundItselfAndFaultsMatchTheEvaluator)
{
    if (!native_rows_available())
        GTEST_SKIP() << "this build makes no machine code";
    const double above = std::nextafter(BLOWUP_LIMIT, 2 * BLOWUP_LIMIT);
    // 0 * exp(1000 (flr(x1) - 4) (6 - flr(x1))), NaN just while 5 <= x1 < 6.
    const std::string nan_between = "c2*exp(c3*(flr(x1)-c4)*(c5-flr(x1)))";
    const std::vector<double> values = {0.01, 0.0, 1000.0, 4.0, 6.0};
    const System systems[] = {
        {{2, "a", {1.0}, values}, {"a", nan_between}, {4.5, 0.0}},
        {{2, "a", {1.0}, values}, {"x1+c1", nan_between}, {4.5, 0.0}},
        {{3, "a", {1.0}, {BLOWUP_LIMIT}}, {"c1", "-c1", "x3+a"}, {0.0}},
        {{2, "a", {1.0}, {above}}, {"x2", "c1"}, {0.0}},
        {{2, "a", {1.0}, {-above}}, {"x2", "c1*a"}, {0.0}},
        {{2, "a", {1.0}, values}, {"a", "a/flr(x1-c5+a)+log(x1-c4-a)"}, {4.5, 0.0}},
        {{2, "a", {0.5}, {}}, {"x2/x1", "log(x1)-a"}, {0.3, 0.5}},
        // A coordinate that no row reads starts infinite or NaN.
        {{3, "a", {0.5}, {}}, {"a", "x1*a", "x2"}, {0.5, 0.0, HUGE_VAL}},
        {{3, "a", {0.5}, {}}, {"a", "x1*a", "x2"}, {0.5, 0.0, std::nan("")}},
        // Faults until the bounds are left, a flow at x1 = 7.016, a map at 7.
        {{3, "a", {1.0}, values},
         {"x1+c1", "x2/flr(x1-c5+a)-log(c5-x1)", "exp(c3*(x1-c5-a))+x3"},
         {4.5, 0.0}},
        {{3, "a", {1.0}, values}, {"a+x1*c2", "log(c5-x1)", "exp(c3*(x1-c5-a))"}, {4.5, 0.0}},
    };
    for (const System &s : systems)
        expect_blocks_match(s, 400, s.formulas[1]);
}

}  // namespace
