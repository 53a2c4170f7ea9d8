// The graphics kernel, checked pixel by pixel on the framebuffer: mapping,
// clipping, text, the cursor and cross-hair overlays, driver files, PNG
// screenshots, printing and the compiled font.
#include "graphics/kernel/gk.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "graphics/kernel/font.h"
#include "tests/support/framebuffer_checks.h"
#include "tests/support/kalivo_run.h"

namespace {

struct Rect {
    int left, top, right, bottom;
};

int pixel(int x, int y)
{
    return gk_framebuffer[y][x];
}

// Pixels of colour c inside r (inclusive).
int count_in(const Rect &r, int c)
{
    int n = 0;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            n += gk_framebuffer[y][x] == c;
    return n;
}

// Pixels not of colour c anywhere outside r.
int count_outside_not(const Rect &r, int c)
{
    int n = 0;
    for (int y = 0; y < GK_HEIGHT; ++y)
        for (int x = 0; x < GK_WIDTH; ++x) {
            bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
            if (!inside && gk_framebuffer[y][x] != c)
                ++n;
        }
    return n;
}

int area(const Rect &r)
{
    return (r.right - r.left + 1) * (r.bottom - r.top + 1);
}

int glyph_pixels(unsigned char code)
{
    int n = 0;
    for (int row = 0; row < 8; ++row)
        for (int bit = 0; bit < 8; ++bit)
            n += (gk_font[code][row] >> bit) & 1;
    return n;
}

std::string temp_dir()
{
    return test_temp_dir();
}

std::string write_file(const std::string &name, const std::string &text)
{
    std::string path = temp_dir() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

class Kernel : public ::testing::Test {
protected:
    void SetUp() override { gk_reset(); }
};

// --- viewports and world windows -----------------------------------------

struct ViewportCase {
    float x1, y1, x2, y2;
    Rect pixels;
};

// The frame is the ring one pixel outside the viewport, kept on the screen:
// an edge beyond the screen is drawn on its first or last column or row. A
// viewport ending inside the last column or row (the layout's 0.999) leaves
// it to the frame, so every frame of the layout is closed.
TEST_F(Kernel, ViewportCoversItsPixelsAndFramesOutside)
{
    const ViewportCase cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f, {0, 0, 639, 349}},
        {0.5f, 0.5f, 1.0f, 1.0f, {320, 175, 639, 349}},
        {0.0f, 0.001f, 0.12f, 0.936f, {0, 0, 76, 327}},         // menu panel
        {0.005f, 0.954f, 0.999f, 0.996f, {3, 333, 638, 348}},   // prompt line
        {0.125f, 0.005f, 0.999f, 0.463f, {80, 1, 638, 162}},    // top slot
        {0.125f, 0.478f, 0.999f, 0.936f, {80, 167, 638, 327}},  // bottom slot
        {0.001f, 0.001f, 0.999f, 0.999f, {0, 0, 638, 348}},     // whole screen
        {0.2f, 0.969f, 0.982f, 0.985f, {128, 339, 628, 344}},   // progress bar
    };
    for (const ViewportCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2);
        gk_reset();
        gk_set_viewport(c.x1, c.y1, c.x2, c.y2, 7, 2);
        const Rect &r = c.pixels;
        const Rect ring{std::max(r.left - 1, 0), std::max(r.top - 1, 0),
                        std::min(r.right + 1, GK_WIDTH - 1), std::min(r.bottom + 1, GK_HEIGHT - 1)};
        const Rect inside{ring.left + 1, ring.top + 1, ring.right - 1, ring.bottom - 1};
        EXPECT_EQ(count_outside_not(ring, 0), 0);
        EXPECT_EQ(count_in(inside, 2), area(inside));
        EXPECT_EQ(count_in(ring, 7), area(ring) - area(inside)) << "the frame is closed";
        // The viewport is the clip: a fill of all of it stops at the frame.
        gk_set_viewport(c.x1, c.y1, c.x2, c.y2, -1, 5);
        EXPECT_EQ(count_in(r, 5), area(r));
        EXPECT_EQ(count_in(ring, 7), area(ring) - area(r)) << "nothing inside covers the frame";
    }
}

TEST_F(Kernel, MinusOneMeansNoFrameOrNoClear)
{
    gk_set_viewport(0, 0, 1, 1, -1, 5);
    gk_set_viewport(0.5f, 0.5f, 1, 1, -1, -1);
    EXPECT_EQ(count_in({0, 0, 639, 349}, 5), GK_WIDTH * GK_HEIGHT);
    gk_set_viewport(0.5f, 0.5f, 1, 1, 4, -1);
    EXPECT_EQ(pixel(319, 200), 4);
    EXPECT_EQ(pixel(400, 200), 5);
}

struct WorldCase {
    float x, y;
    int px, py;
};

