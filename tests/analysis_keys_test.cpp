// F2 nullclines and F4 Lyapunov exponents through the real program: the
// nullcline pixels against the formula's sign, the refusals, the exponents
// of the logistic map and of the Lorenz attractor in the notice, Escape.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/framebuffer_checks.h"
#include "tests/support/kalivo_run.h"

namespace {

constexpr uint32_t MAGENTA = 0xFF55FF, LIGHT_CYAN = 0x55FFFF;

struct KeysRun {
    std::vector<std::string> transcript;
    std::string snap;
};

KeysRun run(const std::string &keys)
{
    static int serial = 0;
    const std::string tag = "analysis" + std::to_string(++serial);
    KeysRun r;
    r.snap = test_temp_path(tag + ".png");
    const std::string t = test_temp_path(tag + ".txt");
    KalivoResult k = run_kalivo(keys + "<Snap " + r.snap + ">", {"--transcript", t});
    EXPECT_EQ(k.status, 0) << k.err;
    r.transcript = read_lines(t);
    return r;
}

std::string line_with(const std::vector<std::string> &lines, const std::string &prefix)
{
    for (const std::string &l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0)
            return l;
    return "";
}

// The numbers after "Lyapunov exponents:" up to the ';'.
std::vector<double> exponents_of(const std::string &notice)
{
    std::vector<double> v;
    const size_t at = notice.find("exponents:");
    if (at == std::string::npos)
        return v;
    const char *p = notice.c_str() + at + 10;
    double x;
    int used;
    while (std::sscanf(p, "%lf%n", &x, &used) == 1) {
        v.push_back(x);
        p += used;
    }
    return v;
}

double after(const std::string &notice, const std::string &label)
{
    const size_t at = notice.find(label);
    return at == std::string::npos ? NAN : std::atof(notice.c_str() + at + label.size());
}

// The top slot's plot area and the default window -14..14 x -10..10.
const Box PLOT = pixels_of(0.325f, 0.005f, 0.799f, 0.463f);
double world_x(double px)
{
    return -14 + (px - PLOT.left) * 28.0 / (PLOT.right - PLOT.left);
}
double world_y(double py)
{
    return -10 + (PLOT.bottom - py) * 20.0 / (PLOT.bottom - PLOT.top);
}

// Every pixel of a nullcline has the formula changing sign within a pixel
// and a half of it; both curves are there.
TEST(Nullclines, PendulumPixelsLieWhereTheirFormulaChangesSign)
{
    KeysRun r = run("Ependulum\n<F2>");
    EXPECT_EQ(line_with(r.transcript, "notice:"),
              "notice: Nullclines: x1' = 0 in magenta, x2' = 0 in cyan");
    const std::vector<uint32_t> pixels = png_pixels(r.snap);
    auto x1_rate = [](double x, double y) {
        (void)x;
        return y;
    };
    auto x2_rate = [](double x, double y) { return -(9.81 * std::sin(x) + 0.5 * y); };
    int counted[2] = {0, 0}, wrong[2] = {0, 0};
    for (int py = PLOT.top + 1; py < PLOT.bottom; py++)
        for (int px = PLOT.left + 1; px < PLOT.right; px++) {
            const uint32_t c = pixels[(size_t)py * 640 + px];
            if (c != MAGENTA && c != LIGHT_CYAN)
                continue;
            const int which = c == MAGENTA ? 0 : 1;
            bool positive = false, negative = false;
            for (double dy = -1.5; dy <= 1.5; dy += 0.5)
                for (double dx = -1.5; dx <= 1.5; dx += 0.5) {
                    const double x = world_x(px + dx), y = world_y(py + dy);
                    const double v = which == 0 ? x1_rate(x, y) : x2_rate(x, y);
                    positive |= v > 0;
                    negative |= v < 0;
                }
            counted[which]++;
            wrong[which] += !(positive && negative);
        }
    EXPECT_GT(counted[0], 250);
    EXPECT_GT(counted[1], 500);
    EXPECT_EQ(wrong[0], 0);
    EXPECT_EQ(wrong[1], 0);
}

TEST(Nullclines, RefusedWithAMessageWhereThereAreNone)
{
    const struct {
        const char *keys;
        const char *message;
    } cases[] = {
        {"AdEhenon\n<F2>", "message: Nullclines are for differential equations: a map has none."},
        {"D3\nVX30\n<F2>",
         "message: Nullclines need the PhasePort unrotated: EraseRota, no perspective."},
        {"UBx<F2>",
         "message: Nullclines are drawn in the PhasePort: open it with TwoViews or Big View."},
    };
    for (const auto &c : cases) {
        KeysRun r = run(c.keys);
        EXPECT_EQ(line_with(r.transcript, "message: Nullclines"), c.message) << c.keys;
    }
}

// The logistic map at r = 4 has exponent ln 2 per iterate.
TEST(LyapunovKey, LogisticMapAtFourGivesLnTwo)
{
    KeysRun r = run("D1\nAdElogistic\nPr4\n\nI0.3\nnT0\n200000\n<F4>100\n");
    const std::string notice = line_with(r.transcript, "notice: Lyapunov exponents:");
    ASSERT_FALSE(notice.empty());
    const std::vector<double> l = exponents_of(notice);
    ASSERT_GE(l.size(), 1u);
    EXPECT_NEAR(l[0], std::log(2.0), 0.01);
    EXPECT_EQ(
        line_with(r.transcript, "prompt: Lyapunov: skip the transient up to time (0.000000): "),
        "prompt: Lyapunov: skip the transient up to time (0.000000): 100");
}

// Lorenz at the standard parameters: about 0.906, 0 and -14.57, their sum
// the divergence -(s + 1 + b).
TEST(LyapunovKey, LorenzAttractorSpectrumAndItsSum)
{
    KeysRun r = run("D3\nS0.01\nT0\n1000\n<F4>20\n");
    const std::string notice = line_with(r.transcript, "notice: Lyapunov exponents:");
    const std::vector<double> l = exponents_of(notice);
    ASSERT_GE(l.size(), 3u) << notice;
    EXPECT_NEAR(l[0], 0.906, 0.06);
    EXPECT_NEAR(l[1], 0.0, 0.02);
    EXPECT_NEAR(l[2], -14.57, 0.1);
    EXPECT_NEAR(after(notice, "; sum "), -(10 + 1 + 8.0 / 3.0), 1e-3);
    EXPECT_NEAR(after(notice, "Kaplan-Yorke dimension "), 2.06, 0.01);
}

TEST(LyapunovKey, EscapeStopsItAndBadTimesAreRefused)
{
    KeysRun stopped = run("D3\nS0.001\nT0\n1000\n<F4>\n<Busy><Esc><Esc>");
    EXPECT_FALSE(line_with(stopped.transcript, "prompt: Press <ESC> to abort computation").empty());
    EXPECT_TRUE(line_with(stopped.transcript, "notice: Lyapunov").empty());
    KeysRun nothing_left = run("<F4>15\n");
    EXPECT_EQ(line_with(nothing_left.transcript, "message: No steps"),
              "message: No steps left after the transient: choose a later end time.");
}

}  // namespace
