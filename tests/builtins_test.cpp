// The built-in formulas through evaluate_rhs: hand-checked values for the
// branches, phase reductions, divisions and square roots; the blow-up check;
// the shipped library against the catalogue; a built-in against the same
// system typed as user rows.
#include "equations/builtins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "equations/records/equation_table.h"
#include "equations/rhs.h"
#include "shell/records/setup_state.h"
#include "tests/support/builtin_records.h"

namespace {

// An expected component that must count as beyond the limit (inf or NaN).
const double BEYOND = std::numeric_limits<double>::quiet_NaN();
// No check of x3 after the call.
const double ANY = std::numeric_limits<double>::infinity();
// Short of the true value by about 3e-15, harmless against the 1e-9 tolerances used here.
const double PI = 3.14159265358979;

// The tests change parameters, the current equation and the out-of-bounds flags, all of them
// process-wide, so the records are reset before each test and the order of tests does not matter.
class Builtins : public ::testing::Test {
protected:
    void SetUp() override { reset_builtin_records(); }
};

// One call of evaluate_rhs: built-in `index` with parameters p at state x must give r. Components
// left out of x or r are zero, and only the first setup.dimension entries of r are compared.
struct FormulaCase {
    const char *what;
    int index;
    // The list merely refers to its numbers. They live as long as CASES does, so a case kept
    // elsewhere must not outlast that table.
    std::initializer_list<double> p;
    double x[4];
    double r[4];
    // The time expected in x3 after a phase reduction. ANY stands for no reduction, and the test
    // then requires x3 to come back exactly as it went in.
    double x3_after;
};

const FormulaCase CASES[] = {
    {"0 linear", 0, {1, 2, 3, 4}, {1, 1}, {3, 7}, ANY},
    {"1 pendulum", 1, {2, 3, 2, 4}, {0.5, 1}, {1, -0.9691383079063045}, ANY},
    {"1 p3 = 0", 1, {2, 3, 0, 4}, {0.5, 1}, {1, BEYOND}, ANY},
    {"1 p4 = 0", 1, {2, 3, 2, 0}, {0.5, 1}, {1, BEYOND}, ANY},
    {"11 p1 = 0", 11, {0}, {1, 1}, {-153, -135}, ANY},
    {"11 p1 = pi/2", 11, {PI / 2}, {1, 1}, {135, -153}, ANY},
    {"12", 12, {1, 2, 3}, {1, 2}, {7, 36}, ANY},
    {"15 cubic", 15, {1, 2, 3, 4}, {2}, {49}, ANY},
    {"16 lorenz", 16, {10, 28, 8.0 / 3}, {1, 2, 3}, {10, 23, -6}, ANY},
    {"18 forced", 18, {2, 0.1, 1, 1, 2}, {1, 1, 0}, {1, -0.05, 1}, ANY},
    {"18 p5 = 0", 18, {2, 0.1, 1, 1, 0}, {1, 1, 0}, {1, BEYOND, 1}, ANY},
    {"19", 19, {1}, {1, 2, 2}, {2, -1.75, 1}, ANY},
    {"19 x3 = 0", 19, {1}, {1, 2, 0}, {2, BEYOND, 1}, ANY},
    {"20", 20, {1, 2}, {1, 1, 0.5}, {1, 6, 1}, ANY},
    {"21 x3 = 0, dividend 0", 21, {2}, {0, 0, 0}, {0, 0, 1}, ANY},
    {"21 x3 = 0", 21, {2}, {1, 0, 0}, {0, BEYOND, 1}, ANY},
    {"22", 22, {2}, {1, 1, 0.5}, {1, -6.666666666666667, 1}, ANY},
    {"22 x3 = 1", 22, {2}, {1, 1, 1}, {1, BEYOND, 1}, ANY},
    {"23 phase, p3 = 2",
     23,
     {1, 1, 2},
     {0, 0, 10},
     {0, 0.40808206181339196, 1},
     0.5752220392306207},
    {"24 phase", 24, {1, 0.5}, {PI / 2, 0, 7}, {0, -1.3769511271716524, 1}, 0.7168146928204138},
    {"25 phase, negative time",
     25,
     {1, 0.5},
     {2, 0, -1},
     {0, -2.5403023058681398, 1},
     5.283185307179586},
    {"26 phase, p4 = 0.5",
     26,
     {1, 0.25, 0.3, 0.5},
     {1, 0, 20},
     {0, -0.2517214587229357, 1},
     7.4336293856408275},
    {"26 p4 = 0 keeps time", 26, {1, 0.25, 0.3, 0}, {1, 0, 20}, {0, 0.3, 1}, 20},
    {"28", 28, {1, 2, 3, 4, 5}, {1, 2, 3}, {-36, -57, 109}, ANY},
    {"29 x1 = 0", 29, {0.5, 3, 7}, {0, 1, 2}, {1, 2, -1}, ANY},
    {"29 x1 < 0", 29, {0.5, 3, 7}, {-1, 1, 2}, {1, 2, -8}, ANY},
    {"29 x1 > 0", 29, {0.5, 3, 7}, {1, 1, 2}, {1, 2, -4}, ANY},
    {"32", 32, {2, 1}, {3, 4, 5, 6}, {5, 6, -0.048, -0.064}, ANY},
    {"32 at the origin", 32, {2, 1}, {0, 0, 5, 6}, {5, 6, BEYOND, BEYOND}, ANY},
    {"32 negative radicand", 32, {2, -1}, {3, 1, 0, 0}, {0, 0, BEYOND, BEYOND}, ANY},
    {"33", 33, {0.5}, {1, 1, 0.2, 0.3}, {0.2, 0.3, 1.2931068242095796, 0.15689063187307534}, ANY},
    {"33 at a primary", 33, {0.5}, {0.5, 0, 0, 0}, {0, 0, BEYOND, BEYOND}, ANY},
    {"36", 36, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}, {2, -241, 4, -284}, ANY},
    {"38", 38, {1, 2, 3, 4, 5}, {1, 2, 3, 4}, {5, 25, -45, 34}, ANY},
    {"42", 42, {2}, {2}, {1.5}, ANY},
    {"42 x1 = 0", 42, {2}, {0}, {BEYOND}, ANY},
    {"42 0 / 0", 42, {0}, {0}, {0}, ANY},
    {"43 below", 43, {1.8}, {0.25}, {0.45}, ANY},
    {"43 at 0.5", 43, {1.8}, {0.5}, {0.9}, ANY},
    {"43 above", 43, {1.8}, {0.8}, {0.36}, ANY},
    {"43 negative", 43, {1.8}, {-0.5}, {-0.9}, ANY},
    {"44", 44, {1}, {0.5}, {0.865}, ANY},
    {"45", 45, {2, 0.5, 1}, {0.8}, {0.1}, ANY},
    {"45 negative", 45, {1, 0, 1}, {-0.25}, {0.75}, ANY},
    {"45 p3 = 0", 45, {2, 0.5, 0}, {0.8}, {BEYOND}, ANY},
    {"46", 46, {0.35, 0.1}, {0.5}, {0.75}, ANY},
    {"48", 48, {}, {1, 4}, {2.5, 2}, ANY},
    {"48 negative product", 48, {}, {-1, 4}, {1.5, 0}, ANY},
    {"52 x1 < 0", 52, {1.4, 0.3}, {-2, 0.5}, {-1.3, -0.6}, ANY},
    {"52 x1 > 0", 52, {1.4, 0.3}, {2, 0.5}, {-1.3, 0.6}, ANY},
    {"54 p2 = 0", 54, {3, 0}, {0.5, 0.4}, {0.55, BEYOND}, ANY},
    {"54 p2 = 0, w = 0", 54, {3, 0}, {0.5, 0}, {0.75, 0}, ANY},
    {"55", 55, {1, 0.5}, {3, 4}, {0.7168146928204138, 3.6230488728283476}, ANY},
    {"56", 56, {2, 1, 1, 1}, {0.25, 0.5}, {0, 0.75}, ANY},
    {"57", 57, {0}, {2, 5}, {2, 1}, ANY},
    {"58", 58, {0}, {2, 5}, {2, 9}, ANY},
    {"59 x1 < 0", 59, {}, {-3, 2}, {2, -3}, ANY},
    {"59 x1 > 0", 59, {}, {3, 2}, {2, 3}, ANY},
    {"61", 61, {1, 2, 3, 4, 5}, {1, 2, 3}, {3, 1, 14}, ANY},
};

