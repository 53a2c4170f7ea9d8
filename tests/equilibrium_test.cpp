// Equilibria and fixed points by Newton's method on the built-in formulas:
// where they are, their kind, their eigenvalues, the notice text, and the
// searches that must fail.
#include "numerics/equilibrium.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "equations/records/equation_table.h"
#include "shell/equilibrium_panel.h"
#include "tests/support/builtin_records.h"

namespace {

constexpr double PI = 3.14159265358979;
const double LORENZ_C = std::sqrt(8.0 / 3.0 * 27.0);  // sqrt(b (r - 1))

struct FoundCase {
    const char *what;
    int equation;
    std::vector<double> parameters;
    int is_map;
    std::vector<double> start;
    std::vector<double> expected;
    const char *kind;
};

const FoundCase FOUND_CASES[] = {
    {"pendulum at rest", 1, {0.5, 9.81, 1, 1}, 0, {0.4, -0.3}, {0, 0}, "stable focus"},
    {"pendulum upright", 1, {0.5, 9.81, 1, 1}, 0, {2.8, 0.5}, {PI, 0}, "saddle"},
    {"pendulum one turn on", 1, {0.5, 9.81, 1, 1}, 0, {6.0, 0.1}, {2 * PI, 0}, "stable focus"},
    // Damping so light that the real part, -0.000002, is nearly neutral.
    {"pendulum barely damped", 1, {0.000004, 9.81, 1, 1}, 0, {0.4, -0.3}, {0, 0}, "stable focus"},
    {"pendulum undamped", 1, {0, 9.81, 1, 1}, 0, {0.4, -0.3}, {0, 0}, "centre"},
    // Rossler's outer equilibrium, eigenvalues 0.192983 and -0.000005 +- 5.428026i:
    // x = (c + sqrt(c^2 - 0.16)) / 2, y = -5 x, z = 5 x.
    {"Rossler outer",
     27,
     {5.7},
     0,
     {5.5, -28, 28},
     {5.6929737952, -28.4648689758, 28.4648689758},
     "saddle (1 unstable)"},
    {"Lorenz origin", 16, {10, 28, 8.0 / 3.0}, 0, {0.7, -0.4, 1}, {0, 0, 0}, "saddle (1 unstable)"},
    {"Lorenz C+",
     16,
     {10, 28, 8.0 / 3.0},
     0,
     {8, 8, 25},
     {LORENZ_C, LORENZ_C, 27},
     "saddle (2 unstable)"},
    {"Lorenz C-",
     16,
     {10, 28, 8.0 / 3.0},
     0,
     {-9, -8, 30},
     {-LORENZ_C, -LORENZ_C, 27},
     "saddle (2 unstable)"},
    // Henon: x = (-(1 - b) +- sqrt((1 - b)^2 + 4a)) / 2a, y = b x.
    {"Henon right",
     51,
     {1.4, 0.3},
     1,
     {0.5, 0.3},
     {0.6313544771, 0.1894063431},
     "saddle (1 unstable)"},
    {"Henon left",
     51,
     {1.4, 0.3},
     1,
     {-1.0, -0.5},
     {-1.1313544771, -0.3394063431},
     "saddle (1 unstable)"},
};

class EquilibriumSearch : public ::testing::Test {
protected:
    void SetUp() override { reset_builtin_records(); }
    void TearDown() override { reset_builtin_records(); }

