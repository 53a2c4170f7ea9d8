// The files the function keys write, each read back by its own reader: the
// last run's CSV (orbit and crossings) against the steppers' own doubles,
// the F8 PNG against the screen at the same moment, and the messages and
// help lines that go with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "equations/records/equation_table.h"
#include "graphics/layout.h"
#include "numerics/flow.h"
#include "numerics/orbit_driver.h"
#include "numerics/run_data.h"
#include "numerics/steppers.h"
#include "shell/export_commands.h"
#include "shell/menu_help.h"
#include "shell/menus.h"
#include "shell/records/setup_state.h"
#include "shell/run_control.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// RFC 4180 records: CRLF ends a record, quotes may hold commas and quotes.
Table parse_csv(const std::string &text)
{
    Table rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                rows.back().back() += text[++i];
            else if (c == '"')
                quoted = false;
            else
                rows.back().back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            rows.emplace_back(1);
        } else {
            rows.back().back() += c;
        }
    }
    if (rows.back().size() == 1 && rows.back()[0].empty())
        rows.pop_back();
    return rows;
}

double number(const std::string &field)
{
    char *end = nullptr;
    const double v = std::strtod(field.c_str(), &end);
    EXPECT_EQ(*end, '\0') << "not a number: " << field;
    return v;
}

std::vector<std::string> header(int dimension)
{
    std::vector<std::string> h = {"t", "set"};
    for (int i = 1; i <= dimension; ++i)
        h.push_back("x" + std::to_string(i));
    return h;
}

// The Lorenz system with two sets, RK, in-process.
class RunData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each notice waits for a key.
        ASSERT_TRUE(start_with_library("zzzz"));
        ASSERT_TRUE(make_lorenz_two_sets());
        setup.t_end = 0.5;
        setup.jumps_per_plot = 3;
    }
};

TEST_F(RunData, OrbitCsvHoldsEveryShownStepBitForBit)
{
    RunDirectory dir("export_csv");
    ASSERT_EQ(start_orbits(RUN_ORBIT), 1);
    run_data_command();
    const Table rows = parse_csv(read_text_file("kalivo-orbit-1.csv"));
    ASSERT_GT(rows.size(), 2u);
    EXPECT_EQ(rows[0], header(3));
    // Each set again with the step method alone: the driver shows every
    // third step, the initial point first.
    for (int k = 0; k < 2; ++k) {
        double x[MAX_DIMENSION] = {}, next[MAX_DIMENSION] = {};
        for (int i = 0; i < 3; ++i)
            x[i] = setup.ic_table[k][i];
        double t = 0;
        int shown = 0, steps = 0;
        for (size_t r = 1; r < rows.size(); ++r) {
            ASSERT_EQ(rows[r].size(), 5u);
            if (rows[r][1] != std::to_string(k + 1))
                continue;
            for (; shown > 0 && steps < shown * setup.jumps_per_plot; ++steps) {
                step_current_method(x, next);
                for (int i = 0; i < 3; ++i)
                    x[i] = next[i];
                t = next_time(t);
            }
            EXPECT_EQ(number(rows[r][0]), t) << "row " << r;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(number(rows[r][2 + i]), x[i]) << "row " << r;
            ++shown;
        }
        EXPECT_EQ(shown, 1 + 50 / setup.jumps_per_plot) << "set " << k + 1;
    }
    // A second export takes the next number; no cut, no crossings file.
    run_data_command();
    EXPECT_FALSE(read_text_file("kalivo-orbit-2.csv").empty());
    EXPECT_TRUE(read_text_file("kalivo-crossings-1.csv").empty());
}

