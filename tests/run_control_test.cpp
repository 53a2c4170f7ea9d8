// Go, Orbit, Xtend, View point and the VISUALAID commands: their checks,
// messages and effects on the settings and on the run.
#include "shell/run_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "equations/records/equation_table.h"
#include "graphics/kernel/gk.h"
#include "graphics/plot_views.h"
#include "numerics/orbit_driver.h"
#include "shell/records/setup_state.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

// Every test starts from a fresh program start. A test that answers prompts calls start() again
// with its key script, and the commands then read their answers from that script in order, so the
// script must match the order of the calls.
class RunControl : public ::testing::Test {
protected:
    void SetUp() override { start(""); }

    // Program start with the library loaded and the default screen's views.
    void start(const std::string &keys)
    {
        // ASSERT_TRUE can only leave a function that returns void, which is why start() returns
        // nothing.
        ASSERT_TRUE(start_with_library(keys));
        setup.top_view = 1;
        setup.bottom_view = 2;
        setup.big_view = 0;
    }

    // The index is a position in the loaded library, so it depends on the library's order. The
    // dimension must be set with it, since changing the index alone leaves the planar default.
    void use_lorenz()
    {
        setup.current_equation = 16;
        setup.dimension = 3;
    }
};

TEST_F(RunControl, StepAndTimeCompatibility)
{
    struct Case {
        double step, t_start, t_end;
        int fits;
    };
    const Case cases[] = {
        {0.1, 0, 15, 1},   {0.1, 0, 0, 1},  {0.1, 2, 2, 1},    {0.1, -1, 15, 0}, {0.1, 5, 4, 0},
        {-0.1, 0, -15, 1}, {-0.1, 0, 0, 1}, {-0.1, -2, -3, 1}, {-0.1, 1, -3, 0}, {-0.1, -2, -1, 0},
    };
    for (const Case &c : cases) {
        start("");
        setup.step_size = c.step;
        setup.t_start = c.t_start;
        setup.t_end = c.t_end;
        EXPECT_EQ(step_time_compatible(), c.fits) << c.step << " " << c.t_start << " " << c.t_end;
        EXPECT_EQ(messages().size(), c.fits ? 0u : 1u);
        if (!c.fits) {
            EXPECT_EQ(messages()[0], "Step size and Time not compatible!");
        }
    }
}

TEST_F(RunControl, GoWithoutOrbitViewsComputesNothing)
{
    // Neither of these views needs an orbit, so Go has nothing to integrate and Xtend has nothing
    // to continue.
    setup.top_view = 2;
    setup.bottom_view = 4;
    run_go();
    EXPECT_EQ(setup.extend_allowed, 0);
    EXPECT_EQ(orbit_run.step_count, 0);
}

TEST_F(RunControl, GoRunsToTheEndAndAllowsXtend)
{
    run_go();
    EXPECT_EQ(setup.extend_allowed, 1);
    // The count is one more than the whole steps taken: 15 / 0.1 = 150 steps, hence 151.
    EXPECT_EQ(orbit_run.step_count, 151);
    EXPECT_TRUE(messages().empty());
}

TEST_F(RunControl, GoWithACutViewInTwoDimensionsDrawsThePlainOrbitAndSaysWhy)
{
    // View 6 is the cut view. It is refused in two dimensions, but the orbit in the top view must
    // still run to its end.
    setup.bottom_view = 6;
    run_go();
    EXPECT_EQ(orbit_run.step_count, 151);
    EXPECT_EQ(messages(), std::vector<std::string>{"Poincare/Cut plane is for dim >= 3!"});
}

TEST_F(RunControl, GoWithACutViewInThreeDimensionsDrawsBothPlanes)
{
    use_lorenz();
    setup.bottom_view = 6;
    run_go();
    EXPECT_EQ(orbit_run.step_count, 151);
    EXPECT_TRUE(messages().empty());
    const double *x = orbit_run.orbit_state[0];
    // After a run the pens rest on the last point drawn. They hold floats, so the double state is
    // narrowed before comparing.
    EXPECT_FLOAT_EQ(plot_pens.cut[0].x, static_cast<float>(x[0]));
    EXPECT_FLOAT_EQ(plot_pens.cut[0].y, static_cast<float>(x[1]));
    EXPECT_FLOAT_EQ(plot_pens.phase[0].x, static_cast<float>(x[0]));
}

