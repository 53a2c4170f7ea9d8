// The Poincare cut: crossings found, interpolated, counted by direction and
// turned into plane coordinates, checked against points known by hand and
// against an independent integration of the Lorenz system; the skip of the
// first shown step, hidden double crossings, maps, rotated pictures, the
// ValuPoinc table in both layouts, Xtend, the plane dialog and Prt Poinc.
#include "numerics/poincare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogue/cut_plane_dialog.h"
#include "equations/records/equation_table.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/projection.h"
#include "graphics/text_panels.h"
#include "numerics/orbit_driver.h"
#include "shell/picture_commands.h"
#include "shell/records/setup_state.h"
#include "tests/support/builtin_records.h"
#include "tests/support/framebuffer_checks.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

const double PI = 3.14159265358979323846;

// Built-in 17: x' = a x + b y + c z, y' = d x + e y + f z, z' = g x + h y + i z.
const int LINEAR_3D = 17;
const int LORENZ = 16;

// One line pair of a Prt Poinc listing.
struct Listed {
    double time;
    int set;
    double x, y, z;
};

std::vector<Listed> parse_listing(const std::string &text)
{
    std::vector<Listed> out;
    for (size_t pos = text.find("\n     TIME = "); pos != std::string::npos;
         pos = text.find("\n     TIME = ", pos + 1)) {
        Listed l{};
        int ax, ay, az;
        if (std::sscanf(text.c_str() + pos,
                        "\n     TIME = %lf\nIC %d: x%d =  %lf x%d = %lf x%d = %lf", &l.time, &l.set,
                        &ax, &l.x, &ay, &l.y, &az, &l.z) == 8)
            out.push_back(l);
    }
    return out;
}

class Cut : public ::testing::Test {
protected:
    void SetUp() override { start(""); }

    void start(const std::string &keys)
    {
        ASSERT_TRUE(start_with_library(keys));
        setup.top_view = VIEW_CUT_PLANE;
        setup.bottom_view = VIEW_MAP_POINCARE;
    }

    // Built-in 17 with the nine matrix entries, Euler, one set at ic.
    void linear(std::initializer_list<double> m, std::initializer_list<double> ic, double step,
                double t_end)
    {
        make_builtin_current(LINEAR_3D, m);
        setup.algorithm = 1;
        setup.step_size = step;
        setup.t_end = t_end;
        setup.ic_count = 1;
        int i = 0;
        for (double v : ic)
            setup.ic_table[0][i++] = v;
    }

    void plane(double a, double b, double c, double d, int direction)
    {
        setup.plane_a = a;
        setup.plane_b = b;
        setup.plane_c = c;
        setup.plane_d = d;
        setup.plane_direction = direction;
        setup.plane_is_default = 0;
    }

    // A Go in RunMode 3; the records oldest first.
    std::vector<CrossingRecord> go()
    {
        poincare_start(CUT_PLOTTING);
        EXPECT_EQ(start_orbits(RUN_POINCARE), 1);
        return records();
    }

    static std::vector<CrossingRecord> records()
    {
        std::vector<CrossingRecord> out;
        const int32_t n = poincare_run.poincare_total;
        const int32_t kept = n < POINCARE_RING_SIZE ? n : POINCARE_RING_SIZE;
        for (int32_t i = kept - 1; i >= 0; i--)
            out.push_back(
                poincare_run
                    .poincare_ring[(poincare_run.poincare_last_slot - i + 2 * POINCARE_RING_SIZE) %
                                   POINCARE_RING_SIZE]);
        return out;
    }

    // The ValuPoinc panel as drawn must be the panel drawn empty with these
    // rows, oldest first, at the rows of its layout.
    static void expect_table(const std::vector<CrossingRecord> &rows)
    {
        const std::vector<uint8_t> shown = screen_pixels();
        const bool big = setup.big_view == VIEW_VALUES_POINCARE;
        draw_list_panel(VIEW_VALUES_POINCARE);
        select_view_text(VIEW_VALUES_POINCARE, -1);
        gk_set_text_colours(3, 0);
        float y = big ? 355.0f : 310.0f;
        for (const CrossingRecord &r : rows) {
            const double uv[2] = {r.u, r.v};
            write_list_row(20, y, r.set, r.time, uv, 2);
            y -= big ? 25.0f : 40.0f;
        }
        EXPECT_EQ(screen_pixels(), shown);
    }