TEST_F(Kernel, WorldWindowMapsOntoTheViewport)
{
    // Viewport pixels 64..319 x 35..174; the window's corners land on its
    // corner pixels, (xmin, ymin) at the bottom left.
    const WorldCase cases[] = {
        {-10, 0, 64, 174}, {10, 100, 319, 35}, {-10, 100, 64, 35},
        {10, 0, 319, 174}, {0, 50, 192, 105},  // 64 + 127.5 rounds up
    };
    for (const WorldCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        gk_reset();
        gk_set_viewport(0.1f, 0.1f, 0.5f, 0.5f, -1, -1);
        gk_set_world(-10, 0, 10, 100);
        gk_set_colour(9);
        gk_point(c.x, c.y);
        EXPECT_EQ(pixel(c.px, c.py), 9);
        EXPECT_EQ(count_in({0, 0, 639, 349}, 9), 1);
    }
}

// A pixel read back gives the world point that lands on it, at the corners
// exactly; outside the viewport or without a window there is none.
TEST_F(Kernel, PixelsMapBackToTheWorldPointsThatLandOnThem)
{
    gk_set_viewport(0.1f, 0.1f, 0.5f, 0.5f, -1, -1);  // pixels 64..319 x 35..174
    gk_set_world(-10, 0, 10, 100);
    double x = 0, y = 0;
    ASSERT_EQ(gk_pixel_to_world(64, 174, &x, &y), 1);
    EXPECT_DOUBLE_EQ(x, -10);
    EXPECT_DOUBLE_EQ(y, 0);
    ASSERT_EQ(gk_pixel_to_world(319, 35, &x, &y), 1);
    EXPECT_DOUBLE_EQ(x, 10);
    EXPECT_DOUBLE_EQ(y, 100);
    for (int px : {64, 100, 192, 250, 319})
        for (int py : {35, 90, 174}) {
            ASSERT_EQ(gk_pixel_to_world(px, py, &x, &y), 1);
            int back_x = -1, back_y = -1;
            ASSERT_EQ(gk_world_to_pixel(float(x), float(y), &back_x, &back_y), 1);
            EXPECT_EQ(back_x, px);
            EXPECT_EQ(back_y, py);
        }
    EXPECT_EQ(gk_pixel_to_world(63, 100, &x, &y), 0);
    EXPECT_EQ(gk_pixel_to_world(100, 175, &x, &y), 0);
    int ix = 0, iy = 0;
    EXPECT_EQ(gk_world_to_pixel(NAN, 0, &ix, &iy), 0);
    EXPECT_EQ(gk_world_to_pixel(1e6f, 0, &ix, &iy), 0);
    gk_device_coords();
    EXPECT_EQ(gk_pixel_to_world(100, 100, &x, &y), 0);
}

// Whatever is drawn after a save, with overlays moved and the drawing state
// changed, the restore brings every pixel and the state back.
TEST_F(Kernel, RestoredScreenIsTheSavedOneExactly)
{
    gk_set_viewport(0, 0, 1, 1, -1, 2);
    gk_set_crosshair(5, 5, 14);
    gk_crosshair_at(100, 100);
    gk_set_text_colours(3, 0);
    gk_text_move_to(5, 345);
    gk_set_text_cursor(2, 8, 4);
    gk_set_viewport(0.1f, 0.1f, 0.5f, 0.5f, -1, -1);
    gk_set_world(0, 0, 10, 10);
    gk_set_colour(9);
    std::vector<uint8_t> before(&gk_framebuffer[0][0],
                                &gk_framebuffer[0][0] + GK_WIDTH * GK_HEIGHT);
    gk_save_screen();
    gk_set_viewport(0, 0, 1, 1, -1, 5);
    gk_crosshair_at(300, 200);
    gk_text("over");
    gk_restore_screen();
    std::vector<uint8_t> after(&gk_framebuffer[0][0], &gk_framebuffer[0][0] + GK_WIDTH * GK_HEIGHT);
    EXPECT_TRUE(before == after);
    // The state came back too: the world window and colour, and the overlays
    // still hide what they hid.
    gk_point(10, 10);
    EXPECT_EQ(pixel(319, 35), 9);
    gk_crosshair_off();
    gk_set_text_cursor(1, 1, 0);
    EXPECT_EQ(pixel(100, 100), 2);
    EXPECT_EQ(pixel(5, 345), 2);
}

TEST_F(Kernel, WorldIsRemappedWhenTheViewportChanges)
{
    gk_set_world(0, 0, 100, 100);
    gk_set_viewport(0.5f, 0.5f, 1, 1, -1, -1);
    gk_set_colour(3);
    gk_point(0, 0);
    EXPECT_EQ(pixel(320, 349), 3);
}

