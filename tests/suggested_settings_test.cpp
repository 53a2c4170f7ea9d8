// F7: the Settings line of a built-in's description read and applied. The
// reader on lines of each form the descriptions use, then every built-in
// with its own line: the settings applied, Go run, each set starting inside
// the window and its first shown steps still there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dialogue/equation_switch.h"
#include "dialogue/settings_line.h"
#include "dialogue/suggested_settings.h"
#include "equations/records/equation_table.h"
#include "graphics/layout.h"
#include "numerics/run_data.h"
#include "shell/export_commands.h"
#include "shell/records/setup_state.h"
#include "shell/run_control.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

TEST(SettingsLine, ReadsEachPhraseOfTheFirstSentence)
{
    SuggestedSettings s;
    ASSERT_TRUE(parse_settings(
        "TITLE\nSettings: window -25..25 by -30..30, z 0..50, IC (5, 5, 5);\n"
        "time 0 to 30, step 0.01; PhasePort, Xi vs. T.\n3dProject axes 1 3 2 with window "
        "-25..25 by 0..50 shows the\nwings. Map Poinc with the plane x3 = 27\n"
        "(A = 0, B = 0, C = 1, D = -27, direction n) gives the return map.\n",
        s));
    EXPECT_TRUE(s.window);
    EXPECT_EQ(std::vector<double>({s.x_min, s.x_max, s.y_min, s.y_max}),
              std::vector<double>({-25, 25, -30, 30}));
    EXPECT_TRUE(s.z);
    EXPECT_EQ(s.z_max, 50);
    EXPECT_EQ(s.ic_count, 1);
    EXPECT_EQ(s.ic_width, 3);
    EXPECT_TRUE(s.time && s.step);
    EXPECT_EQ(s.t_end, 30);
    EXPECT_EQ(s.step_size, 0.01);
    ASSERT_EQ(s.view_count, 2);
    EXPECT_EQ(s.views[0], VIEW_PHASE_PORT);
    EXPECT_EQ(s.views[1], VIEW_XI_VS_T);
    // The later sentences' other picture is not taken, their plane is.
    EXPECT_EQ(s.axes[0], 0);
    EXPECT_TRUE(s.plane);
    EXPECT_EQ(s.plane_abcd[3], -27);
    EXPECT_EQ(s.plane_direction, -1);
    EXPECT_FALSE(parse_settings("A description without suggestions.\n", s));
}

