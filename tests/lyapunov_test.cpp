// Lyapunov exponents against independent values: ln 2 for the logistic map
// at r = 4, the eigenvalues' real parts of linear systems, the Lorenz
// attractor's spectrum and its divergence; the orbit against the steppers'
// bits; exact Jacobians of typed rows against central differences.
#include "numerics/lyapunov.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "equations/builtins.h"
#include "equations/rhs_dual.h"
#include "expr/current_rows.h"
#include "numerics/steppers.h"
#include "shell/lyapunov_command.h"
#include "shell/records/setup_state.h"
#include "tests/support/builtin_records.h"

namespace {

constexpr int LINEAR = 0, LORENZ = 16, LOGISTIC = 39, HENON = 51;

class Lyapunov : public ::testing::Test {
protected:
    void SetUp() override { reset_builtin_records(); }

    void make_current(int k, std::initializer_list<double> p, int algorithm, double h)
    {
        make_builtin_current(k, p);
        setup.algorithm = algorithm;
        setup.step_size = h;
    }

    LyapunovResult run(std::initializer_list<double> start, long transient, long steps)
    {
        double x[MAX_DIMENSION] = {};
        int i = 0;
        for (double v : start)
            x[i++] = v;
        LyapunovResult out;
        EXPECT_EQ(lyapunov_spectrum(x, transient, steps, nullptr, out), LYAPUNOV_DONE);
        return out;
    }
};

TEST_F(Lyapunov, LogisticMapAtFourGivesLnTwo)
{
    make_current(LOGISTIC, {4.0}, 0, 1.0);
    const LyapunovResult r = run({0.3}, 1000, 200000);
    EXPECT_NEAR(r.exponents[0], std::log(2.0), 5e-3);
    EXPECT_EQ(r.dimension, 1);
    EXPECT_EQ(r.steps, 200000);
    EXPECT_DOUBLE_EQ(r.kaplan_yorke, 1.0);
}

// Linear flows: the exponents are the real parts of the eigenvalues, once
// each (a complex pair twice), in decreasing order, for every method.
TEST_F(Lyapunov, LinearFlowGivesTheRealPartsOfItsEigenvalues)
{
    struct Case {
        double a, b, c, d;
        double first, second;
    };
    const Case cases[] = {
        {-1.0, 2.0, 0.0, -3.0, -1.0, -3.0},   // real, upper triangular
        {-0.5, 1.0, -1.0, -0.5, -0.5, -0.5},  // a decaying rotation
        {0.0, 1.0, 1.0, 0.0, 1.0, -1.0},      // a saddle
        {0.2, -3.0, 3.0, 0.2, 0.2, 0.2},      // a growing rotation
    };
    for (int algorithm = 1; algorithm <= 3; algorithm++)
        for (const Case &c : cases) {
            make_current(LINEAR, {c.a, c.b, c.c, c.d}, algorithm, 0.001);
            // On the saddle's stable direction, so that it stays within the bounds.
            const LyapunovResult r = run({1.0, -1.0}, 5000, 20000);
            const double tol = algorithm == 1 ? 0.02 : 2e-3;
            EXPECT_NEAR(r.exponents[0], c.first, tol) << algorithm << " " << c.a;
            EXPECT_NEAR(r.exponents[1], c.second, tol) << algorithm << " " << c.a;
            EXPECT_NEAR(r.sum, c.a + c.d, tol) << algorithm << " " << c.a;
        }
}

// The long run is what the figures of the attractor need; the sum is the
// divergence -(s + 1 + b) to the accuracy of the method at that step.
TEST_F(Lyapunov, LorenzAttractorSpectrum)
{
    make_current(LORENZ, {10.0, 28.0, 8.0 / 3.0}, 3, 0.01);
    const LyapunovResult r = run({1.0, 1.0, 1.0}, 2000, 200000);
    EXPECT_NEAR(r.exponents[0], 0.906, 0.04);
    EXPECT_NEAR(r.exponents[1], 0.0, 0.01);
    EXPECT_NEAR(r.exponents[2], -14.57, 0.05);
    EXPECT_NEAR(r.sum, -(10.0 + 1.0 + 8.0 / 3.0), 2e-4);
    EXPECT_NEAR(r.kaplan_yorke, 2.062, 0.005);
}

TEST_F(Lyapunov, HenonMapSpectrum)
{
    make_current(HENON, {1.4, 0.3}, 0, 1.0);
    const LyapunovResult r = run({0.1, 0.1}, 1000, 200000);
    EXPECT_NEAR(r.exponents[0], 0.419, 0.01);
    // The Jacobian's determinant is -b at every point.
    EXPECT_NEAR(r.sum, std::log(0.3), 1e-9);
}

// The orbit the exponents follow is the orbit a Go computes, bit for bit,
// for built-ins (compiled per index, and at another dimension) and for the
// same system typed as rows.
TEST_F(Lyapunov, OrbitIsTheSteppersOrbitBitForBit)
{
    struct Case {
        int algorithm;
        bool typed;
        int dimension;  // 0: the catalogue's
    };
    const Case cases[] = {{1, false, 0}, {2, false, 0}, {3, false, 0},
                          {3, true, 0},  {1, true, 0},  {3, false, 4}};
    for (const Case &c : cases) {
        reset_builtin_records();
        make_current(LORENZ, {10.0, 28.0, 8.0 / 3.0}, c.algorithm, 0.01);
        if (c.typed) {
            add_lorenz_as_user_rows();
            setup.current_equation = FIXED_EQUATIONS;
            note_postfix_rows(1);
        }
        if (c.dimension)
            setup.dimension = c.dimension;
        double start[MAX_DIMENSION] = {1.0, 2.0, 3.0};
        double x[MAX_DIMENSION] = {1.0, 2.0, 3.0}, next[MAX_DIMENSION] = {};
        step_blocks_generic_only = c.typed;
        ASSERT_EQ(step_block_method(c.algorithm)(x, next, 3000, setup.step_size), 3000);
        step_blocks_generic_only = false;
        LyapunovResult r;
        ASSERT_EQ(lyapunov_spectrum(start, 1000, 2000, nullptr, r), LYAPUNOV_DONE);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(r.state[i], x[i]) << c.algorithm << c.typed << c.dimension << " x" << i;
    }
}

// Typed rows through every operator: the dual Jacobian against central
// differences of the rows' own values.
TEST_F(Lyapunov, TypedRowsJacobianMatchesDifferences)
{
    const char *rows[][2] = {
        {"x1x2*$", "x1x2/&"},          // sin(x1 x2), cos(x1 / x2)
        {"x1@x2!+", "x1~x2^"},         // exp(x1) + log(x2), (-x1)^x2
        {"x1x2^", "x1x2-#x2?+"},       // x1^x2, |x1 - x2| + floor(x2)
        {"x1x1*x2*x2-", "x2x1~*x1+"},  // x1^2 x2 - x2, -x1 x2 + x1
    };
    const double points[][2] = {{0.7, 1.3}, {1.9, 0.4}};
    for (const auto &pair : rows)
        for (const auto &p : points) {
            reset_builtin_records();
            make_builtin_current(LINEAR, {1, 0, 0, 1});
            make_user_rows_current(LINEAR, "user", {pair[0], pair[1]});
            Dual<2> x[MAX_DIMENSION], r[MAX_DIMENSION];
            x[0] = Dual<2>(p[0]);
            x[0].d[0] = 1.0;
            x[1] = Dual<2>(p[1]);
            x[1].d[1] = 1.0;
            rhs_dual(x, r);
            for (int j = 0; j < 2; j++) {
                const double h = 1e-6;
                double up[2] = {p[0], p[1]}, down[2] = {p[0], p[1]}, fu[9], fd[9];
                up[j] += h;
                down[j] -= h;
                evaluate_current_rows(up, fu);
                evaluate_current_rows(down, fd);
                double value[9];
                evaluate_current_rows(p, value);
                for (int i = 0; i < 2; i++) {
                    EXPECT_EQ(r[i].v, value[i]) << pair[i];
                    EXPECT_NEAR(r[i].d[j], (fu[i] - fd[i]) / (2 * h), 1e-6) << pair[i] << " d" << j;
                }
            }
        }
}

// Every built-in's formula on dual numbers: the values bit for bit, the
// Jacobian against central differences of the formula itself.
TEST_F(Lyapunov, EveryBuiltinJacobianMatchesDifferences)
{
    for (int k = 0; k < FIXED_EQUATIONS; k++) {
        reset_builtin_records();
        make_builtin_current(k, {0.55, 0.65, 0.75, 0.85, 0.95, 1.05, 1.15, 1.25, 1.35});
        const int n = setup.dimension;
        double p[MAX_DIMENSION], value[MAX_DIMENSION] = {};
        Dual<MAX_DIMENSION> x[MAX_DIMENSION], r[MAX_DIMENSION];
        for (int i = 0; i < n; i++) {
            p[i] = 0.31 + 0.173 * i;
            x[i] = Dual<MAX_DIMENSION>(p[i]);
            x[i].d[i] = 1.0;
        }
        double copy[MAX_DIMENSION];
        std::memcpy(copy, p, sizeof copy);
        rhs_function(k)(copy, value);
        rhs_dual(x, r);
        for (int j = 0; j < n; j++) {
            const double h = 1e-6;
            double up[MAX_DIMENSION], down[MAX_DIMENSION], fu[MAX_DIMENSION], fd[MAX_DIMENSION];
            std::memcpy(up, p, sizeof up);
            std::memcpy(down, p, sizeof down);
            up[j] += h;
            down[j] -= h;
            rhs_function(k)(up, fu);
            rhs_function(k)(down, fd);
            for (int i = 0; i < n; i++) {
                EXPECT_EQ(r[i].v, value[i]) << "built-in " << k << " row " << i;
                const double difference = (fu[i] - fd[i]) / (2 * h);
                EXPECT_NEAR(r[i].d[j], difference, 1e-5 * (1 + std::fabs(difference)))
                    << "built-in " << k << " d" << i << "/dx" << j;
            }
        }
    }
}

// The F4 command's steps: as many as a Go takes from ic_time to t_end, the
// transient's those ending no later than its time (slack included).
TEST_F(Lyapunov, CommandCountsTheStepsOfTheTimeSpan)
{
    struct Case {
        int algorithm;
        double step, t_end, transient;
        long steps, skipped;
    };
    const Case cases[] = {
        {3, 0.1, 15.0, 0.0, 150, 0},   {3, 0.1, 15.0, 5.0, 150, 50}, {3, 0.1, 15.0, 15.0, 150, 150},
        {3, 0.3, 1.0, 0.5, 3, 1},      {0, 1.0, 15.0, 0.0, 15, 0},   {0, 0.1, 15.0, 10.0, 15, 10},
        {3, -0.1, -2.0, -1.0, 20, 10}, {1, 0.01, 0.0, 0.0, 0, 0},
    };
    for (const Case &c : cases) {
        setup.algorithm = c.algorithm;
        setup.step_size = c.step;
        setup.t_end = c.t_end;
        setup.ic_time = 0.0;
        long skipped = -1;
        EXPECT_EQ(lyapunov_step_count(c.transient, &skipped), c.steps)
            << c.step << " " << c.transient;
        EXPECT_EQ(skipped, c.skipped) << c.step << " " << c.transient;
    }
}

TEST(KaplanYorke, DimensionOfExponentTables)
{
    struct Case {
        double exponents[3];
        int n;
        double dimension;
    };
    const Case cases[] = {
        {{0.906, 0.0, -14.572}, 3, 2.0 + 0.906 / 14.572},
        {{-0.1, -0.2, -0.3}, 3, 0.0},
        {{0.5, 0.1, 0.0}, 3, 3.0},
        {{0.4, -1.6, 0.0}, 2, 1.25},
        {{0.0, 0.0, -1.0}, 3, 2.0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(kaplan_yorke_dimension(c.exponents, c.n), c.dimension, 1e-12) << c.exponents[0];
}

int polls = 0;
int stop_at_second_poll(long done, long total)
{
    EXPECT_LE(done, total);
    return ++polls == 2;
}

TEST_F(Lyapunov, PollStopsTheRunAndBlowUpEndsIt)
{
    make_current(LORENZ, {10.0, 28.0, 8.0 / 3.0}, 3, 0.01);
    double x[MAX_DIMENSION] = {1.0, 1.0, 1.0};
    LyapunovResult r;
    polls = 0;
    EXPECT_EQ(lyapunov_spectrum(x, 0, 100000, stop_at_second_poll, r), LYAPUNOV_ABORTED);
    EXPECT_EQ(polls, 2);
    int end = -1;
    polls = 0;
    EXPECT_TRUE(std::isnan(largest_lyapunov_exponent(x, 0, 100000, stop_at_second_poll, &end)));
    EXPECT_EQ(end, LYAPUNOV_ABORTED);
    // x1' = 1 - x1^2 runs away below x1 = -1.
    make_current(4, {1.0}, 3, 0.01);
    double far[MAX_DIMENSION] = {-5.0, 0.0};
    EXPECT_EQ(lyapunov_spectrum(far, 0, 100000, nullptr, r), LYAPUNOV_ESCAPED);
    EXPECT_LT(r.state[0], -100.0);
    EXPECT_EQ(lyapunov_spectrum(x, 0, 0, nullptr, r), LYAPUNOV_REFUSED);
}

TEST_F(Lyapunov, LargestExponentIsTheSpectrumsFirst)
{
    make_current(HENON, {1.4, 0.3}, 0, 1.0);
    double x[MAX_DIMENSION] = {0.1, 0.1};
    LyapunovResult r;
    ASSERT_EQ(lyapunov_spectrum(x, 100, 5000, nullptr, r), LYAPUNOV_DONE);
    int end = -1;
    EXPECT_EQ(largest_lyapunov_exponent(x, 100, 5000, nullptr, &end), r.exponents[0]);
    EXPECT_EQ(end, LYAPUNOV_DONE);
}

}  // namespace