// A shown step past the list's bound is counted, not kept, and still is
// the last state a crossing starts from; a set outside the six and a step
// before any run leave the record alone.
TEST_F(RunData, StepsPastTheBoundAreCountedAndStillTheLastState)
{
    reset_run_data();
    const double before[3] = {9, 9, 9};
    record_run_step(0, 1, before);
    EXPECT_EQ(run_data.orbit.size(), 0u) << "no run has begun";
    begin_run_data(3, true);
    const size_t fit = RUN_DATA_MAX_DOUBLES / 5;
    for (size_t n = 0; n < fit; n++) {
        const double x[3] = {double(n), -double(n), 0.5};
        record_run_step(int(n % 2), double(n), x);
    }
    EXPECT_EQ(run_data_rows(run_data.orbit), fit);
    EXPECT_EQ(run_data.orbit_dropped, 0);
    struct Step {
        int set;
        double t, x[3];
        size_t rows;
        int64_t dropped;
    };
    const Step steps[] = {
        {1, 1e6, {1, 2, 3}, fit, 1},
        {0, 2e6, {4, 5, 6}, fit, 2},
        {-1, 3e6, {7, 7, 7}, fit, 2},
        {MAX_IC_SETS, 4e6, {8, 8, 8}, fit, 2},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.set);
        record_run_step(s.set, s.t, s.x);
        EXPECT_EQ(run_data_rows(run_data.orbit), s.rows);
        EXPECT_EQ(run_data.orbit_dropped, s.dropped);
    }
    EXPECT_EQ(run_data.orbit[run_data.orbit.size() - 5], double(fit - 1));
    for (const Step &s : {steps[0], steps[1]}) {
        EXPECT_EQ(run_data.last_time[s.set], s.t);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(run_data.last_state[s.set][i], s.x[i]);
    }
    const double next[3] = {3, 4, 5};
    record_run_crossing(1, 1e6 + 2, next, 0.5);
    ASSERT_EQ(run_data_rows(run_data.crossings), 1u);
    const std::vector<double> crossing(run_data.crossings.data(), run_data.crossings.data() + 5);
    EXPECT_EQ(crossing, (std::vector<double>{1e6 + 1, 2, 2, 3, 4}));
    reset_run_data();
}

TEST_F(RunData, OrbitBackwardAndForwardMakeOneRun)
{
    RunDirectory dir("export_orbit_both");
    setup.top_view = VIEW_PHASE_PORT;
    run_orbit();
    run_data_command();
    const Table rows = parse_csv(read_text_file("kalivo-orbit-1.csv"));
    int before = 0, after = 0;
    for (size_t r = 1; r < rows.size(); ++r)
        (number(rows[r][0]) < 0 ? before : after)++;
    EXPECT_GT(before, 10);
    EXPECT_GT(after, 10);
}

TEST_F(RunData, FlowKeepsEveryGridOrbit)
{
    RunDirectory dir("export_flow");
    setup.current_equation = 0;  // the planar default
    setup.dimension = 2;
    setup.t_end = 0.2;
    setup.top_view = VIEW_PHASE_PORT;
    run_flow(3);
    run_data_command();
    const Table rows = parse_csv(read_text_file("kalivo-orbit-1.csv"));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], header(2));
    // Nine orbits from the grid, each from t = 0 over 20 steps shown every third.
    int starts = 0;
    for (size_t r = 1; r < rows.size(); ++r)
        starts += number(rows[r][0]) == 0;
    EXPECT_EQ(starts, 9);
    EXPECT_EQ(rows.size(), 1u + 9u * (1 + 20 / 3));
}