    // Prt Poinc into a temporary file; its crossings.
    std::vector<Listed> list_run()
    {
        const std::string path = test_temp_path("poincare_listing.txt");
        setup.listing_file = std::fopen(path.c_str(), "w");
        poincare_start(CUT_LISTING);
        EXPECT_EQ(start_orbits(RUN_LIST_POINCARE), 1);
        std::fclose(setup.listing_file);
        setup.listing_file = nullptr;
        const std::string text = read_text_file(path);
        std::remove(path.c_str());
        return parse_listing(text);
    }
};

// Exact arithmetic: Euler on y' = z (z fixed) or z' = x (x fixed) moves in
// binary steps, so the crossing points are known by hand.
struct CrossingCase {
    const char *name;
    std::initializer_list<double> matrix;
    std::initializer_list<double> ic;
    double step, t_end;
    double a, b, c, d;
    int direction;
    int count;          // counted crossings
    double time, u, v;  // the first of them
};

TEST_F(Cut, CrossingsAgainstPointsKnownByHand)
{
    const std::initializer_list<double> y_drift = {0, 0, 0, 0, 0, 1, 0, 0, 0};  // y' = z
    const std::initializer_list<double> z_drift = {0, 0, 0, 0, 0, 0, 1, 0, 0};  // z' = x
    // For the plane y = 0 the frame gives u = -z, v = -x.
    const CrossingCase cases[] = {
        // The default plane y = 0, direction p, crossed upwards between steps
        // (y -0.1 at t 0.9, 0.2 at 1.2): the time of the step after.
        {"default plane upwards", y_drift, {2, -1, 1}, 0.3, 3, 0, 1, 0, 0, 1, 1, 1.2, -1, -2},
        // Downwards only flips the colour.
        {"default plane downwards", y_drift, {2, 1, -1}, 0.3, 3, 0, 1, 0, 0, 1, 0, 0, 0, 0},
        {"direction n downwards", y_drift, {2, 1, -1}, 0.3, 3, 0, 1, 0, 0, -1, 1, 1.2, 1, -2},
        // A step that lands on the plane records its own point; the next
        // step starts from 0 and records nothing.
        {"landing on the plane", y_drift, {2, -1, 1}, 0.25, 3, 0, 1, 0, 0, 1, 1, 1.0, -1, -2},
        // z = 1: u, v are x, y with C > 0 and -x, y with C < 0.
        {"z = 1, C > 0", z_drift, {2, 3, -1}, 0.3, 3, 0, 0, 1, -1, 1, 1, 1.2, 2, 3},
        {"z = 1, C < 0", z_drift, {2, 3, -1}, 0.3, 3, 0, 0, -1, 1, -1, 1, 1.2, -2, 3},
        {"z = 1, C < 0, direction p", z_drift, {2, 3, -1}, 0.3, 3, 0, 0, -1, 1, 1, 0, 0, 0, 0},
        // An oblique plane x + y = 0 with y' = z, crossed at (2, -2, 1):
        // u = -z, v = (y - x) / sqrt 2.
        {"x + y = 0", y_drift, {2, -3, 1}, 0.3, 3, 1, 1, 0, 0, 1, 1, 1.2, -1, -2 * std::sqrt(2.0)},
    };
    for (const CrossingCase &c : cases) {
        SCOPED_TRACE(c.name);
        start("");
        linear(c.matrix, c.ic, c.step, c.t_end);
        plane(c.a, c.b, c.c, c.d, c.direction);
        const std::vector<CrossingRecord> r = go();
        ASSERT_EQ((int)r.size(), c.count);
        if (c.count == 0)
            continue;
        EXPECT_EQ(r[0].set, 0);
        EXPECT_NEAR(r[0].time, c.time, 1e-12);
        EXPECT_NEAR(r[0].u, c.u, 1e-12);
        EXPECT_NEAR(r[0].v, c.v, 1e-12);
    }
}

TEST_F(Cut, SideColoursFollowTheOrbit)
{
    linear({0, 0, 0, 0, 0, 1, 0, 0, 0}, {2, -1, 1}, 0.25, 3);  // y from -1 up to 2
    setup.x_min = -4;
    setup.x_max = 4;
    setup.y_min = -4;
    setup.y_max = 4;
    poincare_start(CUT_PLOTTING);
    EXPECT_EQ(plot_pens.cut_colour[0], 1);
    start_orbits(RUN_POINCARE);
    EXPECT_EQ(plot_pens.cut_colour[0], 3);
    const Box top = pixels_of(0.325f, 0.005f, 0.799f, 0.463f);
    // Below the middle line (y < 0) in colour 1, above in colour 3.
    const Box lower = {top.left, (top.top + top.bottom) / 2 + 2, top.right, top.bottom};
    const Box upper = {top.left, top.top, top.right, (top.top + top.bottom) / 2 - 2};
    EXPECT_GT(count_colour(lower, 1), 0);
    EXPECT_EQ(count_colour(lower, 3), 0);
    EXPECT_GT(count_colour(upper, 3), 0);
    EXPECT_EQ(count_colour(upper, 1), 0);
}