TEST_F(RunControl, XtendRefusalsLeaveTheEndTime)
{
    start("10\n\n20\n");
    run_xtend();
    EXPECT_EQ(messages(), std::vector<std::string>{"Can extend after Go, Xtend, Stepsize!"});
    run_go();
    run_xtend();  // 10
    EXPECT_EQ(setup.t_end, 15.0);
    EXPECT_EQ(messages().back(), "New end-time should be > old one!");
    run_xtend();  // Enter alone
    EXPECT_EQ(setup.t_end, 15.0);
    EXPECT_EQ(orbit_run.step_count, 151);
}

TEST_F(RunControl, XtendBackwardsRefusesAnEarlierTime)
{
    // With a negative step the comparison turns round: -10 is greater than -15 and so lies behind
    // the end already reached.
    start("-10\n");
    setup.step_size = -0.1;
    setup.t_end = -15;
    run_go();
    run_xtend();
    EXPECT_EQ(setup.t_end, -15.0);
    EXPECT_EQ(messages().back(), "New end-time should be < old one!");
}

TEST_F(RunControl, XtendContinuesTheRunAsOneLongerGo)
{
    start("20\n");
    use_lorenz();
    // Two initial sets show that Xtend carries on each orbit from its own last state.
    setup.ic_count = 2;
    setup.ic_table[1][0] = -3;
    run_go();
    run_xtend();
    EXPECT_EQ(setup.t_end, 20.0);
    EXPECT_EQ(orbit_run.step_count, 201);
    EXPECT_EQ(setup.extend_allowed, 1);
    EXPECT_EQ(setup.xi_time_origin, setup.t_start);
    double extended[2][MAX_DIMENSION];
    // The states are copied because the next Go overwrites them.
    std::memcpy(extended, orbit_run.orbit_state, sizeof extended);

    run_go();
    EXPECT_EQ(orbit_run.step_count, 201);
    // The comparison is bit for bit, so Xtend must do exactly the same arithmetic as one run from
    // t_start to 20.
    EXPECT_EQ(std::memcmp(extended, orbit_run.orbit_state, sizeof extended), 0);
}

TEST_F(RunControl, XtendAfterAnEndOffTheStepGridGoesOnFromTheLastStep)
{
    // Go stops at 9.9; the next step is 10.2, which lies before 10.25.
    start("10.25\n");
    // 33 steps of 0.3 reach 9.9, which gives 34. Going on from 9.9 adds one step to 10.2, while
    // going on from t_end = 10 would land on 10.3, past 10.25, and add none.
    setup.step_size = 0.3;
    setup.t_end = 10;
    run_go();
    EXPECT_EQ(orbit_run.step_count, 34);
    run_xtend();
    EXPECT_EQ(orbit_run.step_count, 35);
}

TEST_F(RunControl, AbortedGoForbidsXtend)
{
    // Busy holds the first Escape back until the computation is running; the second answers the
    // abort prompt. The 20 must stay unread, as Xtend is refused before asking.
    start("<Busy><Esc><Esc>20\n");
    run_go();
    EXPECT_EQ(setup.extend_allowed, 0);
    // Stopped after the first step, before counting the next.
    EXPECT_EQ(orbit_run.step_count, 1);
    run_xtend();
    EXPECT_EQ(messages().back(), "Can extend after Go, Xtend, Stepsize!");
    EXPECT_EQ(setup.t_end, 15.0);
}

