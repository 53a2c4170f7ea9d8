// Flow and direction field on the PhasePort: the grid order, the carrier set
// left behind, the orbits against an independent integration, out-of-bounds
// orbits, aborts, the segments of the direction field against the linear
// field computed here, equilibria, a key stopping the field, the refusals.
#include "numerics/flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "equations/records/equation_table.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "numerics/orbit_driver.h"
#include "shell/picture_commands.h"
#include "shell/records/setup_state.h"
#include "tests/support/framebuffer_checks.h"
#include "tests/support/key_feed.h"

namespace {

const Box TOP_PLOT = pixels_of(0.325f, 0.005f, 0.799f, 0.463f);

// The default equation 0: x' = a x + b y, y' = c x + d y.
struct Linear {
    double a, b, c, d;
    void field(const double *x, double *r) const
    {
        r[0] = a * x[0] + b * x[1];
        r[1] = c * x[0] + d * x[1];
    }
};

class Fields : public ::testing::Test {
protected:
    void SetUp() override { start(""); }

    void start(const std::string &keys) { ASSERT_TRUE(start_with_library(keys)); }

    static Linear linear()
    {
        const ParameterSlot *p = equation_table[0].parameters;
        return {p[0].value, p[1].value, p[2].value, p[3].value};
    }

    static void set_linear(double a, double b, double c, double d)
    {
        ParameterSlot *p = equation_table[0].parameters;
        p[0].value = a;
        p[1].value = b;
        p[2].value = c;
        p[3].value = d;
    }

