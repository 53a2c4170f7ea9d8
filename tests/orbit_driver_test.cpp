// The orbit driver's time rule, shown steps, bounds rule and counters,
// observed through the Write Xi listing it feeds and the PromptLine transcript.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialogue/console/prompt_line.h"
#include "equations/records/equation_table.h"
#include "graphics/kernel/gk.h"
#include "graphics/plot_views.h"
#include "numerics/orbit_driver.h"
#include "shell/records/setup_state.h"
#include "tests/support/builtin_records.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

// One block of a Write Xi listing: the time line and the sets listed.
struct Block {
    std::string time;
    std::vector<int> sets;                    // 1-based set numbers, in order
    std::vector<std::vector<double>> values;  // coordinates per set
};

std::vector<Block> parse_blocks(const std::string &text)
{
    std::vector<Block> blocks;
    size_t pos = text.find("\n     TIME = ");
    while (pos != std::string::npos) {
        Block b;
        size_t start = pos + 13, eol = text.find('\n', start);
        b.time = text.substr(start, eol - start);
        size_t next = text.find("\n     TIME = ", eol);
        std::string body =
            text.substr(eol + 1, next == std::string::npos ? std::string::npos : next - eol - 1);
        for (size_t ic = body.find("IC "); ic != std::string::npos; ic = body.find("IC ", ic + 1)) {
            b.sets.push_back(std::atoi(body.c_str() + ic + 3));
            b.values.emplace_back();
            size_t end = body.find("IC ", ic + 1);
            for (size_t x = body.find(" = ", ic); x != std::string::npos && x < end;
                 x = body.find(" = ", x + 1))
                b.values.back().push_back(std::atof(body.c_str() + x + 3));
        }
        blocks.push_back(b);
        pos = next;
    }
    return blocks;
}

class Driver : public ::testing::Test {
protected:
    void SetUp() override { start(""); }

    // Program-start state with the library loaded; keys for the run's polls.
    void start(const std::string &keys) { ASSERT_TRUE(start_with_library(keys)); }

    static std::string listing_path() { return test_temp_path("driver_listing.txt"); }

    // Runs RunMode 4 (or continues it from t_first) into a file; the blocks.
    std::vector<Block> list_run(int *result = nullptr, double t_first = NAN)
    {
        const std::string path = listing_path();
        setup.listing_file = std::fopen(path.c_str(), std::isnan(t_first) ? "w" : "a");
        int r =
            std::isnan(t_first) ? start_orbits(RUN_LIST_XI) : continue_orbits(t_first, RUN_LIST_XI);
        if (result)
            *result = r;
        std::fclose(setup.listing_file);
        setup.listing_file = nullptr;
        return parse_blocks(read_text_file(path));
    }

    // A user equation that divides by zero at every evaluation of its first
    // row: x1' = x1/(x2-x2), x2' = x1. Each evaluation shows two messages.
    void use_division_by_zero() { make_user_rows_current(0, "divzero", {"x1x2x2-/", "x1"}); }

    // Equation 0 with x' = x, y' = y: blows up quickly from large values.
    void use_growth()
    {
        const double p[4] = {1, 0, 0, 1};
        for (int j = 0; j < 4; j++)
            equation_table[0].parameters[j].value = p[j];
    }
};

struct TimeCase {
    double step, t_start, t_end;
    int algorithm;
    int equation, dimension;
    int jumps;
    size_t blocks;      // after the initial block, when t_start is 0
    const char *first;  // time line of the first shown step
    const char *last;   // time line of the last shown step
};

