// The plot views on the framebuffer: closed views draw nothing, maps show
// dots and flows lines, the one-dimensional rule, the axes cross and its
// erasure, the label columns by slot, the stairs axes, the Xi vs. T ticks,
// the rotated-axes indicator and the Flash cross-hair.
#include "graphics/plot_views.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/figure_record.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "graphics/text_panels.h"
#include "shell/program_state.h"
#include "shell/records/setup_state.h"
#include "tests/support/framebuffer_checks.h"

namespace {

// Screen areas given as fractions of the screen's width and height, measured from the top-left
// corner. In the resulting Box all four edges belong to the area, which is why the loops below run
// with <=, and y grows downwards, so bottom is the larger number.
const Box TOP_PLOT = pixels_of(0.325f, 0.005f, 0.799f, 0.463f);
const Box BIG_PLOT = pixels_of(0.125f, 0.005f, 0.999f, 0.936f);
const Box TOP_LEFT_COLUMN = pixels_of(0.165f, 0.095f, 0.285f, 0.413f);
const Box TOP_RIGHT_COLUMN = pixels_of(0.839f, 0.095f, 0.959f, 0.413f);
// Drives the views through the global setup record and checks the global framebuffer, so a test
// owns neither. Tests that loop over cases call SetUp themselves to begin each case with a blank
// screen and default settings.
class PlotViewsTest : public ::testing::Test {
protected:
    void SetUp() override { reset_program_state(); }