TEST_F(Builtins, HandCheckedValues)
{
    for (const FormulaCase &c : CASES) {
        make_builtin_current(c.index, c.p);
        double x[MAX_DIMENSION] = {}, r[MAX_DIMENSION] = {};
        std::memcpy(x, c.x, sizeof c.x);
        evaluate_rhs(x, r, RHS_UNCHECKED);
        for (int i = 0; i < setup.dimension; i++) {
            if (std::isnan(c.r[i]))
                EXPECT_TRUE(beyond_blowup_limit(r[i])) << c.what << " r" << i << " = " << r[i];
            else
                EXPECT_NEAR(r[i], c.r[i], 1e-9 * (1 + std::fabs(c.r[i]))) << c.what << " r" << i;
        }
        if (c.x3_after != ANY)
            EXPECT_NEAR(x[2], c.x3_after, 1e-9) << c.what << " x3";
        else
            EXPECT_EQ(x[2], c.x[2]) << c.what << " x3 must not change";
        EXPECT_EQ(orbit_run.ic_out_of_bounds[0], 0) << c.what << ": for no set";
    }
}

// A result vector that is the state vector itself still gets the image of
// the old state.
TEST_F(Builtins, ResultMayOverwriteState)
{
    make_builtin_current(47, {0, 1, -1, 0});
    double x[MAX_DIMENSION] = {3, 4};
    evaluate_rhs(x, x, RHS_UNCHECKED);
    EXPECT_EQ(x[0], 4);
    EXPECT_EQ(x[1], -3);
}