    static bool lit(double x, double y, int colour)
    {
        return near_pixel(pixel_x(TOP_PLOT, x), pixel_y(TOP_PLOT, y), colour);
    }
};

// n = 2 on the default window (x -14..14, y -10..10).
const double GRID_2[4][2] = {
    {-14.0 / 3, 10.0 / 3}, {14.0 / 3, 10.0 / 3}, {-14.0 / 3, -10.0 / 3}, {14.0 / 3, -10.0 / 3}};

TEST_F(Fields, FlowVisitsTheGridRowByRowFromTheTop)
{
    // One step per orbit, so the N-th poll belongs to the N-th grid point:
    // aborting there leaves that point in the carrier set.
    for (int n = 1; n <= 4; n++) {
        SCOPED_TRACE(n);
        start("<Busy " + std::to_string(n) + "><Esc><Esc>");
        setup.t_end = 0.1;
        setup.ic_count = 3;
        setup.extend_allowed = 1;
        run_flow(2);
        EXPECT_EQ(setup.ic_count, 1);
        EXPECT_NEAR(setup.ic_table[0][0], GRID_2[n - 1][0], 1e-12);
        EXPECT_NEAR(setup.ic_table[0][1], GRID_2[n - 1][1], 1e-12);
        EXPECT_EQ(setup.extend_allowed, 0);
        EXPECT_EQ(count_exchange("computing"), n);
    }
}

// A window reversed by a saved screen keeps its grid inside: the same four
// points, visited from the window's own top left.
TEST_F(Fields, AReversedWindowKeepsItsGridInside)
{
    for (int n = 1; n <= 4; n++) {
        SCOPED_TRACE(n);
        start("<Busy " + std::to_string(n) + "><Esc><Esc>");
        setup.x_min = 14;
        setup.x_max = -14;
        setup.y_min = 10;
        setup.y_max = -10;
        setup.t_end = 0.1;
        run_flow(2);
        EXPECT_NEAR(setup.ic_table[0][0], -GRID_2[n - 1][0], 1e-12);
        EXPECT_NEAR(setup.ic_table[0][1], -GRID_2[n - 1][1], 1e-12);
    }
}

TEST_F(Fields, CompleteFlowAgainstAnIndependentIntegration)
{
    setup.ic_count = 2;
    run_flow(2);
    EXPECT_EQ(setup.ic_count, 1);
    EXPECT_NEAR(setup.ic_table[0][0], setup.x_min + 2 * (28.0 / 3), 1e-12);
    EXPECT_NEAR(setup.ic_table[0][1], setup.y_min + 20.0 / 3, 1e-12);
    EXPECT_EQ(count_exchange("computing"), 4);
    // The last orbit: 150 Runge-Kutta steps of 0.1 from the last grid point.
    const Linear f = linear();
    double x[2] = {GRID_2[3][0], GRID_2[3][1]};
    for (int i = 0; i < 150; i++) {
        double k1[2], k2[2], k3[2], k4[2], t[2];
        f.field(x, k1);
        for (int j = 0; j < 2; j++)
            t[j] = x[j] + 0.05 * k1[j];
        f.field(t, k2);
        for (int j = 0; j < 2; j++)
            t[j] = x[j] + 0.05 * k2[j];
        f.field(t, k3);
        for (int j = 0; j < 2; j++)
            t[j] = x[j] + 0.1 * k3[j];
        f.field(t, k4);
        for (int j = 0; j < 2; j++)
            x[j] += 0.1 / 6 * (k1[j] + 2 * k2[j] + 2 * k3[j] + k4[j]);
    }
    EXPECT_NEAR(orbit_run.orbit_state[0][0], x[0], 1e-9);
    EXPECT_NEAR(orbit_run.orbit_state[0][1], x[1], 1e-9);
    // The grid dots are drawn again on top of the orbits.
    for (const auto &p : GRID_2)
        EXPECT_TRUE(lit(p[0], p[1], 10));
}

TEST_F(Fields, AnOrbitLeavingTheBoundsIsReportedAndTheFlowGoesOn)
{
    set_linear(1, 0, 0, 1);  // e^t: beyond 1e7 before t = 15
    run_flow(2);
    const std::vector<std::string> m = messages();
    ASSERT_EQ(m.size(), 4u);
    for (const std::string &text : m)
        EXPECT_EQ(text.rfind("IC 1 out of bounds at time ", 0), 0u) << text;
    EXPECT_NEAR(setup.ic_table[0][0], GRID_2[3][0], 1e-12);
    EXPECT_NEAR(setup.ic_table[0][1], GRID_2[3][1], 1e-12);
}

TEST_F(Fields, DirectionFieldSegmentsFollowTheField)
{
    run_direction_field(2);
    const Linear f = linear();
    const double len = 0.42 * (20.0 / 3);
    for (const auto &p : GRID_2) {
        double r[2];
        f.field(p, r);
        const double m = std::hypot(r[0], r[1]);
        EXPECT_TRUE(lit(p[0] + len * r[0] / m, p[1] + len * r[1] / m, 7));
        // Nothing the other way.
        EXPECT_FALSE(lit(p[0] - len * r[0] / m, p[1] - len * r[1] / m, 7));
        EXPECT_TRUE(lit(p[0], p[1], 10));
    }
    EXPECT_EQ(exchanges(),
              (std::vector<std::string>{
                  "notice: Computing Direction Field... Press <ESC> to abort.", "notice:  "}));
}

// A segment is as long as it should be: its end lit, the pixel one step
// past it along the segment dark.
TEST_F(Fields, DirectionFieldSegmentsEndAtTheirLength)
{
    run_direction_field(2);
    const Linear f = linear();
    const double len = 0.42 * (20.0 / 3);
    for (const auto &p : GRID_2) {
        double r[2];
        f.field(p, r);
        const double m = std::hypot(r[0], r[1]);
        const int x0 = pixel_x(TOP_PLOT, p[0]), y0 = pixel_y(TOP_PLOT, p[1]);
        const int x1 = pixel_x(TOP_PLOT, p[0] + len * r[0] / m),
                  y1 = pixel_y(TOP_PLOT, p[1] + len * r[1] / m);
        // One pixel further, a step along the longer of its screen directions.
        const int dx = x1 - x0, dy = y1 - y0;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        ASSERT_GT(steps, 2);
        EXPECT_EQ(gk_framebuffer[y1][x1], 7) << p[0] << ", " << p[1];
        const int past_x = x1 + (int)std::lround((double)dx / steps);
        const int past_y = y1 + (int)std::lround((double)dy / steps);
        EXPECT_NE(gk_framebuffer[past_y][past_x], 7) << p[0] << ", " << p[1];
    }
}

// For a map the segment shows where the map moves the point, F(x) - x: the
// orbits of linmap2d spiral in, and so do its segments.
TEST_F(Fields, MapSegmentsShowTheDisplacement)
{
    const int LINMAP2D = 47;
    setup.current_equation = LINMAP2D;
    setup.algorithm = 0;
    const ParameterSlot *k = equation_table[LINMAP2D].parameters;
    run_direction_field(2);
    const double len = 0.42 * (20.0 / 3);
    for (const auto &p : GRID_2) {
        const double fx = k[0].value * p[0] + k[1].value * p[1],
                     fy = k[2].value * p[0] + k[3].value * p[1];
        const double u = fx - p[0], v = fy - p[1], m = std::hypot(u, v);
        EXPECT_TRUE(lit(p[0] + len * u / m, p[1] + len * v / m, 7)) << p[0] << ", " << p[1];
        const double mf = std::hypot(fx, fy);
        EXPECT_FALSE(lit(p[0] + len * fx / mf, p[1] + len * fy / mf, 7)) << "not towards F(x)";
        // Towards the fixed point at the origin: the distance shrinks.
        EXPECT_LT(std::hypot(p[0] + len * u / m, p[1] + len * v / m), std::hypot(p[0], p[1]));
    }

    // The fixed point at the middle of a 3 x 3 grid shows only its dot.
    start("");
    setup.current_equation = LINMAP2D;
    setup.algorithm = 0;
    run_direction_field(3);
    const int cx = pixel_x(TOP_PLOT, 0), cy = pixel_y(TOP_PLOT, 0);
    EXPECT_EQ(count_colour({cx - 12, cy - 12, cx + 12, cy + 12}, 7), 0);
    EXPECT_GT(count_colour(TOP_PLOT, 7), 0);
}

TEST_F(Fields, AnEquilibriumShowsOnlyItsDot)
{
    // n = 3: the middle grid point is the origin, where the linear field vanishes.
    run_direction_field(3);
    const int cx = pixel_x(TOP_PLOT, 0), cy = pixel_y(TOP_PLOT, 0);
    const Box around = {cx - 12, cy - 12, cx + 12, cy + 12};
    EXPECT_EQ(count_colour(around, 7), 0);
    EXPECT_EQ(count_colour(around, 10), 1);
    EXPECT_GT(count_colour(TOP_PLOT, 7), 0);

    // A field weaker than 1e-9 everywhere counts as vanishing: dots only.
    start("");
    set_linear(1e-11, 0, 0, 1e-11);
    run_direction_field(3);
    EXPECT_EQ(count_colour(TOP_PLOT, 7), 0);
    EXPECT_EQ(count_colour(TOP_PLOT, 10), 9);
}

TEST_F(Fields, AnyKeyStopsTheDirectionField)
{
    struct {
        const char *keys;
        int blank_notices;  // an ESC clears the line once more
    } cases[] = {{"<Busy 3>a", 1}, {"<Busy 3><Esc>", 2}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.keys);
        start(c.keys);
        run_direction_field(2);
        const Linear f = linear();
        const double len = 0.42 * (20.0 / 3);
        for (int i = 0; i < 4; i++) {
            double r[2];
            f.field(GRID_2[i], r);
            const double m = std::hypot(r[0], r[1]);
            EXPECT_EQ(lit(GRID_2[i][0] + len * r[0] / m, GRID_2[i][1] + len * r[1] / m, 7), i < 2)
                << i;
        }
        EXPECT_EQ(count_exchange("notice:  "), c.blank_notices);
    }
}