    // kind in the TOP slot (nothing below), or as the big view.
    void open_alone(int kind, bool big = false)
    {
        // Exactly one of the three slots gets the kind. The big view and the two half slots are
        // alternatives, so the others are emptied explicitly.
        setup.top_view = big ? VIEW_NONE : kind;
        setup.bottom_view = VIEW_NONE;
        setup.big_view = big ? kind : VIEW_NONE;
    }
};

// ---- closed views ------------------------------------------------------------------

struct ClosedCase {
    // kind is the view that call draws into, and the one view the test must keep closed while call
    // runs.
    const char *name;
    int kind;
    std::function<void()> call;
};

TEST_F(PlotViewsTest, ClosedViewDrawsNothingWhileOthersFillTheScreen)
{
    ViewPoint e1{1, 0, 0, 1}, e2{0, 1, 0, 1}, e3{0, 0, 1, 1};
    const std::vector<ClosedCase> cases = {
        {"phase point", VIEW_PHASE_PORT, [] { plot_phase_point(0, 1, 1); }},
        {"cut point", VIEW_CUT_PLANE, [] { plot_cut_point(0, 1, 1); }},
        {"map point", VIEW_MAP_POINCARE, [] { plot_map_point(0, 1, 1); }},
        {"xi point", VIEW_XI_VS_T, [] { plot_xi_point(0, 1, 1); }},
        {"stairs point", VIEW_STAIRS, [] { plot_stairs_point(1, 1, 2); }},
        {"grid dots", VIEW_PHASE_PORT, [] { plot_grid_dots(5, 1, 1); }},
        {"phase view", VIEW_PHASE_PORT, [] { draw_phase_view(VIEW_PHASE_PORT); }},
        {"cut view", VIEW_CUT_PLANE, [] { draw_phase_view(VIEW_CUT_PLANE); }},
        {"map view", VIEW_MAP_POINCARE, [] { draw_map_view(); }},
        {"xi view", VIEW_XI_VS_T, [] { draw_xi_view(); }},
        {"stairs view", VIEW_STAIRS, [] { draw_stairs_view(); }},
        {"axes cross", VIEW_CUT_PLANE, [] { draw_axes_cross(VIEW_CUT_PLANE); }},
        {"window labels", VIEW_MAP_POINCARE, [] { draw_window_labels(VIEW_MAP_POINCARE); }},
        {"stairs axes", VIEW_STAIRS, [] { draw_stairs_axes(); }},
        {"stairs labels", VIEW_STAIRS, [] { draw_stairs_labels(); }},
        {"xi axes", VIEW_XI_VS_T, [] { draw_xi_axes(); }},
        {"xi labels", VIEW_XI_VS_T, [] { draw_xi_labels(); }},
        {"rotation axes", VIEW_PHASE_PORT,
         [&] { draw_rotation_axes(VIEW_PHASE_PORT, e1, e2, e3, INDICATOR_REDRAW); }},
    };
    const int plot_kinds[] = {VIEW_PHASE_PORT, VIEW_CUT_PLANE, VIEW_MAP_POINCARE, VIEW_XI_VS_T,
                              VIEW_STAIRS};
    for (const ClosedCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        setup.dimension = 3;
        setup.flash_on = 1;
        setup.algorithm = 1;
        setup.ic_count = 6;
        reset_pens();
        // The two slots hold other plot views, drawn with everything.
        int open[2], n = 0;
        for (int k : plot_kinds)
            if (k != c.kind && n < 2)
                open[n++] = k;
        setup.top_view = open[0];
        setup.bottom_view = open[1];
        draw_view(open[0]);
        draw_view(open[1]);
        std::vector<uint8_t> before = screen_pixels();
        c.call();
        EXPECT_EQ(screen_pixels(), before);
    }
}

// ---- points -----------------------------------------------------------------------

struct PenCase {
    // algorithm 0 is a difference equation, whose points stay separate; the other values integrate
    // a flow. lines says whether successive points must be joined.
    const char *name;
    int kind;
    int algorithm;
    bool lines;
};

class PointRuleTest : public PlotViewsTest, public ::testing::WithParamInterface<PenCase> {};

TEST_P(PointRuleTest, MapsShowDotsFlowsShowLines)
{
    const PenCase &c = GetParam();
    open_alone(c.kind);
    setup.algorithm = c.algorithm;
    setup.ic_count = 2;
    reset_pens();
    set_cut_colour(1, 3);
    int colour = c.kind == VIEW_CUT_PLANE ? 3
                                          : (is_map_algorithm(c.algorithm) ? orbit_colour_bright[1]
                                                                           : orbit_colour_dim[1]);
    auto plot = [&](double x, double y) {
        if (c.kind == VIEW_CUT_PLANE)
            plot_cut_point(1, x, y);
        else
            plot_phase_point(1, x, y);
    };
    plot(-10, -5);
    EXPECT_EQ(count_lit(SCREEN), 1) << "the first point is a dot";
    EXPECT_EQ(count_colour(TOP_PLOT, colour), 1);
    plot(10, 5);
    plot(10, -5);
    if (c.lines) {
        EXPECT_GT(count_colour(TOP_PLOT, colour), 100);
        // Halfway along the first segment.
        EXPECT_TRUE(near_pixel(pixel_x(TOP_PLOT, 0), pixel_y(TOP_PLOT, 0), colour));
    } else {
        EXPECT_EQ(count_colour(TOP_PLOT, colour), 3);
    }
    EXPECT_EQ(count_lit(SCREEN), count_colour(TOP_PLOT, colour));
}

INSTANTIATE_TEST_SUITE_P(Cases, PointRuleTest,
                         ::testing::Values(PenCase{"phase_map", VIEW_PHASE_PORT, 0, false},
                                           PenCase{"phase_euler", VIEW_PHASE_PORT, 1, true},
                                           PenCase{"phase_runge_kutta", VIEW_PHASE_PORT, 3, true},
                                           PenCase{"cut_map", VIEW_CUT_PLANE, 0, false},
                                           PenCase{"cut_improved_euler", VIEW_CUT_PLANE, 2, true}),
                         [](const ::testing::TestParamInfo<PenCase> &i) {
                             return std::string(i.param.name);
                         });

// A reset pen must forget its last point: the next point adds one pixel instead of a line across
// from x = -10 to x = 10.
TEST_F(PlotViewsTest, ResetPenStartsANewLine)
{
    open_alone(VIEW_PHASE_PORT);
    reset_pens();
    plot_phase_point(0, -10, -5);
    plot_phase_point(0, -10, 5);
    int segment = count_lit(SCREEN);
    reset_pen(0);
    plot_phase_point(0, 10, 5);
    EXPECT_EQ(count_lit(SCREEN), segment + 1);
    // Another orbit's pen is its own.
    reset_pen(1);
    // If resetting pen 1 had lifted pen 0 too, these two calls would add one dot each and the
    // total would be segment + 3. The vertical line from (10, 5) to (10, -5) takes it well past
    // segment + 20.
    plot_phase_point(1, 0, 0);
    plot_phase_point(0, 10, -5);
    EXPECT_GT(count_lit(SCREEN), segment + 20);
}

// Toggling swaps colours 3 and 1. A pen still at 0, with no side chosen yet, goes to 3.
TEST_F(PlotViewsTest, CutColourFollowsTheSideOfThePlane)
{
    open_alone(VIEW_CUT_PLANE);
    setup.algorithm = 0;
    set_cut_colour(0, 3);
    toggle_cut_colour(0);
    EXPECT_EQ(plot_pens.cut_colour[0], 1);
    plot_cut_point(0, 1, 1);
    EXPECT_EQ(count_colour(TOP_PLOT, 1), 1);
    toggle_cut_colour(0);
    EXPECT_EQ(plot_pens.cut_colour[0], 3);
    plot_pens.cut_colour[1] = 0;
    toggle_cut_colour(1);
    EXPECT_EQ(plot_pens.cut_colour[1], 3);
}

// line_y is the height at which a one-dimensional orbit is drawn, 60 % of the way up the window:
// -10 + 0.6 * 20 = 2, -4 + 0.6 * 20 = 8 and 0 + 0.6 * 1 = 0.6.
struct WindowCase {
    double y_min, y_max, line_y;
};

// Draws the expected picture as a two-dimensional orbit at line_y, then the same x values with
// dimension 1, and wants identical screens for both dots and lines.
TEST_F(PlotViewsTest, OneDimensionalOrbitRunsAlongAFixedLine)
{
    const WindowCase cases[] = {{-10, 10, 2}, {-4, 16, 8}, {0, 1, 0.6}};
    for (const WindowCase &w : cases) {
        for (int algorithm : {0, 3}) {
            SCOPED_TRACE(std::to_string(w.y_min) + ".." + std::to_string(w.y_max));
            SetUp();
            open_alone(VIEW_PHASE_PORT);
            setup.y_min = w.y_min;
            setup.y_max = w.y_max;
            setup.algorithm = algorithm;
            setup.dimension = 2;
            reset_pens();
            plot_phase_point(0, -3, w.line_y);
            plot_phase_point(0, 6, w.line_y);
            std::vector<uint8_t> expected = screen_pixels();

            SetUp();
            open_alone(VIEW_PHASE_PORT);
            setup.y_min = w.y_min;
            setup.y_max = w.y_max;
            setup.algorithm = algorithm;
            setup.dimension = 1;
            reset_pens();
            // The y values lie far outside every window here. If they were used at all, the points
            // would be clipped away or misplaced.
            plot_phase_point(0, -3, 1234.0);
            plot_phase_point(0, 6, -77.0);
            EXPECT_EQ(screen_pixels(), expected);
        }
    }
}

TEST_F(PlotViewsTest, MapPointsAreAlwaysDots)
{
    open_alone(VIEW_MAP_POINCARE);
    setup.algorithm = 3;
    for (int i = 0; i < 5; ++i)
        plot_map_point(2, -10 + 5 * i, i);
    EXPECT_EQ(count_colour(TOP_PLOT, orbit_colour_bright[2]), 5);
    EXPECT_EQ(count_lit(SCREEN), 5);
}

// The arguments after the orbit are the coordinate and then the time. Value -14 at time 0 is the
// bottom-left corner and 14 at time 10 the top-right one, so swapped arguments or a wrong scale
// would miss a corner.
TEST_F(PlotViewsTest, XiPointsJoinInTimeAndCoordinate)
{
    open_alone(VIEW_XI_VS_T);
    setup.t_end = 10;
    setup.xi_time_origin = 0;
    reset_pens();
    plot_xi_point(0, -14, 0);
    EXPECT_EQ(count_lit(SCREEN), 1);
    plot_xi_point(0, 14, 10);
    Box xi = pixels_of(0.14f, 0.06f, 0.958f, 0.408f);
    // A diagonal from the bottom-left to the top-right corner of the plot area.
    EXPECT_EQ(gk_framebuffer[xi.bottom][xi.left], orbit_colour_dim[0]);
    EXPECT_EQ(gk_framebuffer[xi.top][xi.right], orbit_colour_dim[0]);
}

// The last argument selects the colour: 2 gives colour 4, while 1 and 7 both give colour 3. The
// line continues from 1 to 7, and restarting it keeps the second curve from being joined to the
// first dot.
TEST_F(PlotViewsTest, StairsPointColourByCurve)
{
    open_alone(VIEW_STAIRS);
    restart_stairs_line();
    plot_stairs_point(1, 1, 2);
    EXPECT_EQ(count_colour(TOP_PLOT, 4), 1);
    restart_stairs_line();
    plot_stairs_point(-5, 1, 1);
    plot_stairs_point(-5, -5, 7);
    EXPECT_EQ(count_colour(TOP_PLOT, 4), 1);
    EXPECT_GT(count_colour(TOP_PLOT, 3), 10);
}

// A cobweb step draws, records and leaves the pen as its two points do:
// from a line's start or its middle, in the top slot or big, with Flash,
// while a run keeps the selection or not, with the view closed.
TEST_F(PlotViewsTest, CobwebStepIsItsTwoPoints)
{
    struct Case {
        const char *name;
        bool start, big, flash, keep, closed;
    };
    const Case cases[] = {
        {"middle", false, false, false, true, false}, {"start", true, false, false, true, false},
        {"big", false, true, false, true, false},     {"flash", false, false, true, true, false},
        {"unkept", true, false, false, false, false}, {"closed", false, false, false, true, true},
    };
    struct Trace {
        std::vector<uint8_t> screen;
        std::vector<FigureStrand> strands;
        Pen pen;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = [&](bool step) {
            reset_program_state();
            open_alone(c.closed ? VIEW_PHASE_PORT : VIEW_STAIRS, c.big);
            setup.flash_on = c.flash;
            restart_stairs_line();
            keep_point_selection(c.keep);
            if (!c.start)
                plot_stairs_point(0.5, 0, 1);
            const double xs[] = {0.5, 0.9, -0.3, 2, 0.1};
            for (int k = 0; k + 1 < 5; k++) {
                if (step) {
                    plot_cobweb_step(xs[k], xs[k + 1]);
                } else {
                    plot_stairs_point(xs[k], xs[k + 1], 1);
                    plot_stairs_point(xs[k + 1], xs[k + 1], 1);
                }
            }
            keep_point_selection(false);
            gk_crosshair_off();
            return Trace{screen_pixels(), figure_strands(VIEW_STAIRS), plot_pens.stairs};
        };
        const Trace points = run(false), steps = run(true);
        EXPECT_TRUE(steps.screen == points.screen);
        ASSERT_EQ(steps.strands.size(), points.strands.size());
        for (size_t i = 0; i < steps.strands.size(); i++) {
            EXPECT_EQ(steps.strands[i].xy, points.strands[i].xy);
            EXPECT_EQ(steps.strands[i].info.role, points.strands[i].info.role);
        }
        EXPECT_EQ(steps.pen.first, points.pen.first);
        EXPECT_EQ(steps.pen.x, points.pen.x);
        EXPECT_EQ(steps.pen.y, points.pen.y);
        EXPECT_EQ(count_colour(c.big ? BIG_PLOT : TOP_PLOT, 3) > 10, !c.closed);
    }
}

TEST_F(PlotViewsTest, GridDotsStepFromTheTopLeftCorner)
{
    open_alone(VIEW_PHASE_PORT);
    plot_grid_dots(3, 7.0, 5.0);
    EXPECT_EQ(count_colour(TOP_PLOT, 10), 9);
    EXPECT_EQ(count_lit(SCREEN), 9);
    for (double y : {5.0, 0.0, -5.0})
        for (double x : {-7.0, 0.0, 7.0})
            EXPECT_EQ(gk_framebuffer[pixel_y(TOP_PLOT, y)][pixel_x(TOP_PLOT, x)], 10)
                << x << "," << y;
}

// A window of zero width has no scale from world to pixels, since the range would be a divisor of
// zero. Points and grid dots must then be dropped, even a point whose value equals both limits.
TEST_F(PlotViewsTest, EmptyWindowDrawsNothing)
{
    open_alone(VIEW_XI_VS_T);
    setup.xi_min = setup.xi_max = 3;
    reset_pens();
    plot_xi_point(0, 3, 1);
    plot_xi_point(0, 3, 2);
    EXPECT_EQ(count_lit(SCREEN), 0);

    // No SetUp is needed here: the first half has just shown that the screen is still empty.
    open_alone(VIEW_PHASE_PORT);
    setup.x_max = setup.x_min;
    plot_phase_point(0, 200, 20);
    plot_phase_point(0, 300, 40);
    plot_grid_dots(4, 1, 1);
    EXPECT_EQ(count_lit(SCREEN), 0);
}

// The probes sit four pixels from the point, on an arm of the cross-hair and clear of the dot
// itself. One looks to the right and one below, so both arms are covered.
TEST_F(PlotViewsTest, CrossHairFollowsTheNewestPointWithFlash)
{
    open_alone(VIEW_PHASE_PORT);
    setup.flash_on = 1;
    gk_device_coords();
    gk_set_crosshair(5, 5, 14);
    setup.algorithm = 0;
    plot_phase_point(0, -7, 5);
    int x1 = pixel_x(TOP_PLOT, -7), y1 = pixel_y(TOP_PLOT, 5);
    EXPECT_EQ(gk_framebuffer[y1][x1 + 4], 14);
    setup.algorithm = 3;
    // Without the reset, the flow would draw a line from the old point, and the check there would
    // no longer see only the cross-hair's removal.
    reset_pens();
    plot_phase_point(0, 7, -5);
    EXPECT_EQ(gk_framebuffer[y1][x1 + 4], 0) << "the cross-hair left the old point";
    EXPECT_EQ(gk_framebuffer[pixel_y(TOP_PLOT, -5) + 4][pixel_x(TOP_PLOT, 7)], 14);
    gk_crosshair_off();
    EXPECT_EQ(count_colour(SCREEN, 14), 0);
}

// ---- decorations --------------------------------------------------------------------

TEST_F(PlotViewsTest, AxesOffErasesTheCrossAndWhatLiesOnIt)
{
    open_alone(VIEW_PHASE_PORT);
    draw_phase_view(VIEW_PHASE_PORT);
    int cross = count_colour(TOP_PLOT, 7);
    ASSERT_GT(cross, 29 + 21);
    reset_pens();
    plot_phase_point(0, -10, 0);
    plot_phase_point(0, 10, 0);  // along the horizontal axis line
    plot_phase_point(0, 10, 8);
    int mid_y = (TOP_PLOT.top + TOP_PLOT.bottom + 1) / 2;
    ASSERT_GT(
        count_colour({TOP_PLOT.left, mid_y - 1, TOP_PLOT.right, mid_y + 1}, orbit_colour_dim[0]),
        100);

    setup.axes_on = 0;
    draw_axes_cross(VIEW_PHASE_PORT);
    EXPECT_EQ(count_colour(TOP_PLOT, 7), 0);
    EXPECT_EQ(
        count_colour({TOP_PLOT.left, mid_y - 1, TOP_PLOT.right, mid_y + 1}, orbit_colour_dim[0]),
        0);
    EXPECT_GT(count_colour(TOP_PLOT, orbit_colour_dim[0]), 10) << "the rest of the orbit stays";
    setup.axes_on = 1;
    draw_axes_cross(VIEW_PHASE_PORT);
    EXPECT_EQ(count_colour(TOP_PLOT, 7), cross);
}

TEST_F(PlotViewsTest, BigViewsHaveNoLabelColumnsAndTheWholeSlot)
{
    struct Case {
        int kind;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {VIEW_PHASE_PORT, [] { draw_phase_view(VIEW_PHASE_PORT); }},
        {VIEW_CUT_PLANE, [] { draw_phase_view(VIEW_CUT_PLANE); }},
        {VIEW_MAP_POINCARE, [] { draw_map_view(); }},
        {VIEW_STAIRS, [] { draw_stairs_view(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        SetUp();
        open_alone(c.kind);
        c.draw();
        EXPECT_GT(count_colour(TOP_LEFT_COLUMN, 3), 0);
        EXPECT_GT(count_colour(TOP_RIGHT_COLUMN, 3), 0);

        SetUp();
        open_alone(c.kind, true);
        c.draw();
        EXPECT_EQ(count_colour(SCREEN, 3), 0) << "no min/max values";
        EXPECT_GT(count_colour(SCREEN, 15), 0);
        EXPECT_EQ(count_colour(SCREEN, 15),
                  count_colour(pixels_of(0.125f, 0.005f, 0.4f, 0.06f), 15))
            << "white only in the title";
        // The point at the window's lower-left corner lands on the slot's.
        setup.algorithm = 0;
        set_cut_colour(0, 3);
        plot_phase_point(0, setup.x_min, setup.y_min);
        plot_cut_point(0, setup.x_min, setup.y_min);
        plot_map_point(0, setup.x_min, setup.y_min);
        restart_stairs_line();
        plot_stairs_point(setup.x_min, setup.y_min, 2);
        EXPECT_NE(gk_framebuffer[BIG_PLOT.bottom][BIG_PLOT.left], 0);
    }
}

TEST_F(PlotViewsTest, WindowLabelRowsByDimensionAndKind)
{
    struct Case {
        int kind, dimension;
        bool z_row;
    };
    const Case cases[] = {{VIEW_PHASE_PORT, 2, false},
                          {VIEW_PHASE_PORT, 3, true},
                          {VIEW_CUT_PLANE, 4, true},
                          {VIEW_MAP_POINCARE, 3, false}};
    // World y below 50 of the 0..300 column: only the z value writes there.
    Box column_bottom = TOP_LEFT_COLUMN;
    column_bottom.top =
        column_bottom.bottom - (column_bottom.bottom - column_bottom.top) * 50 / 300;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " dim " + std::to_string(c.dimension));
        SetUp();
        open_alone(c.kind);
        setup.dimension = c.dimension;
        draw_window_labels(c.kind);
        EXPECT_EQ(count_colour(column_bottom, 3) > 0, c.z_row);
    }
}

TEST_F(PlotViewsTest, XiTicksAreShorterInTheBigView)
{
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big" : "half");
        SetUp();
        open_alone(VIEW_XI_VS_T, big);
        draw_xi_axes();
        Box area =
            big ? pixels_of(0.14f, 0.06f, 0.958f, 0.881f) : pixels_of(0.14f, 0.06f, 0.958f, 0.408f);
        int tick_x = area.left + int(std::lround((area.right - area.left) * 0.5));
        int rows = 0;
        for (int y = area.top; y <= area.bottom; ++y)
            rows += gk_framebuffer[y][tick_x] == 7;
        double per_unit = (area.bottom - area.top) / 10.0;
        double half = big ? 0.15 : 0.25;
        EXPECT_NEAR(rows, 2 * half * per_unit + 1, 1.0);
    }
}

TEST_F(PlotViewsTest, StairsAxesRedrawRemovesTheOldAxes)
{
    open_alone(VIEW_STAIRS);
    setup.dimension = 1;
    draw_stairs_view();
    setup.x_min = -2;
    setup.x_max = 6;
    setup.y_min = -1;
    setup.y_max = 9;
    draw_stairs_axes();
    std::vector<uint8_t> plot;
    for (int y = TOP_PLOT.top; y <= TOP_PLOT.bottom; ++y)
        for (int x = TOP_PLOT.left; x <= TOP_PLOT.right; ++x)
            plot.push_back(gk_framebuffer[y][x]);

    gk_reset();
    reset_plot_pens();
    draw_stairs_view();
    std::vector<uint8_t> fresh;
    for (int y = TOP_PLOT.top; y <= TOP_PLOT.bottom; ++y)
        for (int x = TOP_PLOT.left; x <= TOP_PLOT.right; ++x)
            fresh.push_back(gk_framebuffer[y][x]);
    EXPECT_EQ(plot, fresh);
    EXPECT_GT(count_colour(TOP_PLOT, 7), 100);
}

// dimension_at_erase is the dimension in force when the indicator is removed, which may be lower
// than when it was drawn.
struct IndicatorCase {
    const char *name;
    int dimension_at_erase;
};

TEST_F(PlotViewsTest, RotationIndicatorErasesWhatItDrew)
{
    const IndicatorCase cases[] = {{"same dimension", 3}, {"dimension dropped", 2}};
    ViewPoint ex{0.8, 0.6, 0, 1}, ey{-0.6, 0.8, 0, 1}, ez{0, 0, 1, 1};
    for (const IndicatorCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        open_alone(VIEW_CUT_PLANE);
        setup.axes_on = 0;
        setup.dimension = 3;
        draw_phase_view(VIEW_CUT_PLANE);
        std::vector<uint8_t> clean = screen_pixels();
        draw_rotation_axes(VIEW_CUT_PLANE, ex, ey, ez, INDICATOR_DRAW);
        EXPECT_GT(count_colour(TOP_PLOT, 7), 50);
        // Another rotation: the old lines go, the new ones come.
        ViewPoint rx{0, 1, 0, 1}, ry{-1, 0, 0, 1};
        draw_rotation_axes(VIEW_CUT_PLANE, rx, ry, ez, INDICATOR_REDRAW);
        EXPECT_EQ(gk_framebuffer[pixel_y(TOP_PLOT, 0)][pixel_x(TOP_PLOT, 0)], 7);
        setup.dimension = c.dimension_at_erase;
        draw_rotation_axes(VIEW_CUT_PLANE, rx, ry, ez, INDICATOR_ERASE);
        EXPECT_EQ(screen_pixels(), clean);
    }
}

TEST_F(PlotViewsTest, RotationIndicatorNeedsThreeDimensionsToDraw)
{
    open_alone(VIEW_PHASE_PORT);
    setup.dimension = 2;
    ViewPoint ex{1, 0, 0, 1}, ey{0, 1, 0, 1}, ez{0, 0, 1, 1};
    draw_rotation_axes(VIEW_PHASE_PORT, ex, ey, ez, INDICATOR_DRAW);
    EXPECT_EQ(count_lit(SCREEN), 0);
    setup.dimension = 3;
    draw_rotation_axes(VIEW_MAP_POINCARE, ex, ey, ez, INDICATOR_DRAW);
    EXPECT_EQ(count_lit(SCREEN), 0) << "MapPoinca has no indicator";
    draw_rotation_axes(VIEW_PHASE_PORT, ex, ey, ez, INDICATOR_DRAW);
    EXPECT_GT(count_lit(SCREEN), 0);
}

}  // namespace