TEST_F(Kernel, ReselectingViewportsAndWindowsKeepsEachMapping)
{
    // Plot views select the same viewport and window point after point,
    // alternating between views; every reselection must map as the first.
    gk_set_viewport(0.5f, 0.5f, 1, 1, -1, -1);
    gk_set_world(0, 0, 100, 100);
    gk_set_colour(3);
    gk_point(0, 0);
    gk_set_viewport(0.0f, 0.0f, 0.5f, 0.5f, -1, -1);
    gk_set_world(0, 0, 100, 100);
    gk_point(0, 0);
    gk_device_coords();
    gk_set_viewport(0.5f, 0.5f, 1, 1, -1, -1);
    gk_set_world(0, 0, 100, 100);
    gk_point(100, 100);
    gk_set_world(0, 0, 200, 200);
    gk_point(100, 100);
    EXPECT_EQ(pixel(320, 349), 3);
    EXPECT_EQ(pixel(0, 174), 3);
    EXPECT_EQ(pixel(639, 175), 3);
    EXPECT_EQ(count_in({0, 0, 639, 349}, 3), 4);
    // A framed reselection still draws its frame.
    gk_set_viewport(0.5f, 0.5f, 1, 1, 7, -1);
    EXPECT_EQ(pixel(319, 200), 7);
}

TEST_F(Kernel, DeviceCoordinatesAreAbsolutePixels)
{
    gk_set_viewport(0.5f, 0.5f, 1, 1, -1, -1);
    gk_set_world(0, 0, 1, 1);
    gk_device_coords();
    gk_set_colour(12);
    gk_point(400, 200);
    EXPECT_EQ(pixel(400, 200), 12);
}

TEST_F(Kernel, DegenerateCallsHaveNoEffect)
{
    gk_set_viewport(0.5f, 0.5f, 1, 1, -1, -1);
    uint32_t serial = gk_frame_serial;
    // None of these may change the viewport or a pixel.
    gk_set_viewport(0.2f, 0.2f, 0.2f, 0.8f, 4, 4);
    gk_set_viewport(0.8f, 0.2f, 0.2f, 0.8f, 4, 4);
    gk_set_viewport(NAN, 0.2f, 0.8f, 0.8f, 4, 4);
    gk_set_viewport(1.5f, 0.2f, 2.0f, 0.8f, 4, 4);
    gk_text("");
    EXPECT_EQ(gk_frame_serial, serial);
    EXPECT_EQ(count_in({0, 0, 639, 349}, 0), GK_WIDTH * GK_HEIGHT);
    gk_set_colour(2);
    gk_point(100, 100);  // outside the unchanged viewport
    EXPECT_EQ(count_in({0, 0, 639, 349}, 2), 0);
    EXPECT_EQ(gk_frame_serial, serial);
}

TEST_F(Kernel, DegenerateWindowTurnsWorldCoordinatesOff)
{
    gk_set_world(0, 0, 10, 10);
    gk_set_world(5, 0, 5, 10);
    gk_set_colour(6);
    gk_point(7, 9);  // now a device pixel
    EXPECT_EQ(pixel(7, 9), 6);
}

TEST_F(Kernel, ColoursAreClamped)
{
    gk_set_colour(99);
    gk_point(1, 1);
    gk_set_colour(-5);
    gk_set_viewport(0, 0, 1, 1, -1, 200);
    gk_point(2, 2);
    EXPECT_EQ(pixel(1, 1), 15);
    EXPECT_EQ(pixel(2, 2), 0);
    EXPECT_EQ(pixel(100, 100), 15);
}

// --- clipping --------------------------------------------------------------

// Viewport pixels 160..479 x 87..262.
class Clipped : public Kernel {
protected:
    const Rect view{160, 87, 479, 262};
    void SetUp() override
    {
        gk_reset();
        gk_set_viewport(0.25f, 0.25f, 0.75f, 0.75f, -1, -1);
        gk_set_colour(10);
    }
};

TEST_F(Clipped, LinesStopAtTheEdges)
{
    gk_move_to(0, 175);
    gk_line_to(639, 175);
    EXPECT_EQ(count_in(view, 10), view.right - view.left + 1);
    EXPECT_EQ(count_outside_not(view, 0), 0);
    EXPECT_EQ(pixel(view.left, 175), 10);
    EXPECT_EQ(pixel(view.right, 175), 10);
}

TEST_F(Clipped, DiagonalThroughACornerStaysInside)
{
    gk_move_to(-1000, -1000);
    gk_line_to(2000, 2000);
    // Exactly the diagonal pixels from (160, 160) to (262, 262).
    EXPECT_EQ(count_in(view, 10), 262 - 160 + 1);
    for (int x = 160; x <= 262; ++x)
        EXPECT_EQ(pixel(x, x), 10) << x;
    EXPECT_EQ(count_outside_not(view, 0), 0);
}

TEST_F(Clipped, PointsOutsideAreDroppedInsideDrawn)
{
    const int pts[][2] = {{159, 100}, {480, 100}, {200, 86}, {200, 263}, {-5, -5}, {700, 400}};
    for (auto &p : pts)
        gk_point(float(p[0]), float(p[1]));
    EXPECT_EQ(count_in({0, 0, 639, 349}, 10), 0);
    gk_point(160, 87);
    gk_point(479, 262);
    EXPECT_EQ(pixel(160, 87), 10);
    EXPECT_EQ(pixel(479, 262), 10);
}

