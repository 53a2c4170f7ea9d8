// Separatrix branches against independent facts: the undamped pendulum's
// separatrices keep the saddle's energy, the damped one's unstable branches
// end in the rest points, a branch follows an independent fine integration,
// the Henon map's unstable manifold lies on the attractor, and each stable
// branch's points map onto the earlier ones.
#include "numerics/separatrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "equations/builtins.h"
#include "equations/records/equation_table.h"
#include "shell/records/setup_state.h"
#include "tests/support/builtin_records.h"

namespace {

constexpr int PENDULUM = 1, HENON = 51;
constexpr double PI = 3.14159265358979;

class Separatrices : public ::testing::Test {
protected:
    void SetUp() override { reset_builtin_records(); }
    void TearDown() override { reset_builtin_records(); }

    Equilibrium saddle(std::initializer_list<double> start, int is_map)
    {
        Equilibrium e;
        EXPECT_EQ(find_equilibrium(std::vector<double>(start).data(), is_map, e), 1);
        return e;
    }

    std::vector<SeparatrixBranch> all_branches(const Equilibrium &e, int is_map)
    {
        std::vector<SeparatrixBranch> branches(separatrix_branch_count(e, is_map));
        for (size_t b = 0; b < branches.size(); b++)
            EXPECT_EQ(trace_separatrix(e, is_map, (int)b, nullptr, branches[b]), 1);
        return branches;
    }
};

// x2' = -(g sin x1 + (c / m) x2) / l: with c = 0 the energy
// x2^2 / 2 - (g / l) cos x1 is the saddle's, g / l, all along.
TEST_F(Separatrices, UndampedPendulumBranchesKeepTheSaddlesEnergy)
{
    make_builtin_current(PENDULUM, {0.0, 9.81, 1.0, 1.0});
    setup.step_size = 0.01;
    const Equilibrium e = saddle({3.0, 0.1}, 0);
    const std::vector<SeparatrixBranch> branches = all_branches(e, 0);
    ASSERT_EQ(branches.size(), 4u);
    int unstable = 0;
    for (const SeparatrixBranch &b : branches) {
        unstable += b.unstable;
        ASSERT_GT(b.points.size(), 100u);
        for (const CurveState &p : b.points)
            EXPECT_NEAR(p[1] * p[1] / 2 - 9.81 * std::cos(p[0]), 9.81, 1e-3);
    }
    EXPECT_EQ(unstable, 2);
}

// With damping the unstable branches wind into the rest points on either
// side, the stable ones come from far away and leave the window.
TEST_F(Separatrices, DampedPendulumUnstableBranchesEndAtRest)
{
    make_builtin_current(PENDULUM, {0.5, 9.81, 1.0, 1.0});
    setup.t_end = 40;
    const Equilibrium e = saddle({3.0, 0.1}, 0);
    int ends_at_rest = 0, ends_outside = 0;
    for (const SeparatrixBranch &b : all_branches(e, 0)) {
        const CurveState &last = b.points.back();
        const double to_rest =
            std::fmin(std::hypot(last[0], last[1]), std::hypot(last[0] - 2 * PI, last[1]));
        if (b.unstable)
            ends_at_rest += to_rest < 0.05;
        else
            ends_outside += std::fabs(last[1]) > 10 || std::fabs(last[0]) > 14;
    }
    EXPECT_EQ(ends_at_rest, 2);
    EXPECT_EQ(ends_outside, 2);
}

// Each branch starts a thousandth of the window's smaller side from the
// saddle along its eigenvector, and follows the same orbit as a fine
// independent Runge-Kutta integration from there.
TEST_F(Separatrices, BranchFollowsAnIndependentIntegration)
{
    make_builtin_current(PENDULUM, {0.5, 9.81, 1.0, 1.0});
    setup.step_size = 0.01;
    const Equilibrium e = saddle({3.0, 0.1}, 0);
    SeparatrixBranch b;
    ASSERT_EQ(trace_separatrix(e, 0, 0, nullptr, b), 1);
    ASSERT_EQ(b.unstable, 1);
    EXPECT_NEAR(std::hypot(b.points[0][0] - PI, b.points[0][1]), 0.02, 1e-12);
    auto f = [](const double *x, double *r) {
        r[0] = x[1];
        r[1] = -(9.81 * std::sin(x[0]) + 0.5 * x[1]);
    };
    double x[2] = {b.points[0][0], b.points[0][1]};
    const int fine = 100;  // steps of h / 100 per step of the branch
    const double h = 0.01 / fine;
    for (size_t i = 1; i < b.points.size() && i <= 300; i++) {
        for (int s = 0; s < fine; s++) {
            double k1[2], k2[2], k3[2], k4[2], y[2];
            f(x, k1);
            for (int d = 0; d < 2; d++)
                y[d] = x[d] + h / 2 * k1[d];
            f(y, k2);
            for (int d = 0; d < 2; d++)
                y[d] = x[d] + h / 2 * k2[d];
            f(y, k3);
            for (int d = 0; d < 2; d++)
                y[d] = x[d] + h * k3[d];
            f(y, k4);
            for (int d = 0; d < 2; d++)
                x[d] += h / 6 * (k1[d] + 2 * k2[d] + 2 * k3[d] + k4[d]);
        }
        EXPECT_NEAR(b.points[i][0], x[0], 1e-6) << i;
        EXPECT_NEAR(b.points[i][1], x[1], 1e-6) << i;
    }
}

// The Henon map's attractor is the closure of the saddle's unstable
// manifold: its points fall in the cells a long orbit visits.
TEST_F(Separatrices, HenonUnstableManifoldLiesOnTheAttractor)
{
    make_builtin_current(HENON, {1.4, 0.3});
    setup.algorithm = 0;
    setup.x_min = -1.5, setup.x_max = 1.5, setup.y_min = -0.5, setup.y_max = 0.5;
    const Equilibrium e = saddle({0.6, 0.2}, 1);
    ASSERT_EQ(separatrix_branch_count(e, 1), 4);
    constexpr int W = 300, H = 100;
    std::vector<char> visited(W * H, 0);
    auto cell = [&](double x, double y) {
        const int i = (int)std::floor((x + 1.5) / 3 * W), j = (int)std::floor((y + 0.5) * H);
        return i >= 0 && i < W && j >= 0 && j < H ? j * W + i : -1;
    };
    double x[MAX_DIMENSION] = {0.1, 0.1}, r[MAX_DIMENSION];
    for (int n = 0; n < 2000000; n++) {
        rhs_function(HENON)(x, r);
        x[0] = r[0], x[1] = r[1];
        const int c = cell(x[0], x[1]);
        if (n > 100 && c >= 0)
            for (int dj = -1; dj <= 1; dj++)
                for (int di = -1; di <= 1; di++)
                    if (c + dj * W + di >= 0 && c + dj * W + di < W * H)
                        visited[(size_t)(c + dj * W + di)] = 1;
    }
    int on = 0, all = 0;
    for (const SeparatrixBranch &b : all_branches(e, 1)) {
        if (!b.unstable)
            continue;
        for (const CurveState &p : b.points) {
            const int c = cell(p[0], p[1]);
            if (c < 0 || std::hypot(p[0] - e.x[0], p[1] - e.x[1]) < 0.05)
                continue;
            all++;
            on += visited[(size_t)c];
        }
    }
    ASSERT_GT(all, 1000);
    EXPECT_GT(on, all * 99 / 100);
}

// A stable branch is made of preimages: the map takes each point of a round
// to the point of the round before (two rounds for a flipping direction).
TEST_F(Separatrices, HenonStableBranchPointsArePreimages)
{
    make_builtin_current(HENON, {1.4, 0.3});
    setup.algorithm = 0;
    setup.x_min = -1.5, setup.x_max = 1.5, setup.y_min = -0.5, setup.y_max = 0.5;
    const Equilibrium e = saddle({0.6, 0.2}, 1);
    for (const SeparatrixBranch &b : all_branches(e, 1)) {
        if (b.unstable)
            continue;
        // The eigenvalue 0.156 > 0: one round is one preimage; with all the
        // domain's points alive, point i + 400 maps onto point i.
        ASSERT_GT(b.points.size(), 800u);
        for (size_t i = 0; i < 400; i++) {
            double x[MAX_DIMENSION] = {b.points[i + 400][0], b.points[i + 400][1]},
                   r[MAX_DIMENSION];
            rhs_function(HENON)(x, r);
            EXPECT_NEAR(r[0], b.points[i][0], 1e-10);
            EXPECT_NEAR(r[1], b.points[i][1], 1e-10);
        }
    }
}

// Nodes, foci and centres have no separatrices; a saddle-node's neutral
// direction gives none either.
TEST_F(Separatrices, OnlySaddlesHaveBranches)
{
    make_builtin_current(PENDULUM, {0.5, 9.81, 1.0, 1.0});
    EXPECT_EQ(separatrix_branch_count(saddle({0.1, 0.1}, 0), 0), 0);
    make_builtin_current(0, {-1, 0, 0, 2});
    EXPECT_EQ(separatrix_branch_count(saddle({0.1, 0.1}, 0), 0), 4);
    make_builtin_current(0, {-1, 0, 0, -2});
    EXPECT_EQ(separatrix_branch_count(saddle({0.1, 0.1}, 0), 0), 0);
}

int stop_polls = 0;
int stop_at_once()
{
    stop_polls++;
    return 1;
}

TEST_F(Separatrices, PollStopsABranch)
{
    make_builtin_current(PENDULUM, {0.0, 9.81, 1.0, 1.0});
    setup.step_size = 0.001;
    const Equilibrium e = saddle({3.0, 0.1}, 0);
    SeparatrixBranch b;
    stop_polls = 0;
    EXPECT_EQ(trace_separatrix(e, 0, 0, stop_at_once, b), 0);
    EXPECT_EQ(stop_polls, 1);
    EXPECT_FALSE(b.points.empty());
    EXPECT_EQ(setup.step_size, 0.001);
}

}  // namespace
