// The setup dialogs end to end: key scripts through the real program, read
// back through its transcript and screenshots. Runs that write files work in
// a copy of files/ under the test's temporary directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/kalivo_run.h"

namespace {

// A run of the program in dir (the repository root when empty) with its
// transcript.
struct ScriptRun {
    KalivoResult result;
    std::vector<std::string> lines;

    int count(const std::string &line) const
    {
        int n = 0;
        for (const std::string &l : lines)
            n += l == line;
        return n;
    }
    // Index of the first line equal to line at or after from, or -1.
    int find(const std::string &line, int from = 0) const
    {
        for (int i = from; i < (int)lines.size(); i++)
            if (lines[i] == line)
                return i;
        return -1;
    }
};

ScriptRun run_script(const std::string &keys, const std::string &dir = "")
{
    static int serial = 0;
    std::string transcript = test_temp_path("transcript" + std::to_string(++serial) + ".txt");
    ScriptRun run;
    run.result = run_kalivo(keys, {"--transcript", transcript}, dir);
    run.lines = read_lines(transcript);
    return run;
}

// A working directory holding a copy of the shipped files/ directory.
std::string copy_of_files(const std::string &name)
{
    std::string dir = test_fresh_path(name);
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "' && cp -r '" +
                      KALIVO_SOURCE_DIR + "/files' '" + dir + "/'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return dir;
}

// One record of the shipped fixed library, as the file lists it.
struct LibraryEntry {
    std::string name;
    int kind = 0;
    int dimension = 0;
    std::vector<std::pair<std::string, std::string>> parameters;
};

// Read with a scanner of its own, independent of the program's loader.
std::vector<LibraryEntry> shipped_library()
{
    std::ifstream in(std::string(KALIVO_SOURCE_DIR) + "/files/equation");
    std::vector<LibraryEntry> entries;
    LibraryEntry e;
    while (in >> e.name) {
        int n = 0, m = 0;
        in >> e.kind >> e.dimension >> n;
        e.parameters.assign(n, {});
        for (auto &p : e.parameters)
            in >> p.first >> p.second;
        std::string text;
        in >> text >> m;
        for (int i = 0; i < m; i++) {
            double c;
            in >> c;
        }
        entries.push_back(e);
    }
    return entries;
}

constexpr int SCREEN_W = 640;

// Pixels of rows y1..y2-1 that differ between two screenshots; -1 when unreadable.
int differing_pixels(const std::string &a, const std::string &b, int y1, int y2)
{
    std::vector<uint32_t> pa = png_pixels(a), pb = png_pixels(b);
    if (pa.empty() || pa.size() != pb.size())
        return -1;
    int n = 0;
    for (int y = y1; y < y2; y++)
        for (int x = 0; x < SCREEN_W; x++)
            n += pa[y * SCREEN_W + x] != pb[y * SCREEN_W + x];
    return n;
}

// The BOTTOM slot, where the Set up panel stands, in pixel rows.
constexpr int BOTTOM_TOP_ROW = 168, BOTTOM_END_ROW = 327;
constexpr uint32_t FLOW_ORBIT_RGB = 0x00AAAA;  // colour 3: the first set of a flow
constexpr uint32_t MAP_ORBIT_RGB = 0x55FFFF;   // colour 11: the first set of a map
// The TOP PhasePort plot area in pixels.
constexpr int PLOT_X1 = 208, PLOT_Y1 = 2, PLOT_X2 = 511, PLOT_Y2 = 162;

// Keys that show the Set up panel afresh: the Equation panel in the BOTTOM
// slot, then the Set up panel again, back in NUMERICS.
const std::string REDRAW_SETUP = "UT\neT\nsN";

// ------------------------------------------------------------ menu guards

TEST(MenuGuards, RefusalsAreMessagesAndKeepTheSettings)
{
    struct Case {
        const char *keys;
        const char *message;
        const char *check_keys;  // a prompt that shows the setting kept
        const char *check_prompt;
    } cases[] = {
        {"AdO", "message: No Orbit for Difference Equations, Use GO!", "", ""},
        {"U1", "message: 1d Stairs is for dimension 1 only!", "", ""},
        {"D9\n", "message: There are no 9-d differential equations!", "D\n",
         "prompt: Enter dimension (2): "},
        {"D4\nAd", "message: There are no 4-d difference equations!", "A\n",
         "prompt: Select algorithm (Runge-Kutta): "},
        {"AdS", "message: Step size = 1 for difference Algorithm!", "", ""},
        {"Ad"
         "Eagm\n"
         "P",
         "message: There are no parameters for agm!", "", ""},
        {"Eliner\nLinear\n\n", "message: No such equation -- try again!", "", ""},
    };
    for (const Case &c : cases) {
        ScriptRun run = run_script(std::string(c.keys) + c.check_keys);
        EXPECT_EQ(run.result.status, 0) << c.keys << run.result.err;
        EXPECT_GE(run.count(c.message), 1) << c.keys;
        if (*c.check_prompt) {
            EXPECT_EQ(run.count(c.check_prompt), 1) << c.keys;
        }
    }
}

TEST(MenuGuards, EquationNamesAreExact)
{
    ScriptRun run = run_script("Eliner\nLinear\n\nE\n");
    EXPECT_EQ(run.count("message: No such equation -- try again!"), 2);
    EXPECT_EQ(run.count("prompt: Select equation in full name (linear): "), 2);
}

// ------------------------------------------------------------ extend rules

// After Go, each setting keys either keep Xtend possible or not.
TEST(ExtendRules, WhichCommandsClearTheExtension)
{
    struct Case {
        const char *keys;  // from NUMERICS back to NUMERICS
        int extend_kept;
    } cases[] = {
        // NUMERICS
        {"S0.05\n", 1},
        {"Ae", 1},
        {"C", 1},
        {"T\n\n", 0},
        {"D\n", 0},
        {"E\n", 0},
        {"Pa\n\n", 0},
        {"I\n\nn", 0},
        {"W\n\n\n\n", 0},
        {"J\n", 0},
        // UTILITIES: refusals keep it, settings and view choices clear it
        {"UX\n\n\nN", 0},
        {"UcN", 0},
        {"UT\n\nN", 0},
        {"UB\nN", 0},
        {"U1N", 1},
        {"UMN", 1},
        {"UPN", 1},
        {"UW\nN", 1},
        {"UEnN", 1},
        {"UHnN", 1},
        // VISUALAID
        {"V3\n\nN", 1},
        {"VCN", 1},
        {"VAAN", 1},
        {"VFFN", 1},
        {"VXN", 1},
        {"VEN", 1},
    };
    for (const Case &c : cases) {
        ScriptRun run = run_script(std::string("G") + c.keys + "X\n");
        EXPECT_EQ(run.count("computing"), 1) << c.keys;
        // What follows the last "X" at the menu prompt: Xtend's question or its refusal.
        int xtend = -1;
        for (int i = run.find("prompt: Make a choice: X"); i >= 0;
             i = run.find("prompt: Make a choice: X", i + 1))
            xtend = i;
        ASSERT_GE(xtend, 0) << c.keys;
        ASSERT_LT(xtend + 1, (int)run.lines.size()) << c.keys;
        EXPECT_EQ(run.lines[xtend + 1], c.extend_kept
                                            ? "prompt: Enter end time (15.000000): "
                                            : "message: Can extend after Go, Xtend, Stepsize!")
            << c.keys;
    }
}

TEST(ExtendRules, StairsDialogOnlyInDimensionOneAndClearsTheExtension)
{
    ScriptRun run = run_script("D1\nAdGU17\nNX");
    EXPECT_EQ(run.count("prompt: Enter power n to plot fn (1): 7"), 1);
    EXPECT_EQ(run.count("message: Can extend after Go, Xtend, Stepsize!"), 1);
}

// ------------------------------------------------------ algorithm and step

TEST(AlgorithmAndStep, LeavingAndChoosingDifference)
{
    ScriptRun run = run_script("S0.05\n"
                               "AeS\n"
                               "AdS"
                               "ArS\n");
    // Euler after Runge-Kutta keeps the step; Difference sets 1.0 and refuses
    // the Step size dialog; Runge-Kutta after Difference sets 0.1.
    EXPECT_EQ(run.count("prompt: Enter step size (0.050000): "), 1);
    EXPECT_EQ(run.count("message: Step size = 1 for difference Algorithm!"), 1);
    EXPECT_EQ(run.count("prompt: Enter step size (0.100000): "), 1);
    EXPECT_EQ(run.count("prompt: Select algorithm (Euler): d"), 1);
    EXPECT_EQ(run.count("prompt: Select algorithm (Difference): r"), 1);
}

TEST(AlgorithmAndStep, DifferenceWhereNoneExists)
{
    ScriptRun run = run_script("D4\nS0.05\nAdA\nS\n");
    EXPECT_EQ(run.count("message: There are no 4-d difference equations!"), 1);
    EXPECT_EQ(run.count("prompt: Select algorithm (Runge-Kutta): "), 1);
    EXPECT_EQ(run.count("prompt: Enter step size (0.050000): "), 1);
}

// ------------------------------------------------------ dimension and sets

TEST(DimensionAndSets, TheCurrentDimensionAgainKeepsTheAxes)
{
    ScriptRun run = run_script("D3\nV32\n1\n3\nN"
                               "D3\n"
                               "V3\n");
    EXPECT_EQ(run.count("prompt: Enter i of xi for x axis (2): "), 1);
    ScriptRun other = run_script("D3\nV32\n1\n3\nN"
                                 "D4\nD3\n"
                                 "V3\n");
    EXPECT_EQ(other.count("prompt: Enter i of xi for x axis (1): "), 1);
}

// Going back from two sets to one leaves the panel of a run that set one.
TEST(DimensionAndSets, InitCondsCountsTheSetsGoneThrough)
{
    std::string two = test_temp_path("sets_two.png"), back = test_temp_path("sets_back.png"),
                one = test_temp_path("sets_one.png");
    ScriptRun run =
        run_script("D3\nI1\n2\n3\ny4\n5\n6\nn<Snap " + two + ">" + "I\n\n\nn<Snap " + back + ">");
    EXPECT_EQ(run.count("prompt: Enter x1 (1.000000): "), 1);  // always set 1 first
    EXPECT_EQ(run.count("prompt: Another set of Initial Conditions? (y or n)n"), 2);
    ASSERT_EQ(run_script("D3\nI1\n2\n3\nn<Snap " + one + ">").result.status, 0);
    EXPECT_GT(differing_pixels(two, one, BOTTOM_TOP_ROW, BOTTOM_END_ROW), 0);
    EXPECT_EQ(differing_pixels(back, one, BOTTOM_TOP_ROW, BOTTOM_END_ROW), 0);
}

// ------------------------------------------------------ equation dialog

// 15 shipped two-dimensional flows and 23 user-defined ones: two pages.
TEST(EquationPagesThroughTheProgram, ThirtyEightNamesOnTwoPages)
{
    std::string dir = copy_of_files("pages38");
    {
        std::ofstream user(dir + "/files/userdef");
        std::ofstream postfix(dir + "/files/postfix");
        for (int i = 0; i < 23; i++) {
            user << "usr" << i << "\n1\n2\n0\nusr" << i << ".e\n0\n";
            postfix << "x2\nx1-\n";
        }
    }
    // Page 0 holds the 15 shipped names and usr0..usr3; page 1 usr4..usr22.
    ScriptRun run = run_script("EMORE\nusr3\nmore\nusr22\n"
                               "E\n"
                               "<Snap pages.png>",
                               dir);
    EXPECT_EQ(run.count("message: No such equation -- try again!"), 1);
    int more = run.find("prompt: Select equation in full name (linear): more");
    EXPECT_GE(more, 0);
    EXPECT_EQ(run.find("message: No such equation -- try again!", more), -1);
    EXPECT_EQ(run.count("prompt: Select equation in full name (usr22): "), 1);
    EXPECT_EQ(run.count("message: ERROR - check postfix file!!!"), 0);
}

TEST(EquationPagesThroughTheProgram, UnloadablePostfixIsReported)
{
    std::string dir = copy_of_files("nopostfix");
    {
        std::ofstream user(dir + "/files/userdef");
        user << "usr0\n1\n2\n0\nusr0.e\n0\n";
    }
    std::remove((dir + "/files/postfix").c_str());
    ScriptRun run = run_script("Eusr0\nE\n", dir);
    EXPECT_EQ(run.count("message: ERROR - check postfix file!!!"), 1);
    EXPECT_EQ(run.count("prompt: Select equation in full name (usr0): "), 1);
}

// usr1's rows are missing from the postfix file: it must not run with the
// rows of usr0 (a circle) that were current before, only stay at its start.
TEST(EquationPagesThroughTheProgram, MissingRowsAreNeverAnotherEquations)
{
    std::string dir = copy_of_files("shortpostfix");
    {
        std::ofstream user(dir + "/files/userdef");
        user << "usr0\n1\n2\n0\nusr0.e\n0\nusr1\n1\n2\n0\nusr1.e\n0\n";
        std::ofstream postfix(dir + "/files/postfix");
        postfix << "x2\nx1~\n";
    }
    std::string circle = dir + "/circle.png", still = dir + "/still.png";
    ScriptRun run = run_script("Eusr0\nG<Snap " + circle + ">CEusr1\nG<Snap " + still + ">", dir);
    EXPECT_EQ(run.count("computing"), 2);
    EXPECT_GE(run.count("message: ERROR - check postfix file!!!"), 1);
    EXPECT_GT(png_count(circle, FLOW_ORBIT_RGB, PLOT_X1, PLOT_Y1, PLOT_X2, PLOT_Y2), 100);
    EXPECT_LE(png_count(still, FLOW_ORBIT_RGB, PLOT_X1, PLOT_Y1, PLOT_X2, PLOT_Y2), 1);
}

// ------------------------------------------------------ window and xi

TEST(WindowAndXi, MaximumAskedUntilAboveTheMinimum)
{
    ScriptRun run = run_script("W\n4\n\n\n"
                               "W5\n\n\n6\n\n\n"
                               "W\n\n");
    EXPECT_EQ(run.count("message: Max x must be > than min x (5.000000)!"), 2);
    EXPECT_EQ(run.count("prompt: Enter minimum x (5.000000): "), 1);
    EXPECT_EQ(run.count("prompt: Enter maximum x (6.000000): "), 1);
}

TEST(WindowAndXi, XiMinimumAboveMaximumIsAccepted)
{
    ScriptRun run = run_script("UX\n5\n-5\nX\n\n\nN");
    EXPECT_EQ(run.count("prompt: Enter minimum Xi (5.000000): "), 1);
    EXPECT_EQ(run.count("prompt: Enter maximum Xi (-5.000000): "), 1);
}

// ------------------------------------------------------ the Set up panel

// Each dialog's field redraws leave the panel as a fresh drawing shows it.
TEST(SetupPanel, FieldRedrawsMatchAFreshPanel)
{
    struct Case {
        const char *keys;
    } cases[] = {
        {"D3\n"},
        {"D1\n"},
        {"Ad"},
        {"Epredprey\n"},
        {"Pa2.5\nb-1\n\n"},
        {"T-1\n-20\n"},
        {"S0.025\n"},
        {"I1\n2\ny3\n4\nn"},
        {"I\n\ny\n\nn"},
        {"J7\n"},
        {"D3\nV33\n1\n2\nN"},
        {"D4\nEkepler\n"},
        {"D3\nAd"},
    };
    std::string dir = test_temp_dir();
    std::string fresh = dir + "/panel_default.png";
    ASSERT_EQ(run_script("<Snap " + fresh + ">").result.status, 0);
    int serial = 0;
    for (const Case &c : cases) {
        std::string a = dir + "/panel" + std::to_string(++serial) + "a.png";
        std::string b = dir + "/panel" + std::to_string(serial) + "b.png";
        ScriptRun run = run_script(std::string(c.keys) + "<Snap " + a + ">" + REDRAW_SETUP +
                                   "<Snap " + b + ">");
        ASSERT_EQ(run.result.status, 0) << run.result.err;
        EXPECT_EQ(differing_pixels(a, b, BOTTOM_TOP_ROW, BOTTOM_END_ROW), 0) << c.keys;
        // and the dialog did change the panel
        EXPECT_GT(differing_pixels(a, fresh, BOTTOM_TOP_ROW, BOTTOM_END_ROW), 0) << c.keys;
    }
}

// ------------------------------------------------------ every built-in

// Keys that make entry current through Dimension, Algorithm and Equation and
// set everything else a picture needs, then clear and Go.
std::string keys_for(const LibraryEntry &e)
{
    int flow = e.kind != 0;
    std::string k = "D" + std::to_string(e.dimension) + "\n";
    k += flow ? "Ar" : "Ad";
    k += "E" + e.name + "\n";
    if (!e.parameters.empty())
        k += "P" + e.parameters[0].first.substr(0, 1) + e.parameters[0].second + "\n\n";
    k += flow ? "T\n6\nS0.05\n" : "T\n200\n";
    k += "I";
    for (int i = 0; i < e.dimension; i++)
        k += "0.3\n";
    k += "n";
    k += "W-3\n3\n-3\n3\n";
    if (e.dimension > 2)
        k += "-3\n3\n";
    k += "J1\nCG";
    return k;
}

TEST(EveryBuiltIn, ChosenSetUpAndDrawn)
{
    std::vector<LibraryEntry> library = shipped_library();
    ASSERT_EQ(library.size(), 62u);
    std::string dir = test_temp_dir();
    std::string keys;
    for (size_t i = 0; i < library.size(); i++) {
        std::string snap = dir + "/builtin" + std::to_string(i);
        keys += keys_for(library[i]) + "<Snap " + snap + "a.png>" + REDRAW_SETUP + "<Snap " + snap +
                "b.png>";
    }
    ScriptRun run = run_script(keys);
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run.count("computing"), 62);
    EXPECT_EQ(run.count("message: No such equation -- try again!"), 0);
    EXPECT_EQ(run.count("message: No such parameter -- try again!"), 0);
    EXPECT_EQ(run.count("message: Step size and Time not compatible!"), 0);
    for (size_t i = 0; i < library.size(); i++) {
        const LibraryEntry &e = library[i];
        std::string snap = dir + "/builtin" + std::to_string(i);
        uint32_t rgb = e.kind != 0 ? FLOW_ORBIT_RGB : MAP_ORBIT_RGB;
        EXPECT_GT(png_count(snap + "a.png", rgb, PLOT_X1, PLOT_Y1, PLOT_X2, PLOT_Y2), 0) << e.name;
        EXPECT_EQ(differing_pixels(snap + "a.png", snap + "b.png", BOTTOM_TOP_ROW, BOTTOM_END_ROW),
                  0)
            << e.name;
    }
    // The parameter prompts, in order, each showing the value the file gives.
    int at = 0;
    for (const LibraryEntry &e : library) {
        if (e.parameters.empty())
            continue;
        const auto &p = e.parameters[0];
        std::string prompt = "prompt: Enter value of " + p.first.substr(0, 1) + " (" +
                             std::to_string(std::stod(p.second)) + "): " + p.second;
        int found = run.find(prompt, at);
        EXPECT_GE(found, 0) << e.name;
        if (found >= 0)
            at = found + 1;
    }
}

}  // namespace