TEST_F(Cut, FirstShownStepRecordsNothingWhenTStartIsNotZero)
{
    // y -0.1 -> 0.15 in the first step: crossed since the initial conditions.
    linear({0, 0, 0, 0, 0, 1, 0, 0, 0}, {0, -0.1, 1}, 0.25, 1);
    EXPECT_EQ(go().size(), 1u);
    setup.t_start = 0.25;
    EXPECT_EQ(go().size(), 0u);
    EXPECT_EQ(poincare_run.cut_skip_first, 0);
    EXPECT_EQ(plot_pens.cut_colour[0], 3);
}

TEST_F(Cut, JumpsPerPlotHideADoubleCrossing)
{
    // x' = y, y' = -x from (1, 0, 0): y = -sin t crosses y = 0 upwards at
    // pi and 3 pi; shown points 6.3 apart see both ends below the plane.
    linear({0, 1, 0, -1, 0, 0, 0, 0, 0}, {1, 0, 0}, 0.1, 12.6);
    setup.algorithm = 3;
    std::vector<CrossingRecord> r = go();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[0].time, PI, 0.1);
    EXPECT_NEAR(r[1].time, 3 * PI, 0.1);
    setup.jumps_per_plot = 63;
    EXPECT_EQ(go().size(), 0u);
}

TEST_F(Cut, DifferenceEquationsAreCountedButNotDrawn)
{
    // The map (x, y, z) -> (-x, -y, z): y changes sign at every step.
    linear({-1, 0, 0, 0, -1, 0, 0, 0, 1}, {1, -1, 1}, 1, 10);
    setup.algorithm = 0;
    setup.bottom_view = VIEW_VALUES_POINCARE;
    setup.top_view = VIEW_MAP_POINCARE;
    draw_view(VIEW_MAP_POINCARE);
    draw_view(VIEW_VALUES_POINCARE);
    const std::vector<uint8_t> before = screen_pixels();
    const std::vector<CrossingRecord> r = go();
    ASSERT_EQ(r.size(), 5u);  // upwards at the odd steps
    for (size_t i = 0; i < r.size(); i++)
        EXPECT_EQ(r[i].time, 1.0 + 2 * i);
    EXPECT_EQ(screen_pixels(), before);
}

TEST_F(Cut, RotatedPictureIsCut)
{
    // A quarter turn about x: the picture's y is the equation's -z, so the
    // plane y = 0 of the picture is z = 0, crossed downwards by z = -0.9 + 2t.
    linear({0, 0, 0, 0, 0, 0, 1, 0, 0}, {2, 3, -0.9}, 0.25, 1);
    rotation_matrix(0, PI / 2, setup.rotation_matrix_1);
    setup.rotated = 1;
    plane(0, 1, 0, 0, 1);
    EXPECT_EQ(go().size(), 0u);
    plane(0, 1, 0, 0, -1);
    std::vector<CrossingRecord> r = go();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].time, 0.5);
    // The crossing point (2, 0, 3) of the picture: u = -z, v = -x.
    EXPECT_NEAR(r[0].u, -3, 1e-9);
    EXPECT_NEAR(r[0].v, -2, 1e-9);
}

// Independent RK4 of the Lorenz system in picture coordinates x, y, z with
// the crossings of z = 27 upwards between shown points.
std::vector<Listed> lorenz_crossings(const double p[3], const double ic[3], double h, int steps,
                                     int jumps)
{
    auto f = [&](const double *x, double *r) {
        r[0] = p[0] * (x[1] - x[0]);
        r[1] = p[1] * x[0] - x[0] * x[2] - x[1];
        r[2] = x[0] * x[1] - p[2] * x[2];
    };
    std::vector<Listed> out;
    double x[3] = {ic[0], ic[1], ic[2]}, prev[3] = {ic[0], ic[1], ic[2]};
    for (int n = 1; n <= steps; n++) {
        double k1[3], k2[3], k3[3], k4[3], t[3];
        f(x, k1);
        for (int i = 0; i < 3; i++)
            t[i] = x[i] + h / 2 * k1[i];
        f(t, k2);
        for (int i = 0; i < 3; i++)
            t[i] = x[i] + h / 2 * k2[i];
        f(t, k3);
        for (int i = 0; i < 3; i++)
            t[i] = x[i] + h * k3[i];
        f(t, k4);
        for (int i = 0; i < 3; i++)
            x[i] += h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
        if (n % jumps)
            continue;
        if (prev[2] < 27 && x[2] >= 27) {
            const double l = (27 - prev[2]) / (x[2] - prev[2]);
            out.push_back(
                {n * h, 1, prev[0] + l * (x[0] - prev[0]), prev[1] + l * (x[1] - prev[1]), 27});
        }
        for (int i = 0; i < 3; i++)
            prev[i] = x[i];
    }
    return out;
}

