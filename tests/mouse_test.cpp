// Mouse clicks through the real program: a left click starts an orbit at the
// clicked point of a PhasePort or Cut Plane, a right click finds the nearest
// equilibrium; clicks anywhere else, while rotated, at a prompt or during a
// computation do nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/framebuffer_checks.h"
#include "tests/support/kalivo_run.h"

namespace {

constexpr uint32_t CYAN = 0x00AAAA, YELLOW = 0xFFFF55, RED = 0xAA0000, WHITE = 0xFFFFFF,
                   BROWN = 0xAA5500, DARK_GREY = 0x555555;

struct ClickRun {
    std::vector<std::string> transcript;
    std::string snap;  // the screen at <Snap> in the keys, if any
};

// Runs keys; "SNAP" in them becomes a <Snap> to this run's picture.
ClickRun run(std::string keys)
{
    static int serial = 0;
    std::string tag = "mouse" + std::to_string(++serial);
    ClickRun r;
    r.snap = test_temp_path(tag + ".png");
    size_t at = keys.find("SNAP");
    if (at != std::string::npos)
        keys.replace(at, 4, "<Snap " + r.snap + ">");
    std::string t = test_temp_path(tag + ".txt");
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

bool has_prefix_line(const std::vector<std::string> &lines, const std::string &prefix)
{
    for (const std::string &l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

std::string f(const char *format, double v)
{
    char s[64];
    std::snprintf(s, sizeof s, format, v);
    return s;
}

// The top slot's plot area, by the kernel's pixel rule, and the default
// window -14..14 x -10..10 on it: (x_min, y_min) on the bottom-left pixel,
// (x_max, y_max) on the top-right one.
const Box PLOT = pixels_of(0.325f, 0.005f, 0.799f, 0.463f);

double world_x(int px)
{
    return -14 + (px - PLOT.left) * 28.0 / (PLOT.right - PLOT.left);
}
double world_y(int py)
{
    return -10 + (PLOT.bottom - py) * 20.0 / (PLOT.bottom - PLOT.top);
}
int pixel_x(double x)
{
    return (int)std::floor(PLOT.left + (x + 14) * (PLOT.right - PLOT.left) / 28.0 + 0.5);
}
int pixel_y(double y)
{
    return (int)std::floor(PLOT.bottom - (y + 10) * (PLOT.bottom - PLOT.top) / 20.0 + 0.5);
}

int png_count_around(const std::string &png, uint32_t rgb, int cx, int cy, int half)
{
    return png_count(png, rgb, cx - half, cy - half, cx + half + 1, cy + half + 1);
}

// ---- left click ---------------------------------------------------------

TEST(LeftClick, SetsTheFirstSetFromTheViewsMappingAndRunsOrbit)
{
    const int px = 450, py = 40;
    ClickRun r = run("<Click 450 40>SNAPI\n\nn");
    EXPECT_EQ(r.transcript[0], "prompt: Make a choice: <Click 450 40>");
    EXPECT_EQ(count(r.transcript, "computing"), 2) << "backward and forward";
    EXPECT_EQ(count(r.transcript, "prompt: Enter x1 (" + f("%f", world_x(px)) + "): "), 1);
    EXPECT_EQ(count(r.transcript, "prompt: Enter x2 (" + f("%f", world_y(py)) + "): "), 1);
    // The orbit starts on the clicked pixel and runs both ways from it.
    EXPECT_EQ(png_pixel(r.snap, px, py), CYAN);
    EXPECT_GT(png_count(r.snap, CYAN, PLOT.left, PLOT.top, PLOT.right + 1, PLOT.bottom + 1), 300);
}

// A difference equation has no backward run: the click runs Go.
TEST(LeftClick, ADifferenceEquationRunsGo)
{
    ClickRun r = run("Ad<Click 300 100>I\n\nn");
    EXPECT_EQ(count(r.transcript, "computing"), 1);
    EXPECT_EQ(count(r.transcript, "prompt: Enter x1 (" + f("%f", world_x(300)) + "): "), 1);
}

// In a Cut Plane the click sets the view's two coordinates; x3 is kept.
TEST(LeftClick, InACutPlaneKeepsTheOtherCoordinates)
{
    ClickRun r = run("D3\nUTc\n\nN<Click 450 40>I\n\n\nn");
    EXPECT_GE(count(r.transcript, "computing"), 2);
    EXPECT_EQ(count(r.transcript, "prompt: Enter x1 (" + f("%f", world_x(450)) + "): "), 1);
    EXPECT_EQ(count(r.transcript, "prompt: Enter x2 (" + f("%f", world_y(40)) + "): "), 1);
    EXPECT_EQ(count(r.transcript, "prompt: Enter x3 (5.000000): "), 1);
}

// None of these changes the initial conditions or computes anything.
TEST(LeftClick, ClicksElsewhereRotatedAtAPromptOrDuringARunDoNothing)
{
    const char *cases[] = {
        "<Click 10 10>",    // the menu panel
        "<Click 300 250>",  // the Set up panel
        "<Click 150 60>",   // the min/max labels beside the plot
        "<Click 300 340>",  // the prompt line
        "<RightClick 10 10><RightClick 300 250>",
    };
    for (const char *keys : cases) {
        ClickRun r = run(std::string(keys) + "I\n\nn");
        EXPECT_EQ(count(r.transcript, "computing"), 0) << keys;
        EXPECT_EQ(count(r.transcript, "prompt: Enter x1 (5.000000): "), 1) << keys;
        EXPECT_FALSE(has_prefix_line(r.transcript, "notice:")) << keys;
    }
    ClickRun at_prompt = run("I<Click 450 40>\n\nn");
    EXPECT_EQ(count(at_prompt.transcript, "prompt: Enter x1 (5.000000): "), 1);
    EXPECT_EQ(count(at_prompt.transcript, "computing"), 0);

    ClickRun during_run = run("G<Busy><Click 450 40>I\n\nn");
    EXPECT_EQ(count(during_run.transcript, "computing"), 1);
    EXPECT_EQ(count(during_run.transcript, "prompt: Enter x1 (5.000000): "), 1);

    ClickRun rotated = run("D3\nVX30\n<Click 450 40><RightClick 450 40>NI\n\n\nn");
    EXPECT_EQ(count(rotated.transcript, "computing"), 0);
    EXPECT_EQ(count(rotated.transcript, "prompt: Enter x1 (5.000000): "), 1);
    EXPECT_FALSE(has_prefix_line(rotated.transcript, "notice:"));
}

// ---- right click --------------------------------------------------------

// The pendulum's rest point is a stable focus, the upright one a saddle; the
// point found is marked in yellow, its panel closes at a key that is used
// up, and the notice then stays until the next key, which goes to the menu.
TEST(RightClick, PendulumRestIsAStableFocusUprightASaddle)
{
    ClickRun r = run("Ependulum\n<RightClick " + std::to_string(pixel_x(0.4)) + " " +
                     std::to_string(pixel_y(0.5)) + "> SNAPx<RightClick " +
                     std::to_string(pixel_x(3.0)) + " " + std::to_string(pixel_y(-0.3)) + "> x");
    EXPECT_EQ(count(r.transcript, "notice: Equilibrium x1 = 0.000000 x2 = 0.000000: stable focus; "
                                  "eigenvalues: -0.250000+3.122099i -0.250000-3.122099i"),
              1);
    EXPECT_EQ(count(r.transcript, "notice: Equilibrium x1 = 3.141593 x2 = 0.000000: saddle; "
                                  "eigenvalues: 2.892053+0.000000i -3.392053+0.000000i"),
              1);
    EXPECT_EQ(count(r.transcript, "prompt: Make a choice: x"), 2);
    EXPECT_EQ(count(r.transcript, "message: Can extend after Go, Xtend, Stepsize!"), 2);
    // A cross of 7 + 7 pixels in yellow on (0, 0).
    EXPECT_EQ(png_count_around(r.snap, YELLOW, pixel_x(0), pixel_y(0), 3), 13);
    EXPECT_EQ(png_count(r.snap, YELLOW, PLOT.left, PLOT.top, PLOT.right + 1, PLOT.bottom + 1), 13);
    // The notice is on the prompt line, no prompt drawn over it.
    EXPECT_GT(png_count(r.snap, RED, 3, 333, 640, 349), 200);
}

// The Lorenz system's three equilibria from clicks near them (x3 from the
// first set, 5). The notice is longer than the prompt line: the screen shows
// what fits, the transcript all of it.
TEST(RightClick, LorenzThreeEquilibria)
{
    const std::string c = "8.485282";
    ClickRun r = run("D3\n<RightClick " + std::to_string(pixel_x(1)) + " " +
                     std::to_string(pixel_y(-1)) + "> x<RightClick " + std::to_string(pixel_x(8)) +
                     " " + std::to_string(pixel_y(8)) + "> SNAPx<RightClick " +
                     std::to_string(pixel_x(-8)) + " " + std::to_string(pixel_y(-8)) + "> x");
    EXPECT_EQ(count(r.transcript, "notice: Equilibrium x1 = 0.000000 x2 = 0.000000 x3 = 0.000000: "
                                  "saddle (1 unstable); eigenvalues: 11.827723+0.000000i "
                                  "-2.666667+0.000000i -22.827723+0.000000i"),
              1);
    const std::string tail =
        " x3 = 27.000000: saddle (2 unstable); eigenvalues: 0.093956+10.194506i "
        "0.093956-10.194506i -13.854578+0.000000i";
    EXPECT_EQ(count(r.transcript, "notice: Equilibrium x1 = " + c + " x2 = " + c + tail), 1);
    EXPECT_EQ(count(r.transcript, "notice: Equilibrium x1 = -" + c + " x2 = -" + c + tail), 1);
    // The line is full to its right end, and the yellow cross is on C+.
    EXPECT_GT(png_count(r.snap, RED, 600, 333, 640, 349), 20);
    EXPECT_EQ(png_count_around(r.snap, YELLOW, pixel_x(8.485282), pixel_y(8.485282), 3), 13);
}

// The Henon map's two fixed points, both saddles by the moduli against 1.
TEST(RightClick, HenonFixedPoints)
{
    ClickRun r = run("AdEhenon\n<RightClick " + std::to_string(pixel_x(0.5)) + " " +
                     std::to_string(pixel_y(0.3)) + ">x<RightClick " +
                     std::to_string(pixel_x(-1.0)) + " " + std::to_string(pixel_y(-0.5)) + ">x");
    EXPECT_TRUE(has_prefix_line(r.transcript, "notice: Equilibrium x1 = 0.631354 x2 = 0.189406: "
                                              "saddle (1 unstable); eigenvalues: "));
    EXPECT_TRUE(has_prefix_line(r.transcript, "notice: Equilibrium x1 = -1.131354 x2 = -0.339406: "
                                              "saddle (1 unstable); eigenvalues: "));
}

// fold with a < 0 has no equilibrium at all: nothing is marked.
TEST(RightClick, FarFromAnyEquilibrium)
{
    ClickRun r = run("Efold\nPa-0.5\n\n<RightClick 450 40>SNAPx");
    EXPECT_EQ(count(r.transcript, "notice: No equilibrium found near (" + f("%f", world_x(450)) +
                                      ", " + f("%f", world_y(40)) + ")"),
              1);
    EXPECT_EQ(png_count(r.snap, YELLOW, PLOT.left, PLOT.top, PLOT.right + 1, PLOT.bottom + 1), 0);
}

// The panel lies over the view area and gives it back pixel for pixel: after
// it the views differ from the same run without the click only by the cross.
TEST(RightClick, PanelOverTheViewsGivesTheScreenBack)
{
    const std::string click =
        "<RightClick " + std::to_string(pixel_x(3.0)) + " " + std::to_string(pixel_y(-0.3)) + ">";
    ClickRun plain = run("Ependulum\nGSNAP");
    ClickRun panel = run("Ependulum\nG" + click + "SNAP");
    ClickRun after = run("Ependulum\nG" + click + " SNAP");
    EXPECT_GT(png_count(panel.snap, WHITE, 80, 2, 639, 12), 100);  // the title line
    EXPECT_EQ(png_count(panel.snap, CYAN, PLOT.left, PLOT.top, PLOT.right + 1, PLOT.bottom + 1), 0);
    const std::vector<uint32_t> a = png_pixels(plain.snap), b = png_pixels(after.snap);
    ASSERT_EQ(a.size(), b.size());
    int differ = 0, cross = 0;
    for (size_t i = 0; i < a.size(); i++)
        if ((int)(i / 640) < 327 && a[i] != b[i]) {
            differ++;
            cross += b[i] == YELLOW;
        }
    EXPECT_EQ(differ, cross);
    EXPECT_GT(cross, 0);
}

// S in a saddle's panel draws its separatrices, unstable in brown and stable
// in dark grey; any other key only closes the panel and is no command.
TEST(RightClick, SInTheSaddlesPanelDrawsItsSeparatrices)
{
    const std::string click =
        "<RightClick " + std::to_string(pixel_x(3.0)) + " " + std::to_string(pixel_y(-0.3)) + ">";
    ClickRun drawn = run("Ependulum\n" + click + "SSNAP");
    EXPECT_GT(png_count(drawn.snap, BROWN, PLOT.left, PLOT.top, PLOT.right + 1, PLOT.bottom + 1),
              150);
    EXPECT_GT(
        png_count(drawn.snap, DARK_GREY, PLOT.left, PLOT.top, PLOT.right + 1, PLOT.bottom + 1),
        100);
    EXPECT_TRUE(has_prefix_line(drawn.transcript, "computing"));
    ClickRun closed = run("Ependulum\n" + click + "xSNAP");
    EXPECT_EQ(png_count(closed.snap, BROWN, PLOT.left, PLOT.top, PLOT.right + 1, PLOT.bottom + 1),
              0);
    EXPECT_EQ(count(closed.transcript, "prompt: Make a choice: x"), 0);
    // The rest point, a focus, offers none: S is used up like any key.
    ClickRun focus = run("Ependulum\n<RightClick " + std::to_string(pixel_x(0.4)) + " " +
                         std::to_string(pixel_y(0.5)) + ">SSNAP");
    EXPECT_EQ(png_count(focus.snap, BROWN, PLOT.left, PLOT.top, PLOT.right + 1, PLOT.bottom + 1),
              0);
    EXPECT_EQ(count(focus.transcript, "prompt: Make a choice: S"), 0);
}

// Escape while the separatrices are traced asks as in a Go; Escape again
// stops them.
TEST(RightClick, EscapeStopsTheSeparatrices)
{
    const std::string click =
        "<RightClick " + std::to_string(pixel_x(3.0)) + " " + std::to_string(pixel_y(-0.3)) + ">";
    ClickRun r = run("Ependulum\nS0.0001\n" + click + "S<Busy><Esc><Esc>SNAP");
    EXPECT_TRUE(has_prefix_line(r.transcript, "prompt: Press <ESC> to abort computation"));
    EXPECT_EQ(png_count(r.snap, DARK_GREY, PLOT.left, PLOT.top, PLOT.right + 1, PLOT.bottom + 1),
              0);
}

}  // namespace