TEST_F(Driver, TimeRuleAndShownSteps)
{
    const TimeCase cases[] = {
        {0.1, 0, 15, 3, 0, 2, 1, 150, "0.100000", "15.000000"},
        // 0.1 + 0.1 + 0.1 lies a hair above 0.3: the tolerance admits it.
        {0.1, 0, 0.3, 3, 0, 2, 1, 3, "0.100000", "0.300000"},
        {-0.1, 0, -1.5, 3, 0, 2, 1, 15, "-0.100000", "-1.500000"},
        {-0.1, -0.5, -1.5, 1, 0, 2, 1, 11, "-0.500000", "-1.500000"},
        {0.1, 0, 15, 2, 0, 2, 10, 15, "1.000000", "15.000000"},
        {0.1, 2, 3, 3, 0, 2, 1, 11, "2.000000", "3.000000"},
        // Difference: one time unit away from zero per step.
        {1.0, 0, 6, 0, 47, 2, 1, 6, "1.000000", "6.000000"},
        {-1.0, 0, -4, 0, 47, 2, 2, 2, "-2.000000", "-4.000000"},
        {0.5, 0, 6, 0, 47, 2, 1, 6, "1.000000", "6.000000"},
    };
    for (const TimeCase &c : cases) {
        setup.step_size = c.step;
        setup.t_start = c.t_start;
        setup.t_end = c.t_end;
        setup.algorithm = c.algorithm;
        setup.current_equation = c.equation;
        setup.dimension = c.dimension;
        setup.jumps_per_plot = c.jumps;
        int r = 0;
        std::vector<Block> blocks = list_run(&r);
        SCOPED_TRACE(std::string("step ") + std::to_string(c.step) + " end " +
                     std::to_string(c.t_end));
        EXPECT_EQ(r, 1);
        const bool initial = c.t_start == 0.0;
        ASSERT_EQ(blocks.size(), c.blocks + (initial ? 1 : 0));
        if (initial) {
            EXPECT_EQ(blocks[0].time, "0.0");
        }
        EXPECT_EQ(blocks[initial ? 1 : 0].time, c.first);
        EXPECT_EQ(blocks.back().time, c.last);
    }
}

// The time is a sum of steps: its rounding error grows with the number of
// steps, and the end test's slack grows with the end time to match, so that
// long runs get their last step and no run gets one beyond t_end.
TEST_F(Driver, LongRunsComputeTheirLastStep)
{
    struct Case {
        double step, t_end;
        int algorithm;
        int32_t steps;
    };
    const Case cases[] = {
        {0.001, 100, 1, 100000},  // ends at 100.00000000011 without the relative slack
        {-0.001, -100, 1, 100000}, {0.1, 15, 3, 150}, {0.1, 0.3, 3, 3},
        {0.7, 100, 1, 142},  // t_end off the step grid: 99.4 is the last step
        {1.0, 5000, 0, 5000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("step ") + std::to_string(c.step) + " end " +
                     std::to_string(c.t_end));
        start("");
        setup.step_size = c.step;
        setup.t_end = c.t_end;
        setup.algorithm = c.algorithm;
        if (is_map_algorithm(c.algorithm)) {
            setup.current_equation = 47;
            setup.dimension = 2;
        }
        EXPECT_EQ(start_orbits(RUN_ORBIT), 1);
        EXPECT_EQ(orbit_run.step_count - 1, c.steps);
    }
}

TEST_F(Driver, RungeKuttaStatesMatchAnIndependentIntegration)
{
    // Default equation 0: x' = a x + b y, y' = c x + d y, with a..d from the library.
    const ParameterSlot *p = equation_table[0].parameters;
    const double a = p[0].value, b = p[1].value, c = p[2].value, d = p[3].value, h = 0.1;
    std::vector<Block> blocks = list_run();
    ASSERT_EQ(blocks.size(), 151u);
    double x = 5, y = 5;
    for (int n = 1; n <= 150; n++) {
        auto fx = [&](double u, double v) { return a * u + b * v; };
        auto fy = [&](double u, double v) { return c * u + d * v; };
        double k1x = fx(x, y), k1y = fy(x, y);
        double k2x = fx(x + h / 2 * k1x, y + h / 2 * k1y),
               k2y = fy(x + h / 2 * k1x, y + h / 2 * k1y);
        double k3x = fx(x + h / 2 * k2x, y + h / 2 * k2y),
               k3y = fy(x + h / 2 * k2x, y + h / 2 * k2y);
        double k4x = fx(x + h * k3x, y + h * k3y), k4y = fy(x + h * k3x, y + h * k3y);
        x += h / 6 * (k1x + 2 * (k2x + k3x) + k4x);
        y += h / 6 * (k1y + 2 * (k2y + k3y) + k4y);
        ASSERT_EQ(blocks[n].values.size(), 1u);
        EXPECT_NEAR(blocks[n].values[0][0], x, 1e-9) << "step " << n;
        EXPECT_NEAR(blocks[n].values[0][1], y, 1e-9) << "step " << n;
    }
    EXPECT_EQ(orbit_run.step_count, 151);
}