TEST_F(Clipped, BoxAndBarLargerThanTheViewport)
{
    gk_bar(-1e6f, -1e6f, 1e6f, 1e6f);
    EXPECT_EQ(count_in(view, 10), area(view));
    EXPECT_EQ(count_outside_not(view, 0), 0);
    gk_set_colour(1);
    gk_box(170, 100, 1000, 200);  // right edge off the viewport
    EXPECT_EQ(pixel(170, 150), 1);
    EXPECT_EQ(pixel(300, 100), 1);
    EXPECT_EQ(pixel(479, 150), 10);
    EXPECT_EQ(count_outside_not(view, 0), 0);
}

TEST_F(Clipped, NanAndHugeCoordinatesDrawNothing)
{
    gk_move_to(200, 100);
    gk_line_to(NAN, 150);
    gk_line_to(300, 150);  // from an invalid current point: only a move
    gk_point(INFINITY, 100);
    gk_move_to(200, 120);
    gk_line_to(3e9f, 120);  // beyond any pixel
    gk_bar(NAN, 0, 300, 300);
    EXPECT_EQ(count_in({0, 0, 639, 349}, 10), 0);
    gk_line_to(250, 150);
    gk_line_to(250, 160);  // the current point is valid again
    EXPECT_EQ(pixel(250, 160), 10);
}

TEST_F(Clipped, FarButFiniteWorldLinesAreClippedNotDropped)
{
    gk_set_world(0, 0, 1, 1);
    gk_move_to(0.5f, 0.5f);
    gk_line_to(1e6f, 0.5f);  // 3e8 pixels to the right
    EXPECT_EQ(pixel(view.right, 175), 10);
    EXPECT_EQ(pixel(320, 175), 10);
}

TEST_F(Clipped, SerialCountsOnlyOperationsThatDraw)
{
    uint32_t serial = gk_frame_serial;
    gk_point(10, 10);
    gk_move_to(200, 100);
    EXPECT_EQ(gk_frame_serial, serial);
    gk_point(200, 100);
    EXPECT_NE(gk_frame_serial, serial);
}

// A bar painted aside gives the pixels of selecting its viewport and window
// and painting it, and leaves the selection, the colour and the selection
// serial as they were; the same bar twice, and a bar of another window
// after it, too.
TEST_F(Kernel, BarAsideLeavesTheSelection)
{
    struct Aside {
        float viewport[4], world[4];
        int colour;
        float bar[4];
    };
    const Aside cases[] = {
        {{0.2f, 0.969f, 0.982f, 0.985f}, {0, 0, 1000, 500}, 3, {10, 0, 16.7f, 500}},
        {{0.2f, 0.969f, 0.982f, 0.985f}, {0, 0, 1000, 500}, 1, {990, 0, 1000, 500}},
        {{0.1f, 0.1f, 0.5f, 0.4f}, {-1, -1, 1, 1}, 12, {-0.5f, -2, 0.25f, 0.5f}},
        {{0.2f, 0.969f, 0.982f, 0.985f}, {0, 0, 1000, 500}, 5, {-50, 100, 2000, 300}},
    };
    for (const Aside &c : cases) {
        gk_reset();
        gk_set_viewport(0.125f, 0.005f, 0.999f, 0.463f, -1, -1);
        gk_set_world(-14, -10, 14, 10);
        gk_set_colour(9);
        gk_bar(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);  // something under it
        const std::vector<uint8_t> before = screen_pixels();
        gk_set_viewport(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3], -1, -1);
        gk_set_world(c.world[0], c.world[1], c.world[2], c.world[3]);
        gk_set_colour(c.colour);
        gk_bar(c.bar[0], c.bar[1], c.bar[2], c.bar[3]);
        const std::vector<uint8_t> selected = screen_pixels();

        gk_reset();
        gk_set_viewport(0.125f, 0.005f, 0.999f, 0.463f, -1, -1);
        gk_set_world(-14, -10, 14, 10);
        gk_set_colour(9);
        gk_bar(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
        ASSERT_TRUE(screen_pixels() == before);
        const uint32_t serial = gk_selection_serial;
        gk_bar_aside(c.viewport, c.world, c.colour, c.bar[0], c.bar[1], c.bar[2], c.bar[3]);
        EXPECT_TRUE(screen_pixels() == selected) << c.colour;
        EXPECT_EQ(gk_selection_serial, serial) << c.colour;
        // The plot's selection still maps and colours as before.
        gk_point(0, 0);
        int px = -1, py = -1;
        ASSERT_EQ(gk_world_to_pixel(0, 0, &px, &py), 1);
        EXPECT_EQ(pixel(px, py), 9) << c.colour;
    }
}

// --- text ------------------------------------------------------------------

// Checks the cell of code with bottom-left (x, y) at multipliers (h, w):
// glyph pixels in fg, every other pixel still bg.
::testing::AssertionResult cell_is(unsigned char code, int x, int y, int h, int w, int fg, int bg)
{
    for (int row = 0; row < 8 * h; ++row)
        for (int col = 0; col < 8 * w; ++col) {
            bool on = gk_font[code][row / h] & (0x80 >> (col / w));
            int got = pixel(x + col, y - 8 * h + 1 + row);
            if (got != (on ? fg : bg))
                return ::testing::AssertionFailure()
                       << "code " << int(code) << " pixel (" << col << "," << row << ") is " << got;
        }
    return ::testing::AssertionSuccess();
}