TEST_F(Cut, LorenzCrossingsMatchAnIndependentIntegration)
{
    setup.current_equation = LORENZ;
    setup.dimension = 3;
    setup.algorithm = 3;
    setup.step_size = 0.01;
    setup.t_end = 20;
    const double ic[3] = {1, 2, 3};
    for (int i = 0; i < 3; i++)
        setup.ic_table[0][i] = ic[i];
    const ParameterSlot *slot = equation_table[LORENZ].parameters;
    const double p[3] = {slot[0].value, slot[1].value, slot[2].value};
    plane(0, 0, 1, -27, 1);
    for (int jumps : {1, 3}) {
        SCOPED_TRACE(jumps);
        setup.jumps_per_plot = jumps;
        const std::vector<Listed> expected = lorenz_crossings(p, ic, 0.01, 2000, jumps);
        const std::vector<Listed> listed = list_run();
        ASSERT_GT(expected.size(), 10u);
        ASSERT_EQ(listed.size(), expected.size());
        for (size_t i = 0; i < listed.size(); i++) {
            EXPECT_NEAR(listed[i].time, expected[i].time, 1e-6);
            EXPECT_EQ(listed[i].set, 1);
            EXPECT_NEAR(listed[i].x, expected[i].x, 1e-7);
            EXPECT_NEAR(listed[i].y, expected[i].y, 1e-7);
            EXPECT_NEAR(listed[i].z, 27, 1e-9);
        }
        // The records of the listing run hold the same crossings, as u, v = x, y.
        const std::vector<CrossingRecord> r = records();
        ASSERT_EQ(poincare_run.poincare_total, (int32_t)expected.size());
        EXPECT_NEAR(r.back().u, expected.back().x, 1e-7);
        EXPECT_NEAR(r.back().v, expected.back().y, 1e-7);
    }
}

TEST_F(Cut, XtendContinuesTheCut)
{
    linear({0, 1, 0, -1, 0, 0, 0, 0, 0}, {1, 0, 0}, 0.1, 30);
    setup.algorithm = 3;
    const std::vector<CrossingRecord> whole = go();
    setup.t_end = 12;
    go();
    setup.t_end = 30;
    EXPECT_EQ(continue_orbits(extension_first_time(), RUN_POINCARE), 1);
    const std::vector<CrossingRecord> extended = records();
    ASSERT_EQ(extended.size(), whole.size());
    for (size_t i = 0; i < whole.size(); i++) {
        EXPECT_NEAR(extended[i].time, whole[i].time, 1e-9);
        EXPECT_NEAR(extended[i].u, whole[i].u, 1e-9);
    }
}

// The ValuPoinc rows after 23 crossings: records 4..23 in the big view,
// 16..23 in a half slot, oldest first.
TEST_F(Cut, ValuesTableShowsTheNewestCrossingsInBothLayouts)
{
    setup.dimension = 3;
    for (bool big : {true, false}) {
        SCOPED_TRACE(big ? "big view" : "two views");
        start("");
        setup.dimension = 3;
        setup.top_view = big ? VIEW_NONE : VIEW_PHASE_PORT;
        setup.bottom_view = big ? VIEW_NONE : VIEW_VALUES_POINCARE;
        setup.big_view = big ? VIEW_VALUES_POINCARE : VIEW_NONE;
        poincare_start(CUT_PLOTTING);
        for (int j = 1; j <= 23; j++) {
            ViewPoint q;
            q.x = 100 + j;
            q.y = -j;
            record_crossing(j % 2, 0.5 * j, q);
        }
        show_poincare_values();
        std::vector<CrossingRecord> newest;
        for (int j = big ? 4 : 16; j <= 23; j++)
            newest.push_back({int16_t(j % 2), 0.5 * j, 100.0 + j, -1.0 * j});
        expect_table(newest);
    }
}