TEST_F(Driver, JumpsAreCountedFromTheRunStartAcrossAnExtension)
{
    setup.jumps_per_plot = 3;
    setup.t_end = 1.0;
    std::vector<Block> first = list_run();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[1].time, "0.300000");
    EXPECT_EQ(first[3].time, "0.900000");

    // Steps 11..20: the shown ones are the 12th, 15th and 18th.
    setup.t_end = 2.0;
    std::vector<Block> all = list_run(nullptr, 1.0 + setup.step_size);
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[4].time, "1.200000");
    EXPECT_EQ(all[5].time, "1.500000");
    EXPECT_EQ(all[6].time, "1.800000");
}

TEST_F(Driver, ExtensionContinuesTheStatesOfTheRun)
{
    list_run();
    setup.t_end = 20.0;
    std::vector<Block> extended = list_run(nullptr, 15.0 + setup.step_size);
    const std::vector<double> after_xtend = extended.back().values[0];
    EXPECT_EQ(extended[151].time, "15.100000");
    EXPECT_EQ(extended.back().time, "20.000000");

    std::vector<Block> direct = list_run();
    ASSERT_EQ(direct.size(), extended.size());
    EXPECT_EQ(direct.back().values[0], after_xtend);
    EXPECT_EQ(orbit_run.step_count, 201);
}

// An end time off the step grid stops the run short of it; the extension
// goes on from the step after the last one computed, so its times stay those
// a single longer run would list.
TEST_F(Driver, ExtensionOfAnEndOffTheStepGridKeepsTheTimes)
{
    struct ExtendCase {
        double step, t_end, new_end;
        int algorithm, equation;
        const char *last;  // last time of the first run
        const char *next;  // first time of the extension
        size_t added;      // blocks the extension adds
    };
    const ExtendCase cases[] = {
        {0.3, 10, 11, 3, 0, "9.900000", "10.200000", 3},
        {-0.3, -10, -11, 3, 0, "-9.900000", "-10.200000", 3},
        {0.1, 15, 20, 3, 0, "15.000000", "15.100000", 50},
        // Difference counts whole steps whatever the end time.
        {1.0, 5.5, 8, 0, 47, "5.000000", "6.000000", 3},
    };
    for (const ExtendCase &c : cases) {
        SCOPED_TRACE(std::string("step ") + std::to_string(c.step) + " end " +
                     std::to_string(c.t_end));
        setup.step_size = c.step;
        setup.t_end = c.t_end;
        setup.algorithm = c.algorithm;
        setup.current_equation = c.equation;
        std::vector<Block> first = list_run();
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.back().time, c.last);
        setup.t_end = c.new_end;
        std::vector<Block> all = list_run(nullptr, extension_first_time());
        ASSERT_EQ(all.size(), first.size() + c.added);
        EXPECT_EQ(all[first.size()].time, c.next);
    }
}

TEST_F(Driver, EndTimeZeroComputesNoStep)
{
    setup.t_end = 0.0;
    int r = 0;
    std::vector<Block> blocks = list_run(&r);
    EXPECT_EQ(r, 1);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].time, "0.0");
    EXPECT_EQ(orbit_run.step_count, 1);
    EXPECT_EQ(orbit_run.orbit_state[0][0], 5.0);
}