TEST_F(Kernel, TextPaintsOnlyGlyphPixelsAndAdvances)
{
    gk_set_viewport(0, 0, 1, 1, -1, 2);  // a green picture under the text
    gk_set_text_colours(14, 0);
    gk_text_move_to(5, 345);
    gk_text("Az");
    gk_text("!");
    EXPECT_TRUE(cell_is('A', 5, 345, 1, 1, 14, 2));
    EXPECT_TRUE(cell_is('z', 13, 345, 1, 1, 14, 2));
    EXPECT_TRUE(cell_is('!', 21, 345, 1, 1, 14, 2));
}

TEST_F(Kernel, TextMultipliersScaleTheCell)
{
    gk_set_text_style(3, 2, 0, 0);
    gk_text_move_to(100, 100);
    gk_text("KA");
    EXPECT_TRUE(cell_is('K', 100, 100, 3, 2, 15, 0));
    EXPECT_TRUE(cell_is('A', 116, 100, 3, 2, 15, 0));
}

TEST_F(Kernel, CharactersNotWhollyInsideAreSkippedButAdvance)
{
    // Viewport pixels 100..139 x 50..69: five cells across.
    gk_set_viewport(100.5f / 640, 50.5f / 350, 139.5f / 640, 69.5f / 350, -1, -1);
    gk_text_move_to(96, 60);  // first cell sticks out on the left
    gk_text("WMMMMMW");
    EXPECT_EQ(count_in({96, 53, 99, 60}, 15), 0);
    EXPECT_TRUE(cell_is('W', 96, 60, 1, 1, 0, 0));  // skipped entirely
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(cell_is('M', 96 + 8 * k, 60, 1, 1, 15, 0)) << k;
    // The sixth cell (136..143) crosses the right edge: skipped.
    EXPECT_EQ(count_in({136, 53, 143, 60}, 15), 0);
    // Top edge: a cell whose top row is above the viewport is skipped.
    gk_text_move_to(104, 56);
    gk_set_text_colours(4, 0);
    gk_text("M");
    EXPECT_EQ(count_in({104, 49, 111, 56}, 4), 0);
}

TEST_F(Kernel, TextPositionFollowsWorldCoordinates)
{
    gk_set_viewport(0.01f, 0.01f, 0.99f, 0.99f, -1, -1);
    gk_set_world(0, 0, 640, 350);
    gk_text_move_to(168, 226);
    double px = 6 + 168.0 * (633 - 6) / 640, py = 346 - 226.0 * (346 - 3) / 350;
    gk_text("K");
    EXPECT_TRUE(cell_is('K', int(std::floor(px + 0.5)), int(std::floor(py + 0.5)), 1, 1, 15, 0));
}

TEST_F(Kernel, MoveByErasesTheLastCharacterLikeTheLineEditor)
{
    gk_set_text_colours(3, 0);
    gk_text_move_to(5, 345);
    gk_text("ab");
    gk_text_move_by(-8, 0);
    gk_set_text_colours(0, 0);
    gk_text("b");
    EXPECT_TRUE(cell_is('a', 5, 345, 1, 1, 3, 0));
    EXPECT_EQ(count_in({13, 338, 20, 345}, 0), 64);
}

// --- text cursor and cross-hair overlays ----------------------------------

TEST_F(Kernel, TextCursorFollowsAndRestoresWhatItHid)
{
    gk_set_viewport(0, 0, 1, 1, -1, 2);
    gk_set_text_colours(3, 0);
    gk_text_move_to(5, 345);
    gk_set_text_cursor(2, 8, 4);
    EXPECT_EQ(count_in({5, 344, 12, 345}, 4), 16);
    gk_text("W");
    // The cursor moved on one cell; the glyph's bottom rows are back.
    EXPECT_TRUE(cell_is('W', 5, 345, 1, 1, 3, 2));
    EXPECT_EQ(count_in({13, 344, 20, 345}, 4), 16);
    EXPECT_EQ(count_in({0, 0, 639, 349}, 4), 16);
    gk_text_move_by(8, -10);
    EXPECT_EQ(count_in({21, 334, 28, 335}, 4), 16);
    EXPECT_EQ(count_in({13, 344, 20, 345}, 2), 16);
    // (1, 1, background) hides it.
    gk_set_text_cursor(1, 1, 0);
    EXPECT_EQ(count_in({0, 0, 639, 349}, 4), 0);
    EXPECT_EQ(count_in({21, 334, 28, 335}, 2), 16);
}

TEST_F(Kernel, HiddenCursorChangesNoPixel)
{
    gk_set_viewport(0, 0, 1, 1, -1, 6);
    gk_set_text_cursor(1, 1, 0);
    gk_text_move_to(50, 50);
    EXPECT_EQ(count_in({0, 0, 639, 349}, 6), GK_WIDTH * GK_HEIGHT);
}

