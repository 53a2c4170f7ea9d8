// The nullclines' marching squares against the formulas: segments of a
// linear system lie on its lines, the pendulum's on its sine, every cell
// a curve crosses has its piece, and a sign change through a pole is none.
#include "numerics/nullclines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "expr/evaluator.h"
#include "shell/records/setup_state.h"
#include "tests/support/builtin_records.h"

namespace {

constexpr int LINEAR = 0, PENDULUM = 1;

class Nullclines : public ::testing::Test {
protected:
    void SetUp() override { reset_builtin_records(); }
    void TearDown() override { reset_builtin_records(); }

    std::vector<NullclineSegment> find(int columns, int rows)
    {
        std::vector<NullclineSegment> out;
        find_nullclines(columns, rows, out);
        return out;
    }
};

// x1' = x1 - 2 x2 is 0 on x1 = 2 x2, x2' = x1 + x2 on x2 = -x1: linear
// interpolation puts every end point on its line, and the lines run
// through the whole window, one segment per cell they cross.
TEST_F(Nullclines, LinearSystemSegmentsLieOnTheirLines)
{
    make_builtin_current(LINEAR, {1, -2, 1, 1});
    const std::vector<NullclineSegment> s = find(137, 97);
    int per[2] = {0, 0};
    for (const NullclineSegment &g : s) {
        per[g.coordinate]++;
        for (const auto &p : {std::make_pair(g.x1, g.y1), std::make_pair(g.x2, g.y2)}) {
            const double v = g.coordinate == 0 ? p.first - 2 * p.second : p.first + p.second;
            EXPECT_NEAR(v, 0.0, 1e-12);
        }
    }
    // A line crosses one cell per column and row it passes, less the
    // corners: x1 = 2 x2 runs through the 28 x 20 window from x = -14 to 14
    // (all 137 columns) and y = -7 to 7 (68 of the 97 rows); x2 = -x1 from
    // y = 10 to -10 (all the rows) and x = -10 to 10 (98 columns).
    EXPECT_GE(per[0], 137);
    EXPECT_LE(per[0], 137 + 69);
    EXPECT_GE(per[1], 97);
    EXPECT_LE(per[1], 97 + 98);
}

// The pendulum's x2' = -(g sin x1 + c x2 / m) / l is 0 on x2 = -19.62
// sin x1: each end point within the interpolation error of a cell.
TEST_F(Nullclines, PendulumSegmentsFollowTheSine)
{
    make_builtin_current(PENDULUM, {0.5, 9.81, 1, 1});
    const std::vector<NullclineSegment> s = find(303, 160);
    std::set<int> columns;
    for (const NullclineSegment &g : s) {
        if (g.coordinate == 0) {
            EXPECT_EQ(g.y1, 0.0);
            EXPECT_EQ(g.y2, 0.0);
            continue;
        }
        EXPECT_NEAR(g.y1, -19.62 * std::sin(g.x1), 0.05) << g.x1;
        columns.insert((int)std::floor((g.x1 + 14) / 28 * 303));
    }
    // The steep sine leaves the window between its arcs: most columns hold a piece.
    EXPECT_GT(columns.size(), 100u);
}

// x1' = x2 / x1 changes sign across x1 = 0 at every height, through a
// pole: only the true zero x2 = 0 is traced.
TEST_F(Nullclines, ASignChangeThroughAPoleIsNoZero)
{
    make_builtin_current(LINEAR, {1, 0, 0, 1});
    make_user_rows_current(LINEAR, "user", {"x2x1/", "x1x2-"});
    setup.x_max = 13;  // no grid point and no crossing at x1 = 0 exactly
    const std::vector<NullclineSegment> s = find(101, 51);
    int on_axis = 0;
    for (const NullclineSegment &g : s) {
        if (g.coordinate != 0)
            continue;
        EXPECT_NEAR(g.y1, 0.0, 1e-12) << g.x1;
        on_axis++;
    }
    EXPECT_GE(on_axis, 100);
}

// With a column of grid points on the pole itself, the formula faults
// there: those points are no values (nothing is said, no curve runs along
// the pole), and the curve x2 = 0 is still found on both sides.
TEST_F(Nullclines, GridPointsOnAPoleAreNoZeros)
{
    make_builtin_current(LINEAR, {1, 0, 0, 1});
    make_user_rows_current(LINEAR, "user", {"x2x1/", "x1x2-"});
    setup.x_min = -14;
    setup.x_max = 14;  // 28 columns: x1 = 0 is the 15th column of points
    const long faults = evaluation_faults.count;
    const std::vector<NullclineSegment> s = find(28, 51);
    EXPECT_GT(evaluation_faults.count, faults);
    EXPECT_EQ(evaluation_faults.quiet, 0);
    int on_axis = 0;
    for (const NullclineSegment &g : s) {
        if (g.coordinate != 0)
            continue;
        EXPECT_FALSE(g.x1 == 0.0 && g.x2 == 0.0) << "a segment along the pole at y " << g.y1;
        EXPECT_NEAR(g.y1, 0.0, 1e-12) << g.x1;
        on_axis++;
    }
    EXPECT_GE(on_axis, 26);
}

}  // namespace
