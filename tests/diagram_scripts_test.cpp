// The orbit diagram and the drags through the real program: F3's questions
// and defaults, the logistic cascade with its period-3 window, a drag that
// zooms into it, Escape during the computation, any key giving the screen
// back, and a drag over PhasePort that sets its window and runs Go.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/kalivo_run.h"

namespace {

constexpr uint32_t BLACK = 0x000000;
// The diagram's plot area on the screen (inclusive).
constexpr int PLOT_LEFT = 140, PLOT_TOP = 17, PLOT_RIGHT = 629, PLOT_BOTTOM = 245;
const std::string LOGISTIC = "D1\nADElogistic\n";
const std::string DEFAULTS = "\n\n\n\n\n\n\n\n";  // every question of a map

struct ScriptRun {
    std::vector<std::string> transcript;
    std::vector<std::string> snaps;  // SNAP1, SNAP2, ... in the keys
};

ScriptRun run(std::string keys)
{
    static int serial = 0;
    const std::string tag = "diagram" + std::to_string(++serial);
    ScriptRun r;
    for (int k = 1; k <= 3; k++) {
        const std::string mark = "SNAP" + std::to_string(k);
        const size_t at = keys.find(mark);
        if (at == std::string::npos)
            break;
        r.snaps.push_back(test_temp_path(tag + "_" + std::to_string(k) + ".png"));
        keys.replace(at, mark.size(), "<Snap " + r.snaps.back() + ">");
    }
    const std::string t = test_temp_path(tag + ".txt");
    KalivoResult k = run_kalivo(keys, {"--transcript", t});
    EXPECT_EQ(k.status, 0) << k.err;
    r.transcript = read_lines(t);
    return r;
}

int count(const std::vector<std::string> &lines, const std::string &line)
{
    int n = 0;
    for (const std::string &l : lines)
        n += l == line;
    return n;
}

// Lit pixels of screen column x inside the plot.
int lit_in_column(const std::vector<uint32_t> &pixels, int x)
{
    int n = 0;
    for (int y = PLOT_TOP; y <= PLOT_BOTTOM; y++)
        n += pixels[y * 640 + x] != BLACK;
    return n;
}

int column_of(double r, double first, double last)
{
    return PLOT_LEFT + (int)std::floor((r - first) / (last - first) * (PLOT_RIGHT - PLOT_LEFT + 1));
}

TEST(OrbitDiagramScript, LogisticDefaultsShowTheCascadeAndThePeriodThreeWindow)
{
    ScriptRun r = run(LOGISTIC + "<F3>" + DEFAULTS + "SNAP1");
    const char *prompts[] = {
        "prompt: Enter the parameter to sweep (r): ",
        "prompt: Enter first value of r (2.800000): ",
        "prompt: Enter last value of r (4.000000): ",
        "prompt: Enter i of xi to plot (1): ",
        "prompt: Enter minimum x1 (0.000000): ",
        "prompt: Enter maximum x1 (1.000000): ",
        "prompt: Enter transient iterates (1000): ",
        "prompt: Enter plotted iterates per column (1000): ",
    };
    for (const char *p : prompts)
        EXPECT_EQ(count(r.transcript, p), 1) << p;
    EXPECT_EQ(count(r.transcript, "computing"), 1);
    const std::vector<uint32_t> pixels = png_pixels(r.snaps[0]);
    // One branch, then two, then chaos, and three again in the window.
    EXPECT_LE(lit_in_column(pixels, column_of(2.9, 2.8, 4.0)), 2);
    EXPECT_LE(lit_in_column(pixels, column_of(3.2, 2.8, 4.0)), 4);
    EXPECT_GT(lit_in_column(pixels, column_of(3.7, 2.8, 4.0)), 100);
    EXPECT_LE(lit_in_column(pixels, column_of(3.835, 2.8, 4.0)), 6);
    EXPECT_GT(lit_in_column(pixels, column_of(3.95, 2.8, 4.0)), 100);
}

// A drag over the window's middle branch computes it again for the
// rectangle: the window's own doubling at the left, its chaos at the right.
TEST(OrbitDiagramScript, ADragZoomsIntoTheWindow)
{
    ScriptRun r = run(LOGISTIC + "<F3>" + DEFAULTS + "<Drag 562 117 573 145>SNAP1");
    EXPECT_EQ(count(r.transcript, "computing"), 2);
    const std::vector<uint32_t> pixels = png_pixels(r.snaps[0]);
    EXPECT_LE(lit_in_column(pixels, PLOT_LEFT + 10), 3);
    EXPECT_GT(lit_in_column(pixels, PLOT_RIGHT - 5), 40);
}

// A key on the diagram, or a click, or a drag too small: the diagram stays
// for clicks and small drags; a key gives back the screen, pixel for pixel,
// and is not taken as a command.
TEST(OrbitDiagramScript, AKeyGivesTheScreenBackAndIsNoCommand)
{
    ScriptRun r = run(LOGISTIC + "SNAP1<F3>" + DEFAULTS +
                      "<Click 300 100><Drag 300 100 301 101>SNAP2x" + "SNAP3");
    EXPECT_EQ(count(r.transcript, "computing"), 1);
    EXPECT_NE(png_pixels(r.snaps[0]), png_pixels(r.snaps[1]));
    EXPECT_EQ(png_pixels(r.snaps[0]), png_pixels(r.snaps[2]));
    EXPECT_EQ(count(r.transcript, "message: Can extend after Go, Xtend, Stepsize!"), 0);
}

// Escape during the computation asks as in a Go; Escape again stops it and
// the diagram drawn so far stays until the next key.
TEST(OrbitDiagramScript, EscapeStopsTheComputation)
{
    ScriptRun r = run("D3\nErossler\n<F3>\n\n\n\n\n\n\n3000\n\n<Busy><Esc><Esc>SNAP1x");
    EXPECT_EQ(
        count(r.transcript, "prompt: Press <ESC> to abort computation; <ENTER> to go on:<Esc>"), 1);
    EXPECT_EQ(count(r.transcript, "notice: Orbit diagram: drag a rectangle to zoom, F5 a figure, "
                                  "F8 a PNG, any key returns"),
              1);
    EXPECT_EQ(count(r.transcript, "prompt: Make a choice: x"), 0);
    // Inside columns far too long to wait for, of a map and of a flow.
    const std::string long_runs[] = {LOGISTIC + "<F3>\n\n\n\n\n\n10000000\n100000\n",
                                     "D3\nErossler\n<F3>\n\n\n\n\n\n1000000\n\n\n"};
    for (const std::string &keys : long_runs) {
        ScriptRun stopped = run(keys + "<Busy><Esc><Esc>x");
        EXPECT_EQ(count(stopped.transcript,
                        "prompt: Press <ESC> to abort computation; <ENTER> to go on:<Esc>"),
                  1)
            << keys;
    }
}

TEST(OrbitDiagramScript, RefusedForAFlowOfDimensionOneAndWrongRanges)
{
    ScriptRun one = run("D1\n<F3>");
    EXPECT_EQ(
        count(one.transcript, "message: The orbit diagram of a flow needs dimension 2 or more!"),
        1);
    ScriptRun ranges = run(LOGISTIC + "<F3>\n3\n3\n4\n\n0.5\n0.5\n0.6\n\n\n");
    EXPECT_EQ(
        count(ranges.transcript, "message: The last value must differ from the first (3.000000)!"),
        1);
    EXPECT_EQ(
        count(ranges.transcript, "message: The maximum must be above the minimum (0.500000)!"), 1);
    EXPECT_EQ(count(ranges.transcript, "computing"), 1);
}

// A drag over PhasePort: its rectangle becomes the x and y window, as
// WindoSize shows it next, and Go runs.
TEST(PhasePortDrag, SetsTheWindowAndRunsGo)
{
    ScriptRun r = run("<Drag 300 30 450 120>W\n\n\n\n\n\n");
    EXPECT_EQ(count(r.transcript, "computing"), 1);
    int asked = 0;
    for (const std::string &l : r.transcript)
        if (l.rfind("prompt: Enter minimum x (", 0) == 0) {
            asked++;
            EXPECT_NE(l, "prompt: Enter minimum x (-14.000000): ");
        }
    EXPECT_EQ(asked, 1);
    // A rectangle too thin to be a window does nothing.
    ScriptRun thin = run("<Drag 300 30 360 31>W\n\n\n\n\n\n");
    EXPECT_EQ(count(thin.transcript, "computing"), 0);
    EXPECT_EQ(count(thin.transcript, "prompt: Enter minimum x (-14.000000): "), 1);
    // Let go a pixel from where it was pressed, it is the click there: an
    // orbit from that point, the window kept.
    ScriptRun still = run("<Drag 300 30 301 31>W\n\n\n\n\n\n");
    ScriptRun click = run("<Click 300 30>W\n\n\n\n\n\n");
    EXPECT_GT(count(still.transcript, "computing"), 0);
    EXPECT_EQ(count(still.transcript, "prompt: Enter minimum x (-14.000000): "), 1);
    EXPECT_EQ(still.transcript, click.transcript);
}

}  // namespace