// Built-in 40 with p1 = 0 returns p2 whatever the state: one value in.
TEST_F(Builtins, BlowUpLimitMarksOnlyTheSetAdvanced)
{
    const struct {
        double value;
        int marked;
    } cases[] = {
        {1e7, 0},
        {-1e7, 0},
        {1.0000001e7, 1},
        {-1.0000001e7, 1},
        {9999999.99, 0},
        {std::numeric_limits<double>::infinity(), 1},
        {-std::numeric_limits<double>::infinity(), 1},
        {std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const auto &c : cases) {
        make_builtin_current(40, {0, c.value});
        orbit_run = OrbitRun();
        orbit_run.current_ic = 3;
        double x[MAX_DIMENSION] = {1}, r[MAX_DIMENSION] = {};
        evaluate_rhs(x, r, RHS_UNCHECKED);
        EXPECT_EQ(orbit_run.ic_out_of_bounds[3], 0) << c.value << ": for no set";
        evaluate_rhs(x, r, RHS_MARKS_SET);
        EXPECT_EQ(orbit_run.ic_out_of_bounds[3], c.marked) << c.value;
        for (int k : {0, 1, 2, 4, 5})
            EXPECT_EQ(orbit_run.ic_out_of_bounds[k], 0) << c.value << " set " << k;
        if (!std::isnan(c.value)) {
            EXPECT_EQ(r[0], c.value) << "the result is left as computed";
        }
    }
}

TEST_F(Builtins, BlowUpFlagStaysSet)
{
    make_builtin_current(40, {0, 2e7});
    orbit_run.current_ic = 1;
    double x[MAX_DIMENSION] = {1}, r[MAX_DIMENSION] = {};
    evaluate_rhs(x, r, RHS_MARKS_SET);
    ASSERT_EQ(orbit_run.ic_out_of_bounds[1], 1);
    equation_table[40].parameters[1].value = 1;
    evaluate_rhs(x, r, RHS_MARKS_SET);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(orbit_run.ic_out_of_bounds[1], 1);
}

// The shipped fixed library must match the catalogue entry by entry.
TEST_F(Builtins, ShippedLibraryAgreesWithCatalogue)
{
    // Drops the records made by SetUp, so that what is compared really comes from the file. The
    // path is relative: the test must run in the directory that holds files/.
    reset_equation_table();
    ASSERT_EQ(load_library_file("files/equation"), 1);
    // last_equation is an index, one less than the number of records loaded.
    ASSERT_EQ(setup.last_equation, FIXED_EQUATIONS - 1);
    for (int k = 0; k < FIXED_EQUATIONS; k++) {
        const EquationRecord &record = equation_table[k];
        EXPECT_EQ(record.kind != 0, BUILTINS[k].kind != 0) << k << " " << record.name;
        EXPECT_EQ(record.dimension, BUILTINS[k].dimension) << k << " " << record.name;
        // The file may list more parameters than the formula uses; fewer would leave the formula
        // reading values the file never supplied.
        EXPECT_GE(parameter_count(record), BUILTINS[k].parameters) << k << " " << record.name;
    }
    // Literal values for the first record, so that the file and the catalogue cannot be wrong
    // together unnoticed there.
    EXPECT_EQ(equation_table[0].kind, 1);
    EXPECT_EQ(equation_table[0].dimension, 2);
}

// Two paths to one answer: built-in 16 and the same system typed as rows.
TEST_F(Builtins, AgreesWithSameSystemAsUserRows)
{
    make_builtin_current(16, {10, 28, 8.0 / 3});
    add_lorenz_as_user_rows();
    const double points[][3] = {{1, 2, 3}, {-5.5, 0.25, 30}, {12, -7, 0}};
    for (const auto &point : points) {
        double x[MAX_DIMENSION] = {point[0], point[1], point[2]};
        double built_in[MAX_DIMENSION] = {}, typed[MAX_DIMENSION] = {};
        setup.current_equation = 16;
        evaluate_rhs(x, built_in, RHS_UNCHECKED);
        setup.current_equation = FIXED_EQUATIONS;
        evaluate_rhs(x, typed, RHS_UNCHECKED);
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(typed[i], built_in[i], 1e-12 * (1 + std::fabs(built_in[i])))
                << "x" << i + 1 << "' at " << point[0];
    }
}

}  // namespace