class Crosshair : public Kernel {
protected:
    void SetUp() override
    {
        gk_reset();
        gk_set_viewport(0, 0, 1, 1, -1, 1);  // blue picture
        gk_set_crosshair(5, 5, 14);
    }
};

TEST_F(Crosshair, DrawnAsACrossAndRemovedCleanly)
{
    gk_crosshair_at(100, 100);
    EXPECT_EQ(count_in({95, 100, 105, 100}, 14), 11);
    EXPECT_EQ(count_in({100, 95, 100, 105}, 14), 11);
    EXPECT_EQ(count_in({0, 0, 639, 349}, 14), 21);
    gk_crosshair_off();
    EXPECT_EQ(count_in({0, 0, 639, 349}, 1), GK_WIDTH * GK_HEIGHT);
}

TEST_F(Crosshair, MovingRestoresTheOldPlace)
{
    gk_set_colour(12);
    gk_point(103, 100);  // a picture pixel the cross-hair will cover
    gk_crosshair_at(100, 100);
    gk_crosshair_at(300, 200);
    EXPECT_EQ(pixel(103, 100), 12);
    EXPECT_EQ(count_in({95, 95, 105, 105}, 14), 0);
    EXPECT_EQ(count_in({0, 0, 639, 349}, 14), 21);
}

TEST_F(Crosshair, DrawingUnderItAppearsWhenItGoes)
{
    gk_crosshair_at(100, 100);
    gk_set_colour(10);
    gk_move_to(90, 100);
    gk_line_to(110, 100);            // along the horizontal stroke
    EXPECT_EQ(pixel(102, 100), 14);  // the cross-hair stays on top
    EXPECT_EQ(pixel(110, 100), 10);
    gk_crosshair_at(200, 200);
    EXPECT_EQ(count_in({90, 100, 110, 100}, 10), 21);
}

TEST_F(Crosshair, ClippedToTheViewportAndFollowsWorld)
{
    gk_set_viewport(0.5f, 0.5f, 1, 1, -1, -1);  // pixels 320..639 x 175..349
    gk_set_world(0, 0, 1, 1);
    gk_crosshair_at(0, 0);  // bottom-left corner pixel (320, 349)
    EXPECT_EQ(count_in({0, 0, 639, 349}, 14), 11);
    EXPECT_EQ(pixel(320, 349), 14);
    EXPECT_EQ(pixel(325, 349), 14);
    EXPECT_EQ(pixel(320, 344), 14);
    gk_crosshair_at(NAN, 0);  // cannot be placed: off
    EXPECT_EQ(count_in({0, 0, 639, 349}, 14), 0);
}

TEST_F(Crosshair, CrossingTheCursorRestoresBoth)
{
    gk_text_move_to(98, 101);
    gk_set_text_cursor(2, 8, 4);
    gk_crosshair_at(100, 100);
    gk_crosshair_off();
    EXPECT_EQ(count_in({98, 100, 105, 101}, 4), 16);
    gk_set_text_cursor(1, 1, 0);
    EXPECT_EQ(count_in({0, 0, 639, 349}, 1), GK_WIDTH * GK_HEIGHT);
}

TEST_F(Crosshair, InitialisingForgetsBothOverlaysWherever)
{
    // Cross-hair and cursor overlap at (100, 100); a new screen forgets
    // both, and every pixel they covered takes what is drawn next.
    gk_text_move_to(98, 101);
    gk_set_text_cursor(2, 8, 4);
    gk_crosshair_at(100, 100);
    gk_init_graphics(GK_EGA_640X350);
    gk_set_viewport(0, 0, 1, 1, -1, 2);
    EXPECT_EQ(count_in({0, 0, 639, 349}, 2), GK_WIDTH * GK_HEIGHT);
    gk_set_colour(10);
    gk_move_to(90, 100);
    gk_line_to(110, 100);
    EXPECT_EQ(count_in({90, 100, 110, 100}, 10), 21);
    gk_set_crosshair(5, 5, 14);
    gk_crosshair_at(300, 200);
    gk_crosshair_off();
    EXPECT_EQ(count_in({90, 100, 110, 100}, 10), 21);
    EXPECT_EQ(count_in({0, 0, 639, 349}, 14), 0);
}

// --- display driver file ---------------------------------------------------

TEST_F(Kernel, ShippedDriverFileGivesTheEgaPalette)
{
    gk_palette[3] = 0;
    ASSERT_EQ(gk_load_device_driver("files/haloibme.dev"), 1);
    EXPECT_EQ(gk_palette[3], 0x00AAAAu);
    EXPECT_EQ(gk_palette[14], 0xFFFF55u);
    EXPECT_EQ(gk_window_scale, 2);
}

std::string colour_lines(int skip = -1)
{
    std::string s;
    for (int i = 0; i < 16; ++i)
        if (i != skip)
            s += "colour " + std::to_string(i) + " 10203" + std::to_string(i % 10) + "\n";
    return s;
}