TEST_F(Driver, SetOutOfBoundsAtTheFirstStepIsFrozenAndTheOtherFinishes)
{
    use_growth();
    setup.ic_count = 2;
    setup.ic_table[0][0] = 2e7;
    setup.ic_table[1][0] = 1, setup.ic_table[1][1] = 1;
    setup.t_end = 2.0;
    std::vector<Block> blocks = list_run();
    ASSERT_EQ(blocks.size(), 21u);
    EXPECT_EQ(blocks[0].sets, (std::vector<int>{1, 2}));
    for (size_t n = 1; n < blocks.size(); n++)
        EXPECT_EQ(blocks[n].sets, std::vector<int>{2}) << blocks[n].time;
    EXPECT_NEAR(blocks.back().values[0][0], std::exp(2.0), 1e-4);
    EXPECT_EQ(messages(), std::vector<std::string>{"IC 1 out of bounds at time 0.100000!"});
    EXPECT_EQ(orbit_run.ic_out_of_bounds[0], 1);
    EXPECT_EQ(orbit_run.orbit_state[0][0], 2e7);
}

TEST_F(Driver, SetLeavingTheBoundsLaterIsReportedOnceWithItsTime)
{
    use_growth();
    setup.ic_count = 2;
    // x' = x from 1e6: the first stage value beyond 1e7 comes near t = ln 10.
    setup.ic_table[0][0] = 1e6, setup.ic_table[0][1] = 0;
    setup.ic_table[1][0] = 1, setup.ic_table[1][1] = 0;
    setup.t_end = 4.0;
    const double h = 0.1;
    double x = 1e6;
    int failed_step = 0;
    for (int n = 1; n <= 40 && !failed_step; n++) {
        double k1 = x, k2 = x + h / 2 * k1, k3 = x + h / 2 * k2, k4 = x + h * k3;
        if (k1 > 1e7 || k2 > 1e7 || k3 > 1e7 || k4 > 1e7)
            failed_step = n;
        x += h / 6 * (k1 + 2 * (k2 + k3) + k4);
    }
    ASSERT_GT(failed_step, 1);
    std::vector<Block> blocks = list_run();
    ASSERT_EQ(blocks.size(), 41u);
    for (int n = 1; n <= 40; n++)
        EXPECT_EQ(blocks[n].sets.size(), n < failed_step ? 2u : 1u) << blocks[n].time;
    char expected[64];
    std::snprintf(expected, sizeof expected, "IC 1 out of bounds at time %f!", failed_step * h);
    EXPECT_EQ(messages(), std::vector<std::string>{expected});
}

TEST_F(Driver, StepCountWrapsKeepingTheRhythmOfShownSteps)
{
    // A run that has taken INT32_MAX - 1 steps already: the count must not
    // overflow, and every third step must still be shown.
    setup.jumps_per_plot = 3;
    setup.t_end = 15.0;
    list_run();
    orbit_run.step_count = INT32_MAX - 1;  // INT32_MAX - 1 is a multiple of 3
    setup.t_end = 16.0;
    std::vector<Block> blocks = list_run(nullptr, 15.1);
    ASSERT_EQ(blocks.size(), 1u + 50u + 4u);
    EXPECT_EQ(blocks[51].time, "15.100000");
    EXPECT_EQ(blocks[52].time, "15.400000");
    EXPECT_EQ(blocks.back().time, "16.000000");
    EXPECT_GT(orbit_run.step_count, 0);
}

TEST_F(Driver, EscapeThenEnterGoesOnExactlyWhereTheRunStopped)
{
    list_run();
    const std::string plain = read_text_file(listing_path());
    start("<Busy><Esc>\n");
    int r = 0;
    list_run(&r);
    const std::string resumed = read_text_file(listing_path());
    EXPECT_EQ(r, 1);
    EXPECT_EQ(resumed, plain);
    const std::vector<std::string> lines = exchanges();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "prompt: Press <ESC> to abort computation; <ENTER> to go on:"),
              1);
}

TEST_F(Driver, EscapeTwiceAbortsAfterTheCurrentStep)
{
    start("<Busy><Esc><Esc>");
    setup.extend_allowed = 1;
    setup.ic_count = 2;
    int r = 1;
    std::vector<Block> blocks = list_run(&r);
    EXPECT_EQ(r, 0);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].time, "0.100000");
    EXPECT_EQ(blocks[1].sets, (std::vector<int>{1, 2}));
    EXPECT_EQ(setup.extend_allowed, 0);
}

