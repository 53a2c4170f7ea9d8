// The key scripts of tests/scripts run through the real program: the Lorenz
// attractor cut by z = 27 (Cut Plane with both side colours, MapPoinca,
// ValuPoinc, the Prt Poinc listing), the logistic cobweb for n = 1 and 2,
// the pendulum's direction field and flow, its saddle's panel, separatrices
// and nullclines, and the Lyapunov panels of Lorenz and the logistic map.
// Reads back the screenshots and the listing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/kalivo_run.h"

namespace {

// The standard 16-colour palette, as the screenshots hold it.
const uint32_t BLUE = 0x0000AA, CYAN = 0x00AAAA, RED = 0xAA0000, GREY = 0xAAAAAA,
               LIGHT_GREEN = 0x55FF55, LIGHT_CYAN = 0x55FFFF, WHITE = 0xFFFFFF, YELLOW = 0xFFFF55,
               BROWN = 0xAA5500, DARK_GREY = 0x555555, MAGENTA = 0xFF55FF;

// Pixel rectangles [x1, x2) x [y1, y2) of the plot areas in the two slots.
struct Area {
    int x1, y1, x2, y2;
};
const Area TOP_PLOT = {208, 2, 512, 162};
const Area BOTTOM_PLOT = {208, 168, 512, 328};
const Area BOTTOM_SLOT = {80, 166, 640, 330};

int count(const std::string &png, uint32_t rgb, const Area &a)
{
    return png_count(png, rgb, a.x1, a.y1, a.x2, a.y2);
}

// Runs tests/scripts/NAME.keys in a fresh directory that sees the shipped
// files/; that directory, where the snapshots and listings land.
std::string run_script(const std::string &name)
{
    const std::string dir = test_fresh_path(name);
    const std::string setup = "rm -rf '" + dir + "' && mkdir -p '" + dir + "' && ln -s '" +
                              std::string(KALIVO_SOURCE_DIR) + "/files' '" + dir + "/files'";
    EXPECT_EQ(std::system(setup.c_str()), 0);
    const std::string keys =
        read_text_file(std::string(KALIVO_SOURCE_DIR) + "/tests/scripts/" + name + ".keys");
    EXPECT_FALSE(keys.empty());
    EXPECT_EQ(run_kalivo(keys, {}, dir).status, 0);
    return dir + "/";
}

// Pixel rows of the area holding colour rgb, grouped into runs of
// consecutive rows: one run per line of text.
int text_lines(const std::string &png, uint32_t rgb, const Area &a)
{
    int lines = 0;
    bool in_line = false;
    for (int y = a.y1; y < a.y2; y++) {
        const bool lit = png_count(png, rgb, a.x1, y, a.x2, y + 1) > 0;
        lines += lit && !in_line;
        in_line = lit;
    }
    return lines;
}

TEST(PictureScripts, LorenzCutByZ27)
{
    const std::string dir = run_script("lorenz_cut");
    const std::string map = dir + "lorenz_cut_map.png", values = dir + "lorenz_cut_values.png";
    // Both side colours in the Cut Plane; the map's points in MapPoinca.
    EXPECT_GT(count(map, BLUE, TOP_PLOT), 500);
    EXPECT_GT(count(map, CYAN, TOP_PLOT), 500);
    EXPECT_GT(count(map, LIGHT_CYAN, BOTTOM_PLOT), 20);
    // The newest eight crossings in ValuPoinc, under its heading.
    EXPECT_EQ(text_lines(values, CYAN, BOTTOM_SLOT), 8);

    // Prt Poinc: the header with the plane, then one block per counted
    // crossing, each on the plane z = 27 and crossing it upwards in time order.
    const std::string listing = read_text_file(dir + "lorenz_cut.txt");
    EXPECT_NE(listing.find("POINCARE PLANE:   Ax  +  By  +  Cz  +  D  =  0\n"
                           "    A = 0.000000  B = 0.000000  C = 1.000000  D = -27.000000\n\n"),
              std::string::npos);
    int blocks = 0;
    double last_time = 0;
    for (size_t pos = listing.find("\n     TIME = "); pos != std::string::npos;
         pos = listing.find("\n     TIME = ", pos + 1), blocks++) {
        double t, x, y, z;
        int set;
        ASSERT_EQ(std::sscanf(listing.c_str() + pos,
                              "\n     TIME = %lf\nIC %d: x1 =  %lf x2 = %lf x3 = %lf", &t, &set, &x,
                              &y, &z),
                  5);
        EXPECT_EQ(set, 1);
        EXPECT_NEAR(z, 27, 1e-9);
        EXPECT_GT(t, last_time);
        last_time = t;
    }
    EXPECT_GT(blocks, 8);
}

TEST(PictureScripts, LogisticCobwebForOneAndTwoIterates)
{
    const std::string dir = run_script("logistic_stairs");
    // The graph of f in red, the cobweb in cyan; for n = 2 the graph of f(f(x))
    // dips low in the middle of the window, where f peaks at 0.95.
    for (int n : {1, 2}) {
        const std::string png = dir + "logistic_stairs_" + std::to_string(n) + ".png";
        EXPECT_GT(count(png, RED, TOP_PLOT), 200);
        EXPECT_GT(count(png, CYAN, TOP_PLOT), 200);
        const Area middle_top = {352, 2, 368, 30}, middle_low = {352, 120, 368, 150};
        EXPECT_EQ(count(png, RED, middle_top) > 0, n == 1) << n;
        EXPECT_EQ(count(png, RED, middle_low) > 0, n == 2) << n;
    }
}

TEST(PictureScripts, PendulumDirectionFieldAndFlow)
{
    const std::string dir = run_script("pendulum_fields");
    const std::string field = dir + "pendulum_dir_field.png", flow = dir + "pendulum_flow.png";
    // Every grid dot stays visible on top: 20 x 20 and 10 x 10.
    EXPECT_EQ(count(field, LIGHT_GREEN, TOP_PLOT), 400);
    // The segments beside the axes cross (about 560 grey pixels of its own).
    EXPECT_GT(count(field, GREY, TOP_PLOT), 1200);
    EXPECT_EQ(count(flow, LIGHT_GREEN, TOP_PLOT), 100);
    EXPECT_GT(count(flow, CYAN, TOP_PLOT), 5000);
}

TEST(PictureScripts, PendulumSaddleSeparatricesAndNullclines)
{
    const std::string dir = run_script("pendulum_analysis");
    const std::string panel = dir + "pendulum_saddle_panel.png",
                      separatrices = dir + "pendulum_separatrices.png",
                      nullclines = dir + "pendulum_nullclines.png";
    // The panel covers the views (not a window label left) with its white title.
    EXPECT_GT(count(separatrices, CYAN, Area{80, 2, 208, 162}), 50);
    EXPECT_EQ(count(panel, CYAN, Area{80, 2, 208, 162}), 0);
    EXPECT_GT(count(panel, WHITE, Area{80, 2, 639, 12}), 100);
    EXPECT_GT(count(separatrices, BROWN, TOP_PLOT), 150);
    EXPECT_GT(count(separatrices, DARK_GREY, TOP_PLOT), 100);
    // Clear took the separatrices away; the nullclines x2 = 0 and
    // x2 = -19.62 sin x1.
    EXPECT_EQ(count(nullclines, BROWN, TOP_PLOT), 0);
    EXPECT_GT(count(nullclines, MAGENTA, TOP_PLOT), 250);
    EXPECT_GT(count(nullclines, LIGHT_CYAN, TOP_PLOT), 500);
}

TEST(PictureScripts, LyapunovPanelsOfLorenzAndTheLogisticMap)
{
    const std::string dir = run_script("lyapunov_panels");
    for (const char *name : {"lorenz_lyapunov.png", "logistic_lyapunov.png"}) {
        // Title, and the exponents' lines in yellow.
        EXPECT_GT(count(dir + name, WHITE, Area{80, 2, 639, 12}), 100) << name;
        EXPECT_GT(count(dir + name, YELLOW, Area{80, 40, 639, 100}), 100) << name;
    }
}

}  // namespace