TEST(SettingsLine, InitialConditionsInEveryForm)
{
    struct Case {
        const char *line;
        int sets, width;
        double last_first;  // x1 of the last set
    } cases[] = {
        {"Settings: IC (0.1, 0), (0.2, 0), ..., (0.6, 0); time 0 to 2000.", 6, 2, 0.6},
        {"Settings: IC (0.5, 0, 0), (1, 0, 0), ..., (3, 0, 0); time 0 to 1.", 6, 3, 3},
        {"Settings: IC 2, 0.05, -0.2, -2 (four sets); time 0 to 15.", 4, 1, -2},
        {"Settings: Algorithm Difference, IC 0.3 (between 0 and 1), time 0 to 100.", 1, 1, 0.3},
        {"Settings: six IC close together, e.g.\n(0.1, 0.3), (0.101, 0.3), (0.102, 0.3); time 0 to "
         "500.",
         3, 2, 0.102},
        {"Settings: IC on the circle of radius 2.5, e.g. (2.5, 0), (0, 2.5); time 0 to 10.", 2, 2,
         0},
        {"Settings: IC (1, 2) or several pairs, time 0 to 10.", 1, 2, 1},
        {"Settings: IC (1, 2), (3, 4, 5); time 0 to 10.", 1, 2, 1},
        {"Settings: time 0 to 10.", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SuggestedSettings s;
        ASSERT_TRUE(parse_settings(c.line, s)) << c.line;
        EXPECT_EQ(s.ic_count, c.sets) << c.line;
        EXPECT_EQ(s.ic_width, c.width) << c.line;
        if (c.sets > 0) {
            EXPECT_NEAR(s.ic[c.sets - 1][0], c.last_first, 1e-12) << c.line;
        }
        EXPECT_TRUE(s.time) << c.line;
    }
}

TEST(SettingsLine, ViewsMethodAndXiInTheOrderNamed)
{
    SuggestedSettings s;
    ASSERT_TRUE(parse_settings(
        "Settings: Xi vs. T for x3 with Xi from -1.5 to 1.5 (the time axis shows t - 1); "
        "time 0 to 15, Runge-Kutta, step 0.1; PhasePort window -1..1 by -3..3.",
        s));
    EXPECT_EQ(s.algorithm, 3);
    EXPECT_EQ(s.xi_index, 3);
    EXPECT_TRUE(s.xi_range);
    EXPECT_EQ(s.xi_min, -1.5);
    EXPECT_EQ(s.t_start, 0);  // "time axis" is not the time span
    EXPECT_EQ(s.t_end, 15);
    ASSERT_EQ(s.view_count, 2);
    EXPECT_EQ(s.views[0], VIEW_XI_VS_T);
    EXPECT_EQ(s.views[1], VIEW_PHASE_PORT);
    EXPECT_EQ(s.y_max, 3);
    ASSERT_TRUE(parse_settings(
        "Settings: Algorithm Difference, IC 0.1; 1d Stairs with window 0..1 by 0..1; "
        "3dProject axes 2 4 1 and Last Xi.",
        s));
    EXPECT_EQ(s.algorithm, 0);
    EXPECT_EQ(std::vector<int>(s.views, s.views + s.view_count),
              std::vector<int>({VIEW_STAIRS, VIEW_LAST_XI}));
    EXPECT_EQ(std::vector<int>(s.axes, s.axes + 3), std::vector<int>({2, 4, 1}));
}

// The views whose window a shown step must be inside, each with the
// coordinates it draws; -1 for a view that has no such test.
int views_missed(const double *x, double t, int *checked)
{
    int missed = 0;
    auto inside = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    if ((view_is_open(VIEW_PHASE_PORT) || view_is_open(VIEW_CUT_PLANE)) && !setup.rotated) {
        ++*checked;
        const bool y_ok =
            setup.dimension == 1 || inside(x[setup.axis_y - 1], setup.y_min, setup.y_max);
        missed += !(inside(x[setup.axis_x - 1], setup.x_min, setup.x_max) && y_ok);
    }
    if (view_is_open(VIEW_XI_VS_T)) {
        ++*checked;
        missed += !(inside(x[setup.xi_index - 1], setup.xi_min, setup.xi_max) &&
                    inside(t, setup.t_start, setup.t_end));
    }
    if (view_is_open(VIEW_STAIRS)) {
        ++*checked;
        missed += !inside(x[0], setup.x_min, setup.x_max);
    }
    return missed;
}

// Every built-in with its own Settings line, through F7 and Go: its initial
// conditions, and each set's start and first shown steps inside the window
// of every open view that has one.
TEST(SuggestedSettings, EveryBuiltInRunsWithItsSettings)
{
    for (int e = 0; e < FIXED_EQUATIONS; ++e) {
        // From program start, as Dimension, Algorithm and Equation reach it.
        ASSERT_TRUE(start_with_library("zz"));
        const EquationRecord r = equation_table[e];
        SCOPED_TRACE(r.name);
        setup.dimension = r.dimension;
        setup.algorithm = r.kind == 0 ? 0 : 3;
        setup.top_view = VIEW_PHASE_PORT, setup.bottom_view = VIEW_SETUP,
        setup.big_view = VIEW_NONE;
        ASSERT_TRUE(switch_equation(e, SWITCH_EQUATION, setup.algorithm));
        SuggestedSettings s;
        ASSERT_TRUE(current_suggested_settings(&s));
        EXPECT_TRUE(s.time);
        EXPECT_GT(s.ic_count, 0);
        EXPECT_EQ(s.ic_width, r.dimension);
        suggested_settings_command();
        EXPECT_EQ(count_exchange("message: " + std::string(r.name) +
                                 " has no suggested settings in its description!"),
                  0);
        std::string notice;
        for (const std::string &line : exchanges())
            if (line.rfind("notice: Settings of " + std::string(r.name) + ": ", 0) == 0)
                notice = line;
        ASSERT_FALSE(notice.empty());
        EXPECT_EQ(notice.find("IC as before"), std::string::npos) << notice;
        EXPECT_EQ(setup.ic_count, s.ic_count);
        run_go();
        ASSERT_GT(run_data_rows(run_data.orbit), size_t(setup.ic_count)) << "no steps shown";
        // Each set's first rows (its start and two shown steps).
        const size_t width = size_t(setup.dimension) + 2;
        int seen[MAX_IC_SETS] = {}, checked = 0;
        for (size_t row = 0; row + width <= run_data.orbit.size(); row += width) {
            const int k = int(run_data.orbit[row + 1]) - 1;
            if (seen[k]++ >= 3)
                continue;
            const double *x = &run_data.orbit[row + 2];
            EXPECT_EQ(views_missed(x, run_data.orbit[row], &checked), 0)
                << "set " << k + 1 << " at x1 = " << x[0] << ", t = " << run_data.orbit[row];
        }
        EXPECT_GT(checked, 0) << "no open view has a window";
    }
}

// A line without initial conditions keeps the sets, and the notice says so.
TEST(SuggestedSettings, ALineWithoutInitialConditionsKeepsTheSets)
{
    ASSERT_TRUE(start_with_library("z"));
    SuggestedSettings s;
    ASSERT_TRUE(parse_settings("Settings: window -2..2 by -3..3; time 0 to 12.", s));
    setup.ic_table[0][0] = 0.25;
    char summary[400];
    apply_suggested_settings(s, summary, sizeof summary);
    EXPECT_NE(std::string(summary).find("IC as before (the line names none)"), std::string::npos)
        << summary;
    EXPECT_EQ(setup.ic_table[0][0], 0.25);
    EXPECT_EQ(setup.x_max, 2);
    EXPECT_EQ(setup.t_end, 12);
}

TEST(SuggestedSettings, AnEquationWithoutALineSaysSo)
{
    ASSERT_TRUE(start_with_library("z"));
    const double x_min = setup.x_min;
    std::snprintf(equation_table[setup.current_equation].text_file,
                  sizeof equation_table[0].text_file, "nosuch.txt");
    suggested_settings_command();
    EXPECT_EQ(messages().back(), std::string(equation_table[setup.current_equation].name) +
                                     " has no suggested settings in its description!");
    EXPECT_EQ(setup.x_min, x_min);
}

}  // namespace

// The notice's plane as a reader writes it: no zero terms, no unit
// coefficients, signs joined.
TEST(SuggestedSettings, PlaneEquationReadsAsWritten)
{
    const struct {
        double abcd[4];
        const char *text;
    } cases[] = {
        {{0, 0, 1, -27}, "z - 27 = 0"},        {{1, -1, 0, 0}, "x - y = 0"},
        {{2, 0, 0.5, 3}, "2x + 0.5z + 3 = 0"}, {{-1, 0, 0, 1}, "-x + 1 = 0"},
        {{0, -2.5, 0, 0}, "-2.5y = 0"},        {{0, 0, 0, 0}, "0 = 0"},
    };
    for (const auto &c : cases) {
        char text[160];
        plane_equation_text(c.abcd, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}