// The messages of a run are many per step; a key pressed during them is
// seen after the message, not after the step: the abort question follows at
// once, Escape ends the run with no further message and Enter lets it go on
// with its messages.
TEST_F(Driver, EscapeIsHeardDuringTheMessagesOfARun)
{
    const std::string question = "prompt: Press <ESC> to abort computation; <ENTER> to go on:";
    const std::string division = "message: ERROR: Division by 0 !!!";
    struct Case {
        const char *keys;
        int result;
        int messages_before;  // messages before the question
        int messages_after;
    };
    // Runge-Kutta, 150 steps, four evaluations of the first row per step.
    const Case cases[] = {
        {"<Busy><Esc><Esc>", 0, 1, 0},
        {"<Busy 3><Esc><Esc>", 0, 3, 0},
        {"<Busy 5><Esc>\n", 1, 5, 150 * 4 * 2 - 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        start(c.keys);
        use_division_by_zero();
        setup.extend_allowed = 1;
        int r = -1;
        std::vector<Block> blocks = list_run(&r);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(setup.extend_allowed, c.result);
        const std::vector<std::string> lines = exchanges();
        const auto is_question = [&](const std::string &l) { return l.rfind(question, 0) == 0; };
        const auto at = std::find_if(lines.begin(), lines.end(), is_question);
        ASSERT_NE(at, lines.end());
        EXPECT_EQ(std::count_if(at + 1, lines.end(), is_question), 0);
        const auto is_message = [](const std::string &l) { return l.rfind("message: ", 0) == 0; };
        EXPECT_EQ(std::count_if(lines.begin(), at, is_message), c.messages_before);
        EXPECT_EQ(std::count_if(at, lines.end(), is_message), c.messages_after);
        EXPECT_EQ(lines.front(), "computing");
        EXPECT_EQ(lines[1], division);
        EXPECT_EQ(blocks.size(), c.result ? 151u : 2u);
    }
    // The next run's messages are shown again.
    start("");
    use_division_by_zero();
    setup.t_end = 0.1;
    list_run();
    EXPECT_EQ(messages().size(), 8u);
}

TEST_F(Driver, OtherKeysDuringARunAreSwallowed)
{
    start("<Busy>a<Busy>b");
    setup.extend_allowed = 1;
    int r = 0;
    std::vector<Block> blocks = list_run(&r);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(blocks.size(), 151u);
    EXPECT_EQ(setup.extend_allowed, 1);
    for (const std::string &line : exchanges())
        EXPECT_EQ(line.rfind("prompt:", 0), std::string::npos) << line;
}

TEST_F(Driver, AskAbortAnswers)
{
    struct Case {
        const char *keys;
        AbortKind kind;
        int aborts;
        const char *last_line;  // last PromptLine exchange, "" for none
    };
    const Case cases[] = {
        {"x", ABORT_COMPUTING, 0, ""},
        {"<Esc>\n", ABORT_COMPUTING, 0, "computing"},
        {"<Esc>\n", ABORT_STAIRS, 0, "notice: Computing 1d Stairs ..."},
        {"<Esc><Esc>", ABORT_COMPUTING, 1,
         "prompt: Press <ESC> to abort computation; <ENTER> to go on:<Esc>"},
        {"<Esc><Esc>", ABORT_STAIRS, 1,
         "prompt: Press <ESC> to abort computation; <ENTER> to go on:<Esc>"},
    };
    for (const Case &c : cases) {
        start(c.keys);
        setup.extend_allowed = 1;
        EXPECT_EQ(ask_abort(c.kind), c.aborts) << c.keys << " kind " << c.kind;
        EXPECT_EQ(setup.extend_allowed, c.aborts ? 0 : 1);
        const std::vector<std::string> lines = exchanges();
        EXPECT_EQ(lines.empty() ? "" : lines.back(), c.last_line) << c.keys << " kind " << c.kind;
    }
}

TEST_F(Driver, PerspectiveKeepsPointsNearTheEyeOut)
{
    struct Case {
        double view_point, z;
        bool drawn;
    };
    // Near plane: 0.9 vp for vp > 0, 0.1 z_min for vp 0, 1.1 vp for vp < 0.
    const Case cases[] = {
        {20, 5, true},   {20, 18, true},   {20, 18.5, false}, {20, -10, false},
        {0, -1.5, true}, {0, -0.5, false}, {-5, -6, true},    {-5, -5.2, false},
    };
    setup.dimension = 3;
    setup.perspective_on = 1;
    setup.z_min = -10;
    setup.top_view = 1;
    for (const Case &c : cases) {
        setup.view_point = c.view_point;
        // A point every case draws, then the point of the case.
        reset_pens();
        plot_orbit_point({1.0, 2.0, -9.0, 1.0}, 0, PLOT_PHASE);
        ASSERT_EQ(plot_pens.phase[0].first, 0);
        ViewPoint p{1.0, 2.0, c.z, 1.0};
        plot_orbit_point(p, 0, PLOT_PHASE);
        EXPECT_EQ(plot_pens.phase[0].first, c.drawn ? 0 : 1) << c.view_point << " " << c.z;
        if (c.drawn) {
            const double s = (c.view_point - setup.z_min) / (c.view_point - c.z);
            EXPECT_FLOAT_EQ(plot_pens.phase[0].x, 1.0 * s);
            EXPECT_FLOAT_EQ(plot_pens.phase[0].y, 2.0 * s);
        }
    }
}

TEST_F(Driver, LongRunPaintsTheProgressBarAsStepByStepAdvancesWould)
{
    // 10^4 steps of 0.01: each step's segment is a tenth of a bar unit;
    // colour 1 turns 3 at t = 20. Keys are polled once per block of steps:
    // steps 1..1024, then up to the first shown step at or after t = 20,
    // then one block per shown step. The screen is taken at a poll about
    // step 5000, whose number the run leaves in step_count.
    struct Case {
        int jumps;
        int polls;
    };
    for (const Case c : {Case{1, 2 + 3000}, Case{7, 2 + 428}}) {
        std::string keys;
        for (int n = 0; n < c.polls; n++)
            keys += "<Busy>a";
        const std::string snap = test_fresh_path("driver_bar.png");
        start(keys + "<Snap " + snap + "><Busy><Esc><Esc>");
        setup.step_size = 0.01;
        setup.t_start = 20;
        setup.t_end = 100;
        setup.jumps_per_plot = c.jumps;
        EXPECT_EQ(start_orbits(RUN_ORBIT), 0);
        const int steps = orbit_run.step_count;
        EXPECT_NEAR(steps, 5000, 10) << c.jumps;

        // The same bar drawn segment by segment.
        gk_reset();
        show_computing(COMPUTING_ON);
        const double unit = 1000.0 / (100 / 0.01);
        double t = 0.01;
        advance_progress(t, unit, 1);
        for (int n = 1; n <= steps; n++) {
            const int colour = std::fabs(t) >= 20 ? 3 : 1;
            t += 0.01;
            advance_progress(t, unit, colour);
        }
        // The bar's rows and columns; the run may lag by its front column.
        cairo_surface_t *shot = cairo_image_surface_create_from_png(snap.c_str());
        ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
        const unsigned char *data = cairo_image_surface_get_data(shot);
        const int stride = cairo_image_surface_get_stride(shot);
        std::vector<int> differing;
        int front = 0;
        for (int x = 128; x < 629; x++) {
            bool same = true;
            for (int y = 339; y < 345; y++) {
                if (gk_framebuffer[y][x] != 0)
                    front = x;
                uint32_t rgb;
                std::memcpy(&rgb, data + y * stride + 4 * x, 4);
                same = same && (rgb & 0xFFFFFF) == gk_palette[gk_framebuffer[y][x]];
            }
            if (!same)
                differing.push_back(x);
        }
        cairo_surface_destroy(shot);
        EXPECT_GT(front, 370) << c.jumps;
        EXPECT_TRUE(differing.empty() || (differing.size() == 1 && differing[0] == front))
            << c.jumps << ": " << differing.size();
    }
}

}  // namespace