    void make_current(int k, const std::vector<double> &p)
    {
        std::initializer_list<double> none = {};
        make_builtin_current(k, none);
        for (size_t i = 0; i < p.size(); i++) {
            equation_table[k].parameters[i].letter = (char)('a' + i);
            equation_table[k].parameters[i].value = p[i];
        }
    }
};

TEST_F(EquilibriumSearch, FindsTheNearestPointAndItsKind)
{
    for (const FoundCase &c : FOUND_CASES) {
        SCOPED_TRACE(c.what);
        make_current(c.equation, c.parameters);
        Equilibrium e;
        ASSERT_EQ(find_equilibrium(c.start.data(), c.is_map, e), 1);
        ASSERT_EQ(e.dimension, (int)c.expected.size());
        for (size_t i = 0; i < c.expected.size(); i++)
            EXPECT_NEAR(e.x[i], c.expected[i], 1e-8) << "x" << i + 1;
        char kind[64];
        equilibrium_kind(e, c.is_map, kind, sizeof kind);
        EXPECT_STREQ(kind, c.kind);
    }
}

// The pendulum x2' = -(g sin x1 + (c/m) x2) / l at rest: lambda^2 + 0.5 lambda
// + 9.81 = 0, and upright: lambda^2 + 0.5 lambda - 9.81 = 0.
TEST_F(EquilibriumSearch, NoticeGivesThePointKindAndEigenvalues)
{
    make_current(1, {0.5, 9.81, 1, 1});
    const double rest[2] = {0.2, 0.1}, upright[2] = {3.3, -0.2};
    Equilibrium e;
    char text[512];
    ASSERT_EQ(find_equilibrium(rest, 0, e), 1);
    format_equilibrium_notice(e, 0, text, sizeof text);
    EXPECT_STREQ(text, "Equilibrium x1 = 0.000000 x2 = 0.000000: stable focus; "
                       "eigenvalues: -0.250000+3.122099i -0.250000-3.122099i");
    ASSERT_EQ(find_equilibrium(upright, 0, e), 1);
    format_equilibrium_notice(e, 0, text, sizeof text);
    EXPECT_STREQ(text, "Equilibrium x1 = 3.141593 x2 = 0.000000: saddle; "
                       "eigenvalues: 2.892053+0.000000i -3.392053+0.000000i");
}

// Linear systems whose eigenvectors are known by hand: unit length, the
// component of largest modulus (the first of equal ones) real and positive.
TEST_F(EquilibriumSearch, EigenvectorsOfSmallMatrices)
{
    const double h = std::sqrt(0.5);
    struct Case {
        const char *what;
        int equation;
        std::vector<double> matrix;
        std::vector<double> re, im;  // eigenvalue i: components i*n .. i*n+n-1
    };
    const Case cases[] = {
        {"symmetric", 0, {2, 1, 1, 2}, {h, h, h, -h}, {0, 0, 0, 0}},
        {"triangular", 0, {1, 2, 0, 3}, {h, h, 1, 0}, {0, 0, 0, 0}},
        {"rotation", 0, {0, -2, 2, 0}, {h, 0, h, 0}, {0, -h, 0, h}},
        {"three-d",
         17,
         {1, 0, 0, 0, -2, 1, 0, 0, -3},
         {1, 0, 0, 0, 1, 0, 0, h, -h},
         {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        make_current(c.equation, c.matrix);
        const double start[3] = {0.3, -0.2, 0.1};
        Equilibrium e;
        ASSERT_EQ(find_equilibrium(start, 0, e), 1);
        const int n = e.dimension;
        for (int i = 0; i < n; i++)
            for (int k = 0; k < n; k++) {
                EXPECT_NEAR(e.vector_re[i][k], c.re[i * n + k], 1e-7) << i << " " << k;
                EXPECT_NEAR(e.vector_im[i][k], c.im[i * n + k], 1e-7) << i << " " << k;
            }
    }
}

// Lorenz C+: J v = lambda v for the complex pair and the real value.
TEST_F(EquilibriumSearch, EigenvectorsSolveTheEigenproblem)
{
    make_current(16, {10, 28, 8.0 / 3.0});
    const double start[3] = {8, 8, 25};
    Equilibrium e;
    ASSERT_EQ(find_equilibrium(start, 0, e), 1);
    const double b = 8.0 / 3.0, x = e.x[0], y = e.x[1], z = e.x[2];
    const double j[3][3] = {{-10, 10, 0}, {28 - z, -1, -x}, {y, x, -b}};
    for (int i = 0; i < 3; i++) {
        const std::complex<double> lambda(e.re[i], e.im[i]);
        double norm = 0;
        for (int r = 0; r < 3; r++) {
            std::complex<double> jv = 0;
            for (int k = 0; k < 3; k++)
                jv += j[r][k] * std::complex<double>(e.vector_re[i][k], e.vector_im[i][k]);
            const std::complex<double> lv =
                lambda * std::complex<double>(e.vector_re[i][r], e.vector_im[i][r]);
            EXPECT_NEAR(std::abs(jv - lv), 0.0, 1e-5) << i << " " << r;
            norm += std::norm(std::complex<double>(e.vector_re[i][r], e.vector_im[i][r]));
        }
        EXPECT_NEAR(norm, 1.0, 1e-12);
    }
}

// The panel of the pendulum's saddle: equation, point, kind, each
// eigenvalue with its eigenvector, and S offered last.
TEST_F(EquilibriumSearch, PanelListsTheWholeResult)
{
    make_current(1, {0.5, 9.81, 1, 1});
    std::strcpy(equation_table[1].name, "pendulum");
    const double upright[2] = {3.3, -0.2};
    Equilibrium e;
    ASSERT_EQ(find_equilibrium(upright, 0, e), 1);
    InfoPanel panel;
    equilibrium_panel_lines(e, 0, 1, panel);
    std::vector<std::string> lines;
    for (int i = 0; i < panel.count; i++)
        lines.push_back(panel.lines[i].text);
    // lambda = (-0.5 +- sqrt(0.25 + 39.24)) / 2; v = (1, lambda) / |(1, lambda)|.
    const std::vector<std::string> expected = {
        "Equilibrium of pendulum (a = 0.5 b = 9.81 c = 1 d = 1)",
        "x1 = 3.141593  x2 = 0.000000",
        "Kind: saddle",
        "Eigenvalues l of the Jacobian, unit eigenvectors v:",
        "l1 = 2.892053",
        "   v = 0.326791  0.945097",
        "l2 = -3.392053",
        "   v = -0.282775  0.959186",
        "S: separatrices; any other key returns to the menu.",
    };
    EXPECT_EQ(lines, expected);
}

// Nine complex coordinates wrap onto lines the panel can hold, and the
// closing line stays the last even when the lines run out.
TEST_F(EquilibriumSearch, PanelWrapsLongVectorsWithinItsSize)
{
    Equilibrium e;
    e.dimension = 9;
    for (int i = 0; i < 9; i++) {
        e.x[i] = -1234.5 + i;
        e.re[i] = -0.5;
        e.im[i] = i % 2 ? -2.25 : 2.25;
        for (int k = 0; k < 9; k++) {
            e.vector_re[i][k] = -0.123456;
            e.vector_im[i][k] = 0.654321;
        }
    }
    e.stable = 9;
    InfoPanel panel;
    equilibrium_panel_lines(e, 0, 0, panel);
    ASSERT_LE(panel.count, INFO_MAX_LINES);
    EXPECT_STREQ(panel.lines[panel.count - 1].text, "Any key returns to the menu.");
    EXPECT_STREQ(panel.lines[3].text, "x7 = -1228.500000  x8 = -1227.500000  x9 = -1226.500000");
    EXPECT_STREQ(panel.lines[6].text, "l1 = -0.500000+2.250000i");
    EXPECT_STREQ(panel.lines[7].text,
                 "   v = -0.123456+0.654321i  -0.123456+0.654321i  -0.123456+0.654321i");
    for (int i = 0; i < panel.count; i++)
        EXPECT_LT(std::strlen(panel.lines[i].text), (size_t)INFO_LINE_SIZE) << i;
}

// Nine dimensions of complex pairs: each pair's second eigenvector, the
// conjugate of the first, is named in one line, so every eigenvalue shows.
TEST_F(EquilibriumSearch, PanelNamesAConjugateVectorOnceSoNineDimensionsFit)
{
    Equilibrium e;
    e.dimension = 9;
    for (int i = 0; i < 9; i++) {
        e.re[i] = i == 8 ? -3.0 : -0.5 - i / 2;
        e.im[i] = i == 8 ? 0.0 : i % 2 ? -2.25 : 2.25;
        for (int k = 0; k < 9; k++) {
            e.vector_re[i][k] = -0.123456 + 0.01 * k;
            e.vector_im[i][k] = i == 8 ? 0.0 : (i % 2 ? -1 : 1) * 0.054321 * (k + 1);
        }
    }
    e.stable = 9;
    InfoPanel panel;
    equilibrium_panel_lines(e, 0, 0, panel);
    ASSERT_LT(panel.count, INFO_MAX_LINES);
    EXPECT_STREQ(panel.lines[panel.count - 1].text, "Any key returns to the menu.");
    int eigenvalues = 0, conjugates = 0;
    for (int i = 0; i < panel.count; i++) {
        const std::string line = panel.lines[i].text;
        eigenvalues += line.rfind("l", 0) == 0 && line.find(" = ") == 2;
        conjugates += line.find("v = conjugate of v above") != std::string::npos;
    }
    EXPECT_EQ(eigenvalues, 9);
    EXPECT_EQ(conjugates, 4);
    // The real eigenvalue's own vector follows it, whole, before the last line.
    int last_value = -1;
    for (int i = 0; i < panel.count; i++)
        if (std::string(panel.lines[i].text).rfind("l9 = ", 0) == 0)
            last_value = i;
    ASSERT_GE(last_value, 0);
    EXPECT_EQ(std::string(panel.lines[last_value + 1].text).rfind("   v = ", 0), 0u);
    EXPECT_LT(last_value + 2, panel.count);
}

// A nine-dimensional notice is longer than any line; a short buffer cuts
// it without overrunning.
TEST_F(EquilibriumSearch, NoticeFitsTheBufferItIsGiven)
{
    Equilibrium e;
    e.dimension = 9;
    for (int i = 0; i < 9; i++) {
        e.x[i] = -123456.123456;
        e.re[i] = -1000.5;
        e.im[i] = 2000.25;
    }
    e.stable = 9;
    char text[700];
    format_equilibrium_notice(e, 0, text, sizeof text);
    std::string whole = text;
    EXPECT_EQ(whole.rfind("Equilibrium x1 = -123456.123456 x2 = ", 0), 0u);
    EXPECT_NE(whole.find("x9 = -123456.123456: stable; eigenvalues: -1000.500000+2000.250000i"),
              std::string::npos);
    char small[40];
    small[39] = 'z';
    format_equilibrium_notice(e, 0, small, 39);
    EXPECT_EQ(std::string(small), whole.substr(0, 38));
    EXPECT_EQ(small[39], 'z');
}

struct KindCase {
    std::vector<double> linear;  // a, b, c, d of x1' = a x1 + b x2, x2' = c x1 + d x2
    const char *kind;
};

// The 2-d names by the linear system, whose Jacobian is its matrix.
TEST_F(EquilibriumSearch, NamesTheKindsOfPlanarFlows)
{
    const KindCase cases[] = {
        {{0.5, 0, 0, -1}, "saddle"},
        {{-1, 0, 0, -2}, "stable node"},
        {{1, 0, 0, 2}, "unstable node"},
        {{-0.1, 1.5, -1, -0.1}, "stable focus"},
        {{0.1, 1, -1, 0.1}, "unstable focus"},
        {{0, 1, -1, 0}, "centre"},
        {{-1, 1, 0, -1}, "stable node"},
        // A real part the notice prints as non-zero (-0.000001) is never
        // neutral, however large the eigenvalue; one it prints as 0 may be.
        {{-6e-7, 100, -100, -6e-7}, "stable focus"},
        {{6e-7, 1000, -1000, 6e-7}, "unstable focus"},
        {{0, 100, -100, 0}, "centre"},
        {{1e-9, 1, -1, 1e-9}, "centre"},
    };
    for (const KindCase &c : cases) {
        make_current(0, c.linear);
        const double start[2] = {3, -2};
        Equilibrium e;
        ASSERT_EQ(find_equilibrium(start, 0, e), 1) << c.kind;
        EXPECT_NEAR(e.x[0], 0, 1e-12);
        char kind[64];
        equilibrium_kind(e, 0, kind, sizeof kind);
        EXPECT_STREQ(kind, c.kind);
    }
}

struct CountCase {
    int is_map;
    std::vector<double> re, im;
    const char *kind;
};

// Maps and other dimensions count directions: a map's by the eigenvalues'
// moduli against 1.
TEST(EquilibriumKind, CountsStableAndUnstableDirections)
{
    const CountCase cases[] = {
        {1, {0.5, 0.2}, {0, 0}, "stable"},
        {1, {1.5, -2}, {0, 0}, "unstable"},
        {1, {0.6, 0.6}, {0.9, -0.9}, "unstable"},  // modulus 1.08
        {1, {0.3, 0.3}, {0.4, -0.4}, "stable"},    // modulus 0.5
        {1, {3, 0.1}, {0, 0}, "saddle (1 unstable)"},
        {0, {-1, -2, -3}, {0, 0, 0}, "stable"},
        {0, {1, 1, -3}, {2, -2, 0}, "saddle (2 unstable)"},
        {0, {-2}, {0}, "stable"},
        {0, {0, -1, -2}, {0, 0, 0}, "non-hyperbolic (2 stable)"},
    };
    for (const CountCase &c : cases) {
        Equilibrium e;
        e.dimension = (int)c.re.size();
        for (int i = 0; i < e.dimension; i++) {
            e.re[i] = c.re[i];
            e.im[i] = c.im[i];
            double measure = c.is_map ? std::hypot(c.re[i], c.im[i]) - 1 : c.re[i];
            e.stable += measure < 0;
            e.unstable += measure > 0;
        }
        char kind[64];
        equilibrium_kind(e, c.is_map, kind, sizeof kind);
        EXPECT_STREQ(kind, c.kind);
    }
}

TEST_F(EquilibriumSearch, FailsWhereThereIsNone)
{
    // fold with a < 0: x1' = a - x1^2 never vanishes.
    make_current(4, {-0.5});
    const double start[2] = {1, 1};
    Equilibrium e;
    EXPECT_EQ(find_equilibrium(start, 0, e), 0);
    // forced: x3 is the time, x3' = 1 everywhere (a singular Jacobian).
    make_current(18, {0.9, 0.1, 1, 1, 1});
    const double forced_start[3] = {0.1, 0.2, 0.3};
    EXPECT_EQ(find_equilibrium(forced_start, 0, e), 0);
}

}  // namespace