TEST_F(Fields, RefusalsAndGridQuestions)
{
    struct Case {
        const char *name;
        void (*command)();
        int dimension;
        int open_phase_port;
        double t_start;
        const char *keys;
        std::vector<std::string> messages;
        int orbits;
    } cases[] = {
        {"flow dimension", draw_flow, 3, 1, 0, "", {"Flow is for dimension 2 only!"}, 0},
        {"flow view", draw_flow, 2, 0, 0, "", {"Phase portrait view has to be open!"}, 0},
        {"flow times", draw_flow, 2, 1, -1, "", {"Step size and Time not compatible!"}, 0},
        {"flow range",
         draw_flow,
         2,
         1,
         0,
         "1\n31\nx\n2\n",
         {"Out of range (2, 30)!", "Out of range (2, 30)!", "Invalid input -- try again!"},
         4},
        {"flow empty answer", draw_flow, 2, 1, 0, "\n", {}, 0},
        {"field dimension",
         draw_direction_field,
         1,
         1,
         0,
         "",
         {"Direction Field is for dimension 2 only!"},
         0},
        {"field view", draw_direction_field, 2, 0, 0, "", {"Phase portrait view must be open!"}, 0},
        {"field range", draw_direction_field, 2, 1, 0, "41\n\n", {"Out of range (2, 40)!"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.keys);
        setup.dimension = c.dimension;
        if (!c.open_phase_port)
            setup.top_view = VIEW_XI_VS_T;
        setup.t_start = c.t_start;
        c.command();
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(count_exchange("computing"), c.orbits);
        if (c.orbits == 0) {
            EXPECT_EQ(count_lit(TOP_PLOT), 0);
        }
    }
}

}  // namespace
