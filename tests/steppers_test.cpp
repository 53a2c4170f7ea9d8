// The step methods: their orders of convergence against the damped linear
// system's exact solution, agreement of the compiled built-in steps with the
// methods written out over evaluate_rhs, and where a step stops on blow-up.
#include "numerics/steppers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "equations/builtins.h"
#include "equations/records/equation_table.h"
#include "equations/rhs.h"
#include "shell/records/setup_state.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/builtin_records.h"

namespace {

class Steppers : public ::testing::Test {
protected:
    void SetUp() override { reset_builtin_records(); }

    // Built-in k current with parameters p, stepped by `algorithm` with step h.
    void make_current(int k, std::initializer_list<double> p, int algorithm, double h)
    {
        make_builtin_current(k, p);
        setup.algorithm = algorithm;
        setup.step_size = h;
    }
};

// ---- order of convergence -------------------------------------------------

// x1' = -0.1 x1 + x2, x2' = -x1 - 0.1 x2 from (1, 0.5): a decaying rotation.
void exact_linear(double t, double *x)
{
    const double decay = std::exp(-0.1 * t);
    x[0] = decay * (std::cos(t) + 0.5 * std::sin(t));
    x[1] = decay * (-std::sin(t) + 0.5 * std::cos(t));
}

// The error at t_end after `steps` steps; beyond tells whether one left the bounds.
double error_after(int steps, double t_end, bool &beyond)
{
    setup.step_size = t_end / steps;
    double x[MAX_DIMENSION] = {1, 0.5}, out[MAX_DIMENSION] = {};
    for (int n = 0; n < steps; n++) {
        beyond |= step_current_method(x, out);
        std::memcpy(x, out, sizeof x);
    }
    double exact[2];
    exact_linear(t_end, exact);
    return std::hypot(x[0] - exact[0], x[1] - exact[1]);
}

TEST_F(Steppers, HalvingTheStepDividesTheErrorByTheOrder)
{
    const struct {
        int algorithm;
        double ratio;  // 2 to the order of the method
    } methods[] = {{1, 2}, {2, 4}, {3, 16}};
    for (const auto &m : methods) {
        for (double t_end : {2.0, -2.0}) {
            make_current(0, {-0.1, 1, -1, -0.1}, m.algorithm, 0.1);
            bool beyond = false;
            const double coarse = error_after(40, t_end, beyond);
            const double medium = error_after(80, t_end, beyond);
            const double fine = error_after(160, t_end, beyond);
            EXPECT_NEAR(coarse / medium, m.ratio, 0.12 * m.ratio) << m.algorithm << " to " << t_end;
            EXPECT_NEAR(medium / fine, m.ratio, 0.12 * m.ratio) << m.algorithm << " to " << t_end;
            EXPECT_FALSE(beyond);
        }
    }
}

// ---- the compiled steps against the methods written out -------------------

void f(double *v, double *k)
{
    evaluate_rhs(v, k, RHS_MARKS_SET);
}

bool flagged()
{
    return orbit_run.ic_out_of_bounds[orbit_run.current_ic] != 0;
}

// The four methods exactly as their definitions read, out doubling as the
// stage point.
void reference_step(int algorithm, double *x, double *out)
{
    const int n = setup.dimension;
    const double h = setup.step_size, g = 0.5 * h;
    double k1[MAX_DIMENSION] = {}, k2[MAX_DIMENSION] = {}, k3[MAX_DIMENSION] = {},
           k4[MAX_DIMENSION] = {};
    if (is_map_algorithm(algorithm)) {
        f(x, out);
        return;
    }
    f(x, k1);
    if (flagged())
        return;
    if (algorithm == 1) {
        for (int i = 0; i < n; i++)
            out[i] = x[i] + h * k1[i];
        return;
    }
    if (algorithm == 2) {
        for (int i = 0; i < n; i++)
            out[i] = x[i] + h * k1[i];
        f(out, k2);
        if (flagged())
            return;
        for (int i = 0; i < n; i++)
            out[i] = x[i] + (0.5 * h) * (k1[i] + k2[i]);
        return;
    }
    for (int i = 0; i < n; i++)
        out[i] = x[i] + g * k1[i];
    f(out, k2);
    if (flagged())
        return;
    for (int i = 0; i < n; i++)
        out[i] = x[i] + g * k2[i];
    f(out, k3);
    if (flagged())
        return;
    for (int i = 0; i < n; i++)
        out[i] = x[i] + h * k3[i];
    f(out, k4);
    if (flagged())
        return;
    for (int i = 0; i < n; i++)
        out[i] = x[i] + (h / 6) * (k1[i] + 2 * (k2[i] + k3[i]) + k4[i]);
}

TEST_F(Steppers, EveryBuiltinStepsAsTheMethodDefines)
{
    int stepped = 0;
    for (int k = 0; k < FIXED_EQUATIONS; k++) {
        const int first = BUILTINS[k].kind == 0 ? 0 : 1, last = BUILTINS[k].kind == 0 ? 0 : 3;
        for (int algorithm = first; algorithm <= last; algorithm++) {
            make_current(k, {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4}, algorithm,
                         -0.05);
            double x_lib[MAX_DIMENSION] = {0.2, 0.35, 7.5, 0.65}, out_lib[MAX_DIMENSION] = {};
            // Past one forcing period for the equations that carry time.
            x_lib[2] = BUILTINS[k].dimension == 3 ? 7.5 : 0.5;
            double x_ref[MAX_DIMENSION], out_ref[MAX_DIMENSION] = {};
            std::memcpy(x_ref, x_lib, sizeof x_ref);
            orbit_run = OrbitRun();
            const int lib_flag = step_method(algorithm)(x_lib, out_lib, setup.step_size);
            orbit_run = OrbitRun();
            reference_step(algorithm, x_ref, out_ref);
            ASSERT_EQ(lib_flag, orbit_run.ic_out_of_bounds[0]) << k << " method " << algorithm;
            stepped += !lib_flag;
            for (int i = 0; i < setup.dimension; i++) {
                EXPECT_DOUBLE_EQ(x_lib[i], x_ref[i]) << k << " method " << algorithm << " x" << i;
                if (!lib_flag) {
                    EXPECT_DOUBLE_EQ(out_lib[i], out_ref[i])
                        << k << " method " << algorithm << " out" << i;
                }
            }
        }
    }
    EXPECT_EQ(stepped, 23 + 39 * 3) << "every step stays within the bounds";
}

// A user equation takes the run-time path: the same system typed as rows
// steps like the compiled built-in.
TEST_F(Steppers, UserEquationStepsLikeTheSameBuiltin)
{
    for (int algorithm : {1, 2, 3}) {
        make_current(16, {10, 28, 8.0 / 3}, algorithm, 0.01);
        add_lorenz_as_user_rows();
        double built_in[MAX_DIMENSION] = {1, 2, 3}, typed[MAX_DIMENSION] = {1, 2, 3};
        double out[MAX_DIMENSION] = {};
        for (int n = 0; n < 50; n++) {
            setup.current_equation = 16;
            step_current_method(built_in, out);
            std::memcpy(built_in, out, sizeof out);
            setup.current_equation = FIXED_EQUATIONS;
            step_current_method(typed, out);
            std::memcpy(typed, out, sizeof out);
        }
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(typed[i], built_in[i], 1e-9 * (1 + std::fabs(built_in[i]))) << algorithm;
        EXPECT_GT(std::fabs(typed[0] - 1), 0.1) << "the orbit moved";
    }
}

TEST_F(Steppers, DifferenceIsOneImageOfTheMap)
{
    make_current(39, {3.8}, 0, 1.0);
    double x[MAX_DIMENSION] = {0.3}, out[MAX_DIMENSION] = {};
    step_current_method(x, out);
    EXPECT_EQ(out[0], 3.8 * 0.3 * (1 - 0.3));
    EXPECT_EQ(x[0], 0.3);
}

// The reduced time is stored in the state, and every stage point is built
// from it: x3 advances by exactly h from the reduced value.
TEST_F(Steppers, PhaseReductionLandsInTheStoredState)
{
    for (int algorithm : {1, 2, 3}) {
        make_current(24, {1, 0.5}, algorithm, 0.1);
        double x[MAX_DIMENSION] = {0.1, 0.2, 7.0}, out[MAX_DIMENSION] = {};
        step_current_method(x, out);
        EXPECT_NEAR(x[2], 7.0 - 2 * 3.14159265359, 1e-10) << algorithm;
        EXPECT_NEAR(out[2], x[2] + 0.1, 1e-12) << algorithm;
    }
}

// ---- blow-up ----------------------------------------------------------------

// Built-in 19 from x3 = -0.05 with x1 = x2 = 0: every derivative is small
// there, but Runge-Kutta's second stage point x + (h/2) k1 has x3 = 0.
TEST_F(Steppers, BlowUpAtAStagePointStopsTheSet)
{
    const struct {
        int algorithm;
        int marked;
    } cases[] = {{1, 0}, {2, 0}, {3, 1}};
    for (const auto &c : cases) {
        make_current(19, {1}, c.algorithm, 0.1);
        orbit_run = OrbitRun();
        orbit_run.current_ic = 2;
        double x[MAX_DIMENSION] = {0, 0, -0.05}, out[MAX_DIMENSION] = {};
        EXPECT_EQ(step_current_method(x, out), c.marked != 0) << c.algorithm;
        EXPECT_EQ(orbit_run.ic_out_of_bounds[2], 0) << "the set's record is the caller's";
        EXPECT_EQ(x[0], 0);
        EXPECT_EQ(x[2], -0.05) << "the accepted state stays as it was";
    }
}

// The check is on the right-hand side, not on the new state.
TEST_F(Steppers, HugeDerivativeAtTheStartStopsEveryMethod)
{
    for (int algorithm : {0, 1, 2, 3}) {
        if (is_map_algorithm(algorithm))
            make_current(40, {0, 2e7}, 0, 1.0);
        else
            make_current(15, {2e7, 0, 0, 0}, algorithm, 1e-9);
        orbit_run = OrbitRun();
        double x[MAX_DIMENSION] = {0}, out[MAX_DIMENSION] = {};
        EXPECT_TRUE(step_current_method(x, out)) << algorithm;
    }
}

// ---- dispatch and storage ---------------------------------------------------

TEST_F(Steppers, AlgorithmNumbersNameTheMethods)
{
    const struct {
        int algorithm;
        StepMethod method;
        const char *name;
    } cases[] = {
        {0, step_difference, "Difference"},
        {1, step_euler, "Euler"},
        {2, step_improved_euler, "Improved-Euler"},
        {3, step_runge_kutta, "Runge-Kutta"},
        {4, nullptr, ""},
        {-1, nullptr, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(step_method(c.algorithm), c.method) << c.algorithm;
        EXPECT_STREQ(algorithm_name(c.algorithm), c.name) << c.algorithm;
    }
}

TEST_F(Steppers, StepsAllocateNothing)
{
    alloc_counting = true;
    const long before = alloc_count;
    for (int algorithm : {0, 1, 2, 3}) {
        const int k = is_map_algorithm(algorithm) ? 51 : 16;
        make_current(k, {1.4, 0.3, 2.0}, algorithm, is_map_algorithm(algorithm) ? 1.0 : 0.01);
        double x[MAX_DIMENSION] = {0.1, 0.1, 0.1}, out[MAX_DIMENSION] = {};
        for (int n = 0; n < 1000; n++) {
            step_current_method(x, out);
            std::memcpy(x, out, sizeof x);
        }
        // The run-time path, taken when the dimension disagrees with the
        // catalogue and for user equations.
        setup.dimension = 5;
        step_current_method(x, out);
    }
    alloc_counting = false;
    EXPECT_EQ(alloc_count, before);
}

}  // namespace
