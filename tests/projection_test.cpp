// Rotations about the window centre, fixed against body axes, the projection
// of a state and the perspective scaling.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/projection.h"
#include "shell/program_state.h"
#include "shell/records/setup_state.h"

namespace {

class Projection : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_program_state();
        setup.dimension = 3;
    }
};

ViewPoint point(double x, double y, double z)
{
    ViewPoint p;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

// Sends a 3D point through project_state with the rotations and axes now in setup; state entries
// past the third are zero.
ViewPoint projected(double x, double y, double z)
{
    const double state[MAX_DIMENSION] = {x, y, z};
    return project_state(state);
}

// w is checked too: rotations and shifts must leave it at 1.
void expect_near(const ViewPoint &p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
    EXPECT_NEAR(p.z, z, 1e-12);
    EXPECT_NEAR(p.w, 1.0, 1e-12);
}

TEST_F(Projection, QuarterTurnsAboutTheOriginTurnCounterClockwise)
{
    struct Case {
        int axis;
        ViewPoint from;
        ViewPoint to;
    };
    // The default window is centred at the origin.
    const Case cases[] = {
        {2, point(1, 0, 0), point(0, 1, 0)},
        {0, point(0, 1, 0), point(0, 0, 1)},
        {1, point(0, 0, 1), point(1, 0, 0)},
    };
    for (const Case &c : cases) {
        // Turns accumulate, so without this reset the second case would start from the first one's
        // quarter turn.
        reset_rotations();
        apply_rotation(c.axis, 90.0);
        expect_near(projected(c.from.x, c.from.y, c.from.z), c.to.x, c.to.y, c.to.z);
    }
    EXPECT_EQ(setup.rotated, 1);
}

TEST_F(Projection, WindowCentreStaysPutAndOtherPointsTurnAboutIt)
{
    setup.x_min = 0, setup.x_max = 10;  // centre (5, 2, -1)
    setup.y_min = -2, setup.y_max = 6;
    setup.z_min = -3, setup.z_max = 1;
    apply_rotation(0, 37.0);
    apply_rotation(1, -120.0);
    setup.body_rotations_on = 1;
    apply_rotation(2, 200.0);
    expect_near(projected(5, 2, -1), 5, 2, -1);

    reset_rotations();
    apply_rotation(2, 90.0);
    // (6, 2, -1) is one unit right of the centre: it goes one unit up.
    expect_near(projected(6, 2, -1), 5, 3, -1);
}

TEST_F(Projection, FixedAndBodyAxesCombineInOppositeOrders)
{
    apply_rotation(0, 90.0);
    apply_rotation(1, 90.0);
    const ViewPoint fixed = projected(1, 2, 3);

    reset_rotations();
    // The calls are the same as before; only this flag, set before the turns, reverses the order
    // in which they act on a point.
    setup.body_rotations_on = 1;
    apply_rotation(0, 90.0);
    apply_rotation(1, 90.0);
    const ViewPoint body = projected(1, 2, 3);

    // Fixed: X first, then Y: (1,2,3) -> (1,-3,2) -> (2,-3,-1).
    expect_near(fixed, 2, -3, -1);
    // Body: Y first, then X: (1,2,3) -> (3,2,-1) -> (3,1,2).
    expect_near(body, 3, 1, 2);
}

TEST_F(Projection, InverseAndPureRotationFollowTheView)
{
    setup.x_min = -4, setup.x_max = 10;
    for (int body = 0; body < 2; body++) {
        reset_rotations();
        setup.body_rotations_on = body;
        apply_rotation(0, 30.0);
        apply_rotation(2, 75.0);
        apply_rotation(1, -50.0);
        double product[16];
        matrix_multiply(setup.rotation_matrix_1, setup.rotation_matrix_2, product);
        for (int i = 0; i < 16; i++)
            EXPECT_NEAR(product[i], (i % 5 == 0) ? 1.0 : 0.0, 1e-12)
                << "body " << body << " entry " << i;
        // The pure rotation turns directions as the view matrix does.
        ViewPoint a = projected(1, 0, 0), o = projected(0, 0, 0);
        ViewPoint e = point(1, 0, 0);
        transform_point(e, setup.rotation_matrix_3);
        expect_near(e, a.x - o.x, a.y - o.y, a.z - o.z);
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(setup.rotation_matrix_4[i], (i % 5 == 0) ? 1.0 : 0.0);
    }
}

// The rotated flag records that a turn was applied, not that the matrix differs from the identity.
TEST_F(Projection, FullTurnChangesOnlyByRoundingButCountsAsRotated)
{
    apply_rotation(1, 360.0);
    EXPECT_EQ(setup.rotated, 1);
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(setup.rotation_matrix_1[i], (i % 5 == 0) ? 1.0 : 0.0, 1e-12);
}

TEST_F(Projection, ProjectStateReadsTheChosenAxes)
{
    setup.dimension = 5;
    // Axis numbers count from 1: axis 4 reads state[3]. Each state value equals its own axis
    // number, so the expected point repeats the choice.
    setup.axis_x = 4, setup.axis_y = 1, setup.axis_z = 5;
    const double state[MAX_DIMENSION] = {1, 2, 3, 4, 5};
    expect_near(project_state(state), 4, 1, 5);
}

TEST_F(Projection, MatrixMultiplyMayWriteOverItsOperands)
{
    double a[16], b[16], expected[16];
    rotation_matrix(0, 0.3, a);
    rotation_matrix(2, 1.1, b);
    matrix_multiply(a, b, expected);
    // The result goes into the first operand; storing entries before the sums are finished would
    // spoil values still needed. The expected product is taken first, while a is intact.
    matrix_multiply(a, b, a);
    for (int i = 0; i < 16; i++)
        EXPECT_DOUBLE_EQ(a[i], expected[i]);
}

TEST_F(Projection, PerspectiveSpreadsNearPointsFromThePictureOrigin)
{
    // The scale is (eye - z_min) / (eye - z), so a point at z_min gets 30 / 30 = 1.
    setup.z_min = -10;
    ViewPoint near_eye = point(1.5, -2, 5), at_back = point(1.5, -2, -10);
    ASSERT_EQ(apply_perspective(near_eye, 20.0), 1);
    ASSERT_EQ(apply_perspective(at_back, 20.0), 1);
    // (20 + 10) / (20 - 5) = 2; depth z_min keeps its place.
    EXPECT_DOUBLE_EQ(near_eye.x, 3.0);
    EXPECT_DOUBLE_EQ(near_eye.y, -4.0);
    EXPECT_DOUBLE_EQ(near_eye.z, 5.0);
    EXPECT_DOUBLE_EQ(at_back.x, 1.5);
    EXPECT_DOUBLE_EQ(at_back.y, -2.0);
}

TEST_F(Projection, PerspectiveRefusesTheEyeDepthAndHugeImages)
{
    // At the eye's own depth the divisor is zero: the call returns 0, leaves x alone and counts
    // nothing as out of bounds.
    ViewPoint at_eye = point(1, 1, 20);
    EXPECT_EQ(apply_perspective(at_eye, 20.0), 0);
    EXPECT_EQ(at_eye.x, 1.0);
    EXPECT_EQ(orbit_run.ic_out_of_bounds[0], 0);

    // A depth just short of the eye gives a finite but enormous scale, over 2e6 as the default
    // z_min is negative. That refusal is recorded under the current IC, so entry 2 changes and
    // entry 0 does not.
    orbit_run.current_ic = 2;
    ViewPoint huge = point(1e6, 0, 20 - 1e-5);
    EXPECT_EQ(apply_perspective(huge, 20.0), 0);
    EXPECT_EQ(orbit_run.ic_out_of_bounds[2], 1);
    EXPECT_EQ(orbit_run.ic_out_of_bounds[0], 0);
}

}  // namespace