TEST(ExportKeys, CutRunWritesItsCrossingsOnThePlane)
{
    RunDirectory dir("export_cut");
    const std::string keys =
        read_text_file(std::string(KALIVO_SOURCE_DIR) + "/tests/scripts/lorenz_cut.keys");
    KalivoResult r = run_kalivo(keys + "\n<F6>", {"--transcript", "t.txt"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_text_file("t.txt").find(
                  "notice: Data written to kalivo-orbit-1.csv and kalivo-crossings-1.csv"),
              std::string::npos);
    const Table orbit = parse_csv(read_text_file("kalivo-orbit-1.csv"));
    const Table cross = parse_csv(read_text_file("kalivo-crossings-1.csv"));
    ASSERT_GT(cross.size(), 10u);
    EXPECT_EQ(cross[0], header(3));
    EXPECT_EQ(orbit.size(), 3001u + 1u);  // 0..30 by 0.01, one set
    for (size_t r = 1; r < cross.size(); ++r) {
        ASSERT_EQ(cross[r].size(), 5u);
        EXPECT_NEAR(number(cross[r][4]), 27.0, 1e-9) << "crossing " << r;
        // Between two shown steps, which lie on either side of the plane.
        const double t = number(cross[r][0]);
        size_t after = 1;
        while (after < orbit.size() && number(orbit[after][0]) < t)
            ++after;
        ASSERT_TRUE(after > 1 && after < orbit.size());
        const double z0 = number(orbit[after - 1][4]) - 27, z1 = number(orbit[after][4]) - 27;
        EXPECT_LE(z0 * z1, 0.0) << "crossing " << r;
    }
}

TEST(ExportKeys, ScreenPngIsTheScreenAtThatKey)
{
    RunDirectory dir("export_png");
    KalivoResult r = run_kalivo("G<Snap snap.png><F8>V<F8>", {}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<uint32_t> snap = png_pixels("snap.png"),
                                png = png_pixels("kalivo-screen-1.png");
    ASSERT_EQ(snap.size(), 640u * 350u);
    ASSERT_EQ(png.size(), snap.size());
    // The same pixels above the prompt line, which is blank while a key's
    // command runs.
    const size_t prompt_line = 334 * 640;
    EXPECT_TRUE(std::equal(snap.begin(), snap.begin() + prompt_line, png.begin()));
    EXPECT_EQ(png_count("kalivo-screen-1.png", 0, 8, 337, 630, 347), 622 * 10);
    EXPECT_LT(png_count("snap.png", 0, 8, 337, 630, 347), 622 * 10);
    // The next one takes the next number.
    EXPECT_EQ(png_pixels("kalivo-screen-2.png").size(), snap.size());
}

// F8 on the orbit diagram writes the diagram as the screen shows it, and
// the diagram stays for the next key.
TEST(ExportKeys, ScreenPngOfTheOrbitDiagram)
{
    RunDirectory dir("export_png_diagram");
    KalivoResult r =
        run_kalivo("D1\nADElogistic\n<F3>\n\n\n\n\n\n\n\n<Snap snap.png><F8><Snap after.png>x",
                   {"--transcript", "t.txt"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<uint32_t> snap = png_pixels("snap.png"),
                                png = png_pixels("kalivo-screen-1.png");
    ASSERT_EQ(snap.size(), 640u * 350u);
    ASSERT_EQ(png, snap);
    const std::vector<uint32_t> after = png_pixels("after.png");
    const size_t prompt_line = 334 * 640;
    EXPECT_TRUE(std::equal(snap.begin(), snap.begin() + prompt_line, after.begin()));
    const std::vector<std::string> t = read_lines("t.txt");
    EXPECT_EQ(std::count(t.begin(), t.end(),
                         "notice: Screen written to kalivo-screen-1.png; any key returns"),
              1);
}

TEST(ExportKeys, MessagesSayWhatIsMissing)
{
    struct Case {
        const char *keys, *line;
        bool present;
    } cases[] = {
        {"<F6>", "message: No run to write yet: Go first!", true},
        {"D2\nElorenz\n",
         "message: lorenz is a differential equation of dimension 3: choose Dimension and "
         "Algorithm first",
         true},
        {"D2\nEhenon\n",
         "message: henon is a difference equation of dimension 2: choose Dimension and Algorithm "
         "first",
         true},
        // Not an equation anywhere, or one of this dimension and kind: the
        // first message alone.
        {"D2\nEnosuch\n", "message: No such equation -- try again!", true},
        {"D2\nEnosuch\n", "choose Dimension and Algorithm first", false},
    };
    for (const Case &c : cases) {
        RunDirectory dir("export_messages");
        run_kalivo(c.keys, {"--transcript", "t.txt"}, dir.path());
        EXPECT_EQ(read_text_file("t.txt").find(c.line) != std::string::npos, c.present) << c.keys;
    }
}

TEST(ExportKeys, HelpListsTheFunctionKeysInEveryMenu)
{
    for (int menu : {MENU_NUMERICS, MENU_UTILITIES, MENU_VISUALAID}) {
        HelpCommand commands[MAX_MENU_ROWS];
        HelpLine lines[HELP_MAX_LINES];
        const int n =
            menu_help_lines(menu, commands, menu_commands(menu, commands, MAX_MENU_ROWS), lines);
        std::string all;
        for (int i = 0; i < n; ++i)
            all += std::string(lines[i].text) + "\n";
        for (const char *key : {"F5 figure", "F6 data", "F7 a built-in", "F8 the screen as a PNG"})
            EXPECT_NE(all.find(key), std::string::npos) << key << " in menu " << menu;
        EXPECT_EQ(all.find("1d Stairs view open: TwoViews or Big View") != std::string::npos,
                  menu == MENU_UTILITIES);
    }
}

}  // namespace