TEST_F(Kernel, DriverFileSetsPaletteAndScale)
{
    std::string path = write_file("good.dev", "# test\n\n" + colour_lines() + "scale 3  # big\n");
    ASSERT_EQ(gk_load_device_driver(path.c_str()), 1);
    EXPECT_EQ(gk_palette[0], 0x102030u);
    EXPECT_EQ(gk_palette[15], 0x102035u);
    EXPECT_EQ(gk_window_scale, 3);
}

struct BadDriver {
    const char *name;
    std::string text;
};

TEST_F(Kernel, BadDriverFilesAreRefusedWithOneLineNamingThem)
{
    const BadDriver cases[] = {
        {"missing_colour", colour_lines(7) + "scale 2\n"},
        {"missing_scale", colour_lines()},
        {"twice", colour_lines() + "colour 3 FFFFFF\nscale 2\n"},
        {"bad_hex", colour_lines() + "scale 2\ncolour 3 GG0000\n"},
        {"short_hex", "colour 3 FFF\n" + colour_lines() + "scale 2\n"},
        {"index", colour_lines() + "colour 16 000000\nscale 2\n"},
        {"scale_range", colour_lines() + "scale 0\n"},
        {"scale_text", colour_lines() + "scale two\n"},
        {"unknown", "mode 4\n" + colour_lines() + "scale 2\n"},
        {"extra", colour_lines() + "scale 2 3\n"},
        {"empty", ""},
    };
    for (const BadDriver &c : cases) {
        SCOPED_TRACE(c.name);
        gk_reset();
        std::string path = write_file(std::string(c.name) + ".dev", c.text);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(gk_load_device_driver(path.c_str()), 0);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find(path), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // Nothing of a refused file is taken.
        EXPECT_EQ(gk_palette[0], 0u);
        EXPECT_EQ(gk_palette[3], 0x00AAAAu);
        EXPECT_EQ(gk_window_scale, 2);
    }
}

TEST_F(Kernel, InitKeepsTheLoadedPaletteAndClearsTheScreen)
{
    std::string path = write_file("init.dev", colour_lines() + "scale 4\n");
    ASSERT_EQ(gk_load_device_driver(path.c_str()), 1);
    gk_set_viewport(0, 0, 1, 1, -1, 9);
    gk_init_graphics(GK_EGA_640X350);
    EXPECT_EQ(gk_palette[1], 0x102031u);
    EXPECT_EQ(count_in({0, 0, 639, 349}, 0), GK_WIDTH * GK_HEIGHT);
    // The set-up keeps the screen but restores the whole-screen viewport.
    gk_set_viewport(0.5f, 0.5f, 1, 1, -1, 3);
    gk_driver_setup(0, 0);
    gk_point(10, 10);
    EXPECT_EQ(pixel(10, 10), 15);
    EXPECT_EQ(pixel(400, 300), 3);
}

// A driver file that is missing, a folder, or not text: one line naming
// the file and the real reason.
TEST_F(Kernel, UnreadableDriverFileIsNamedWithItsReason)
{
    const std::string folder = temp_dir() + "/folder.dev";
    mkdir(folder.c_str(), 0755);
    const std::string nul = write_file("nul.dev", colour_lines() + std::string("sc\0ale 2\n", 9));
    const struct {
        std::string path;
        std::string line;
    } cases[] = {
        {"files/no_such.dev",
         "files/no_such.dev: cannot open the display driver file: No such file or directory\n"},
        {folder, folder + ": cannot read: Is a directory\n"},
        {nul, nul + ": line 17: holds a NUL byte: not a text file\n"},
    };
    for (const auto &c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(gk_load_device_driver(c.path.c_str()), 0);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(gk_load_printer_driver(c.path.c_str()), 0);
        EXPECT_EQ(::testing::internal::GetCapturedStderr().find(c.path), 0u);
    }
    rmdir(folder.c_str());
}

// --- PNG screenshots -------------------------------------------------------

TEST_F(Kernel, PngHoldsThePalettesColours)
{
    gk_palette[5] = 0x123456;  // a palette entry not of the standard set
    for (int c = 0; c < 16; ++c) {
        gk_set_colour(c);
        gk_bar(float(c * 40), 0, float(c * 40 + 39), 349);
    }
    std::string path = temp_dir() + "/screen.png";
    ASSERT_EQ(gk_write_png(path.c_str()), 1);

    cairo_surface_t *img = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(img), GK_WIDTH);
    EXPECT_EQ(cairo_image_surface_get_height(img), GK_HEIGHT);
    unsigned char *data = cairo_image_surface_get_data(img);
    int stride = cairo_image_surface_get_stride(img);
    for (int c = 0; c < 16; ++c) {
        const int xs[] = {c * 40, c * 40 + 39};
        for (int x : xs)
            for (int y : {0, 175, 349}) {
                uint32_t argb = reinterpret_cast<uint32_t *>(data + y * stride)[x];
                EXPECT_EQ(argb & 0xFFFFFF, gk_palette[c])
                    << "colour " << c << " at " << x << "," << y;
            }
    }
    cairo_surface_destroy(img);
}