TEST_F(RunControl, OrbitDrawsBothHalvesAndRestoresTheSettings)
{
    // x' = x, y' = y: forward the orbit leaves the window, backward it runs
    // along the diagonal towards the origin.
    for (int j = 0; j < 4; j++)
        equation_table[0].parameters[j].value = (j == 0 || j == 3) ? 1.0 : 0.0;
    setup.ic_table[0][0] = 5, setup.ic_table[0][1] = 5;
    const SetupState before = setup;
    run_orbit();
    // Bytes are compared because == takes 0.0 and -0.0 as equal, and a sign left over from the
    // backward half would go unnoticed.
    EXPECT_EQ(std::memcmp(&before.step_size, &setup.step_size, sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(&before.ic_time, &setup.ic_time, sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(&before.t_start, &setup.t_start, sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(&before.t_end, &setup.t_end, sizeof(double)), 0);
    EXPECT_EQ(setup.extend_allowed, 1);
    // The forward half ran last: 15 time units from (5, 5).
    EXPECT_EQ(orbit_run.step_count, 151);
    // Growth is e^15, so 5 becomes about 1.6e7.
    EXPECT_GT(orbit_run.orbit_state[0][0], 1e6);

    // The backward half drew the diagonal near the origin: the PhasePort of
    // the top slot maps x -14..14 onto pixels 208..511, y -10..10 onto 162..2,
    // so x and y in 0.4..4.6 lie in the rectangle below.
    int drawn = 0;
    // The forward half starts at (5, 5), about pixel (413, 42), outside this rectangle, so the
    // pixels counted here come from the backward half.
    for (int py = 45; py < 80; py++)
        for (int px = 365; px < 410; px++)
            drawn += gk_framebuffer[py][px] == 3;
    EXPECT_GT(drawn, 10);
}

TEST_F(RunControl, ViewPointAnswers)
{
    start("n\n-20\n20\nn\n");
    setup.dimension = 3;
    ask_view_point();  // n while off: nothing
    EXPECT_EQ(setup.perspective_on, 0);
    EXPECT_TRUE(messages().empty());
    ask_view_point();  // -20 is below z_min, then 20
    EXPECT_EQ(setup.perspective_on, 1);
    EXPECT_EQ(setup.view_point, 20.0);
    ask_view_point();  // n while on
    EXPECT_EQ(setup.perspective_on, 0);
    EXPECT_EQ(setup.view_point, 20.0);
    EXPECT_EQ(setup.allow_none_answer, 0);
    const std::vector<std::string> want = {"Out of range (-10, 10000)!",
                                           "Perspective view no longer in effect."};
    EXPECT_EQ(messages(), want);
    const std::vector<std::string> lines = exchanges();
    EXPECT_EQ(lines[0], "prompt: View point [n=none] (none): n");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "prompt: View point [n=none] (20.000): n"),
              lines.end());
}

TEST_F(RunControl, ThreeDimensionalCommandsRefusePlanarSystems)
{
    struct Case {
        void (*command)();
        const char *message;
    };
    const Case cases[] = {
        {toggle_body_rotations, "No rotations in dim < 3!"},
        {toggle_rotation_axes, "No rotation axes in dim < 3!"},
        {toggle_perspective, "No perspective in dim < 3!"},
        {erase_rotations, "No rotations in dim < 3!"},
        {[] { rotate_command(ROTATE_Y); }, "No rotations in dim < 3!"},
    };
    for (const Case &c : cases) {
        start("");
        const SetupState before = setup;
        c.command();
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(setup.body_rotations_on, before.body_rotations_on);
        EXPECT_EQ(setup.rotation_axes_on, before.rotation_axes_on);
        EXPECT_EQ(setup.perspective_on, before.perspective_on);
        EXPECT_EQ(setup.rotated, 0);
    }
}

TEST_F(RunControl, BodyToggleSaysWhichWayItWent)
{
    use_lorenz();
    toggle_body_rotations();
    EXPECT_EQ(setup.body_rotations_on, 1);
    toggle_body_rotations();
    EXPECT_EQ(setup.body_rotations_on, 0);
    const std::vector<std::string> want = {"Body rotations are in effect.",
                                           "Body rotations are no longer in effect."};
    EXPECT_EQ(messages(), want);
}

TEST_F(RunControl, RotateThenEraseRotations)
{
    start("\n90\n");
    use_lorenz();
    erase_rotations();  // nothing rotated: no message
    EXPECT_TRUE(messages().empty());
    rotate_command(ROTATE_Z);  // Enter alone
    EXPECT_EQ(setup.rotated, 0);
    rotate_command(ROTATE_Z);
    EXPECT_EQ(setup.rotated, 1);
    EXPECT_NEAR(setup.rotation_matrix_1[1], 1.0, 1e-12);
    EXPECT_EQ(exchanges().back(), "prompt: Enter degrees for Z-Rotate: 90");
    setup.body_rotations_on = 1;
    erase_rotations();
    EXPECT_EQ(setup.rotated, 0);
    EXPECT_EQ(setup.body_rotations_on, 0);
    EXPECT_EQ(setup.rotation_matrix_1[1], 0.0);
    EXPECT_EQ(messages(), std::vector<std::string>{"Rotations have been erased."});
}

TEST_F(RunControl, GoDrawsThroughTheRotationUntilItIsErased)
{
    start("90\n");
    use_lorenz();
    rotate_command(ROTATE_Z);
    run_go();
    // A quarter turn about Z: the picture shows (-x2, x1) of the last state.
    const double *x = orbit_run.orbit_state[0];
    EXPECT_NEAR(plot_pens.phase[0].x, -x[1], 1e-4);
    EXPECT_NEAR(plot_pens.phase[0].y, x[0], 1e-4);
    erase_rotations();
    run_go();
    EXPECT_FLOAT_EQ(plot_pens.phase[0].x, static_cast<float>(x[0]));
    EXPECT_FLOAT_EQ(plot_pens.phase[0].y, static_cast<float>(x[1]));
}

TEST_F(RunControl, AxesAndFlashTogglesFlip)
{
    // Axes start on and flash starts off, so the first toggles go opposite ways. Neither reports
    // its change, unlike the body rotations.
    toggle_axes();
    EXPECT_EQ(setup.axes_on, 0);
    toggle_axes();
    EXPECT_EQ(setup.axes_on, 1);
    toggle_flash();
    EXPECT_EQ(setup.flash_on, 1);
    toggle_flash();
    EXPECT_EQ(setup.flash_on, 0);
    EXPECT_TRUE(messages().empty());
}

TEST(GoProgram, FreshStartDrawsTheDefaultOrbitInThePhasePort)
{
    const std::string snap = test_temp_path("go.png");
    // The picture is taken before Q, and y confirms the quit.
    KalivoResult r = run_kalivo("G<Snap " + snap + ">Qy");
    EXPECT_EQ(r.status, 0) << r.err;
    // Orbit colour of set 1 (cyan) inside the top plot area.
    EXPECT_GT(png_count(snap, 0x00AAAA, 208, 2, 512, 162), 200);
}

TEST(GoProgram, EscapeEnterDuringGoThenXtendContinues)
{
    const std::string transcript = test_temp_path("go-esc.txt");
    // Enter at the abort prompt resumes the run, so Go still finishes and Xtend may ask for its
    // end time. A second Escape there would forbid it.
    KalivoResult r = run_kalivo("G<Busy><Esc>\nX20\nQy", {"--transcript", transcript});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = read_lines(transcript);
    const std::vector<std::string> want = {
        "prompt: Make a choice: G",
        "prompt: Press <ESC> to abort computation; <ENTER> to go on:",
        "prompt: Make a choice: X",
        "prompt: Enter end time (15.000000): 20",
    };
    std::vector<std::string> prompts;
    for (const std::string &l : lines)
        if (l.rfind("prompt: ", 0) == 0)
            prompts.push_back(l);
    // This guards the indexing below; further prompts, such as those of quitting, may follow the
    // four.
    ASSERT_GE(prompts.size(), want.size());
    for (size_t i = 0; i < want.size(); i++)
        EXPECT_EQ(prompts[i], want[i]);
    for (const std::string &l : lines)
        EXPECT_EQ(l.find("Can extend"), std::string::npos) << l;
}

}  // namespace