TEST_F(Cut, AnAbortedRunShowsItsCrossingsSoFar)
{
    // y = -sin t crosses upwards at pi and 3 pi; the run stops after 100 steps.
    start("<Busy 100><Esc><Esc>");
    linear({0, 1, 0, -1, 0, 0, 0, 0, 0}, {1, 0, 0}, 0.1, 30);
    setup.algorithm = 3;
    setup.bottom_view = VIEW_VALUES_POINCARE;
    poincare_start(CUT_PLOTTING);
    EXPECT_EQ(start_orbits(RUN_POINCARE), 0);
    const std::vector<CrossingRecord> r = records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[1].time, 3 * PI, 0.1);
    expect_table(r);
}

TEST_F(Cut, PrtPoincListsTheCrossingsOfAGo)
{
    RunDirectory run("prt-poinc");  // the listing named relative to it
    const std::string path = "prt_poinc.txt";
    start(path + "\n");
    setup.current_equation = LORENZ;
    setup.dimension = 3;
    setup.step_size = 0.01;
    setup.t_end = 30;
    for (int i = 0; i < 3; i++)
        setup.ic_table[0][i] = i + 1;
    plane(0, 0, 1, -27, 1);
    const std::vector<CrossingRecord> shown = go();
    setup.extend_allowed = 1;
    prt_poinc_command();
    EXPECT_EQ(setup.listing_file, nullptr);
    EXPECT_EQ(setup.extend_allowed, 0);
    const std::string text = read_text_file(path);
    std::remove(path.c_str());
    EXPECT_EQ(text.find("EQUATION = lorenz"), 0u);
    EXPECT_NE(text.find("    A = 0.000000  B = 0.000000  C = 1.000000  D = -27.000000\n\n"),
              std::string::npos);
    const std::vector<Listed> listed = parse_listing(text);
    ASSERT_EQ((int32_t)listed.size(), poincare_run.poincare_total);
    ASSERT_GE(listed.size(), shown.size());
    // The Go's newest 20 are the listing's last 20 (u, v = x, y for C > 0).
    const size_t skip = listed.size() - shown.size();
    for (size_t i = 0; i < shown.size(); i++) {
        EXPECT_NEAR(listed[skip + i].time, shown[i].time, 5e-7);
        EXPECT_NEAR(listed[skip + i].x, shown[i].u, 1e-9);
        EXPECT_NEAR(listed[skip + i].y, shown[i].v, 1e-9);
    }
}

TEST_F(Cut, PlaneDialogRefusesWhatThePlaneCannotBe)
{
    start("1001\n0\n0\n\n\n"
          "\n\n\n\n"
          "0\n0\n1\n-27\n"
          "xn");
    enter_cut_plane();
    EXPECT_EQ(setup.plane_a, 0);
    EXPECT_EQ(setup.plane_b, 0);
    EXPECT_EQ(setup.plane_c, 1);
    EXPECT_EQ(setup.plane_d, -27);
    EXPECT_EQ(setup.plane_direction, -1);
    EXPECT_EQ(setup.plane_is_default, 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Out of range (-1000, 1000)!",
                                                    "A, B, C can't be all 0, try again!",
                                                    "A, B, C can't be all 0, try again!",
                                                    "Enter 'n' or 'p' for neg/pos direction!"}));
    EXPECT_EQ(count_exchange("prompt: Enter n or p for direction (P): x"), 1);
    EXPECT_EQ(count_exchange("prompt: Enter n or p for direction (P): n"), 1);
}

TEST_F(Cut, PlaneDialogEnterKeepsEverything)
{
    start("\n\n\n\n\n");
    enter_cut_plane();
    EXPECT_EQ(setup.plane_b, 1);
    EXPECT_EQ(setup.plane_direction, 1);
    EXPECT_EQ(count_exchange("prompt: Enter B (1.000000): "), 1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Cut, PrtPoincRefusals)
{
    struct {
        int dimension, algorithm;
        const char *message;
    } cases[] = {
        {2, 3, "No Poincare values for dim < 3!"},
        {3, 0, "No Poincare values for difference eqns!"},
    };
    for (auto &c : cases) {
        start("");
        setup.dimension = c.dimension;
        setup.algorithm = c.algorithm;
        setup.extend_allowed = 1;
        prt_poinc_command();
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(setup.extend_allowed, 1);
    }
    start("");
    setup.dimension = 3;
    setup.current_equation = LORENZ;
    setup.t_start = 1;
    setup.t_end = 0.5;
    prt_poinc_command();
    EXPECT_EQ(messages(), std::vector<std::string>{"Step size and Time not compatible!"});
}

}  // namespace