TEST_F(Kernel, PngToAnUnwritablePathFails)
{
    EXPECT_EQ(gk_write_png("/nonexistent_dir/screen.png"), 0);
    EXPECT_EQ(gk_write_png(""), 0);
    // A link to a device that refuses every byte: the write fails, and
    // neither the link nor the device is removed as a cut-off file would be.
    const std::string link = test_fresh_path("full-device.png");
    ASSERT_EQ(symlink("/dev/full", link.c_str()), 0);
    EXPECT_EQ(gk_write_png(link.c_str()), 0);
    struct stat st;
    EXPECT_EQ(lstat(link.c_str(), &st), 0);
    std::remove(link.c_str());
}

// --- printing --------------------------------------------------------------

std::string read_prefix(const std::string &path, size_t n)
{
    std::ifstream f(path, std::ios::binary);
    std::string s(n, '\0');
    f.read(&s[0], std::streamsize(n));
    s.resize(size_t(f.gcount()));
    return s;
}

TEST_F(Kernel, PrintWritesNumberedPdfPages)
{
    std::string base = temp_dir() + "/epson";
    for (const char *page : {"-1.pdf", "-2.pdf", "-3.pdf"})
        std::remove((base + page).c_str());
    std::string drv =
        write_file("epson.prn", "name EPSON/IBM\nparams 25\npage 612 792\noutput " + base + "\n");
    ASSERT_EQ(gk_load_printer_driver(drv.c_str()), 1);
    int16_t words[25] = {-1, 1, -1, -1, -1, -1, -1, -1, -1, 0};
    for (int i = 10; i < 25; ++i)
        words[i] = 1;
    EXPECT_EQ(gk_set_printer_params(words, 25), 1);
    gk_set_colour(4);
    gk_bar(100, 100, 200, 200);
    EXPECT_EQ(gk_print_screen(), 1);
    EXPECT_EQ(std::string(gk_page_file()), base + "-1.pdf");
    EXPECT_EQ(gk_print_screen(), 1);  // a second print must not replace the first
    EXPECT_EQ(std::string(gk_page_file()), base + "-2.pdf");
    EXPECT_EQ(read_prefix(base + "-1.pdf", 5), "%PDF-");
    EXPECT_EQ(read_prefix(base + "-2.pdf", 5), "%PDF-");
    EXPECT_EQ(read_prefix(base + "-3.pdf", 5), "");
}

TEST_F(Kernel, ShippedPrinterDriversLoad)
{
    EXPECT_EQ(gk_load_printer_driver("files/haloepsn.prn"), 1);
    EXPECT_EQ(gk_load_printer_driver("files/haloljtp.prn"), 1);
}

TEST_F(Kernel, UnwritablePageFileIsReportedWithItsName)
{
    std::string base = temp_dir() + "/no_such_dir/page";
    std::string drv =
        write_file("lost.prn", "name LOST\nparams 0\npage 612 792\noutput " + base + "\n");
    ASSERT_EQ(gk_load_printer_driver(drv.c_str()), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(gk_print_screen(), 0);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string(gk_page_file()), base + "-1.pdf");
    EXPECT_NE(err.find(base + "-1.pdf"), std::string::npos);
}

TEST_F(Kernel, PrintingWithoutADriverWritesNothing)
{
    std::string drv = write_file("bad.prn", "name X\npage 612\noutput " + temp_dir() + "/bad\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(gk_load_printer_driver(drv.c_str()), 0);
    EXPECT_EQ(gk_load_printer_driver("files/no_such.prn"), 0);
    EXPECT_EQ(gk_print_screen(), 0);
    EXPECT_STREQ(gk_page_file(), "");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(drv), std::string::npos);
    EXPECT_NE(err.find("files/no_such.prn"), std::string::npos);
    EXPECT_EQ(read_prefix(temp_dir() + "/bad-1.pdf", 5), "");
}

// --- the compiled font -----------------------------------------------------

TEST(Font, GlyphsMappedThroughTheUnicodeTable)
{
    EXPECT_GT(glyph_pixels('A'), 10);
    EXPECT_EQ(glyph_pixels(' '), 0);
    EXPECT_EQ(glyph_pixels(0xA0), 0);  // no-break space
    EXPECT_EQ(glyph_pixels(27), 0);    // control codes have no glyph
    // Latin-1 letters are their own glyphs, not the code page's.
    EXPECT_GT(glyph_pixels(0xE9), 0);  // e acute
    EXPECT_NE(std::memcmp(gk_font[0xE9], gk_font['e'], 8), 0);
    EXPECT_NE(std::memcmp(gk_font[0xC4], gk_font[0xE4], 8), 0);
    for (int c = 33; c < 127; ++c)
        EXPECT_GT(glyph_pixels((unsigned char)c), 0) << c;
    for (int c = 0xA1; c < 256; ++c)
        EXPECT_GT(glyph_pixels((unsigned char)c), 0) << c;
}

}  // namespace
