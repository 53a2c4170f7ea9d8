// The PromptLine as the user sees it: prompt and answer colours, Backspace
// erasing, the line blank again after prompts and messages, notices that
// stay, the computing notice and the progress bar; and the title screen.
// Pixel checks on the framebuffer, keys from in-process key scripts.
#include "dialogue/console/prompt_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/kernel/gk.h"
#include "graphics/title_screen.h"
#include "shell/records/setup_state.h"
#include "tests/support/framebuffer_checks.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

// The PromptLine viewport (0.005, 0.954)-(0.999, 0.996) in pixels; the
// screen's last column is its frame's right edge.
constexpr int LINE_LEFT = 3, LINE_TOP = 333, LINE_RIGHT = 638, LINE_BOTTOM = 348;
// Text cells of the line: bottom row 345, eight rows high, from x = 5.
constexpr int CELL_TOP = 338, CELL_BOTTOM = 345;

int count(int colour, int x1, int y1, int x2, int y2)
{
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            n += gk_framebuffer[y][x] == colour;
    return n;
}

int line_count(int colour)
{
    return count(colour, LINE_LEFT, LINE_TOP, LINE_RIGHT, LINE_BOTTOM);
}

// Pixels of text cell i (0 = the one at x = 5) in colour.
int cell_count(int colour, int i)
{
    return count(colour, 5 + 8 * i, CELL_TOP, 5 + 8 * i + 7, CELL_BOTTOM);
}

int line_is_blank()
{
    return line_count(0) == (LINE_RIGHT - LINE_LEFT + 1) * (LINE_BOTTOM - LINE_TOP + 1);
}

class PromptLineTest : public ::testing::Test {
protected:
    void TearDown() override { reset_setup_state(); }
};

TEST_F(PromptLineTest, PromptRedAnswerCyanAndTheLineBlankAfterwards)
{
    std::string snap = test_temp_path("prompt-typing.png");
    feed_keys("42<Snap " + snap + ">\n");
    char answer[81];
    ASSERT_EQ(read_prompt("Step: ", answer, 80), 1);
    EXPECT_STREQ(answer, "42");
    // While typing: "Step: " (six cells) in red, "42" after it in cyan,
    // the red cursor mark two pixels high under the next cell.
    const uint32_t RED = 0xAA0000, CYAN = 0x00AAAA;
    EXPECT_GT(png_count(snap, RED, 5, CELL_TOP, 5 + 8 * 5, CELL_BOTTOM + 1), 20);
    EXPECT_EQ(png_count(snap, CYAN, 5, CELL_TOP, 5 + 8 * 6, CELL_BOTTOM + 1), 0);
    EXPECT_GT(png_count(snap, CYAN, 5 + 8 * 6, CELL_TOP, 5 + 8 * 8, CELL_BOTTOM + 1), 10);
    EXPECT_EQ(png_count(snap, RED, 5 + 8 * 8, CELL_BOTTOM - 1, 5 + 8 * 9, CELL_BOTTOM + 1), 16);
    // Afterwards prompt, answer and cursor are gone; the frame stays.
    EXPECT_TRUE(line_is_blank());
    EXPECT_EQ(gk_framebuffer[LINE_TOP - 1][100], 7);
    EXPECT_EQ(gk_framebuffer[LINE_BOTTOM + 1][100], 7);
    EXPECT_EQ(gk_framebuffer[340][LINE_LEFT - 1], 7);
    EXPECT_EQ(gk_framebuffer[340][LINE_RIGHT + 1], 7);
}

TEST_F(PromptLineTest, BackspaceErasesTheLastCharacter)
{
    std::string snap = test_temp_path("prompt-backspace.png");
    feed_keys("ab<Bksp><Snap " + snap + ">\n");
    char answer[81];
    read_prompt("N: ", answer, 80);
    EXPECT_STREQ(answer, "a");
    // "N: " is three cells; 'a' in cell 3 stays cyan, 'b' in cell 4 is gone.
    const uint32_t CYAN = 0x00AAAA;
    EXPECT_GT(png_count(snap, CYAN, 5 + 8 * 3, CELL_TOP, 5 + 8 * 4, CELL_BOTTOM + 1), 0);
    EXPECT_EQ(png_count(snap, CYAN, 5 + 8 * 4, CELL_TOP, 5 + 8 * 10, CELL_BOTTOM + 1), 0);
}

TEST_F(PromptLineTest, MessageErasesItselfNoticeStays)
{
    feed_keys("");
    show_message("Invalid input -- try again!");
    EXPECT_TRUE(line_is_blank());

    show_notice("IC 1 out of bounds at time 1.000000!");
    EXPECT_GT(cell_count(4, 0), 0) << "the notice in red";
    EXPECT_EQ(line_count(14), 0);
    show_notice(" ");
    EXPECT_TRUE(line_is_blank());
}

TEST_F(PromptLineTest, ComputingNoticeAndBarThenABlankLine)
{
    feed_keys("");
    setup.step_size = 0.1;
    show_computing(COMPUTING_ON);
    EXPECT_GT(cell_count(4, 0), 0) << "\"Computing...\" in red";
    // The bar (0.2, 0.969)-(0.982, 0.985) is framed in grey, empty inside.
    EXPECT_EQ(gk_framebuffer[338][300], 7);
    EXPECT_EQ(gk_framebuffer[340][300], 0);
    // Half the steps of a run of 10 units: the bar's left half in colour 3.
    for (int i = 1; i <= 50; ++i)
        advance_progress(0.1 * i, 10.0, 3);
    EXPECT_EQ(gk_framebuffer[340][130], 3);
    EXPECT_EQ(gk_framebuffer[340][360], 3);
    EXPECT_EQ(gk_framebuffer[340][400], 0);
    show_computing(COMPUTING_OFF);
    EXPECT_TRUE(line_is_blank());
}

// One segment: advance_progress(t, unit, colour) with step_size step.
struct SegmentCall {
    double t, unit, step;
    int colour;
};

// The segment of step t / step of a bar of 1000 units, as the bar has
// always been painted: a bar aside in the bar's viewport and window.
void paint_segment_directly(const SegmentCall &c)
{
    static const float viewport[4] = {0.2f, 0.969f, 0.982f, 0.985f};
    static const float world[4] = {0, 0, 1000, 500};
    double steps = c.t / c.step + 0.005;
    steps = !(steps < 2e9) ? 2e9 : !(steps > -2e9) ? -2e9 : steps;
    const float right = float(c.unit * int32_t(steps));
    gk_bar_aside(viewport, world, c.colour, float(right - c.unit), 0, right, 500);
}

// The screen after each call.
template <class Paint>
std::vector<std::vector<uint8_t>> screens_of(const std::vector<SegmentCall> &calls, Paint paint)
{
    std::vector<std::vector<uint8_t>> screens;
    for (const SegmentCall &c : calls) {
        setup.step_size = c.step;
        paint(c);
        screens.push_back(screen_pixels());
    }
    return screens;
}

// The segments' pixels are kept from run to run: a run of the same times
// paints the same pixels as finding them anew, whatever the colours, also
// for times off the bar, a NaN, zero of either sign and a step size or a
// unit that changes between two calls of the same time.
TEST_F(PromptLineTest, RepeatedRunsPaintTheBarAsFindingItsSegmentsAnew)
{
    std::vector<SegmentCall> calls;
    for (int k = 1; k <= 150; k++)
        calls.push_back({0.1 * k, 1000.0 / 150, 0.1, k % 7 == 0 ? 1 : 3});
    const double steps[] = {0.1, -0.1, 0.05};
    const double times[] = {0.0, -0.0, NAN, 1e30, -1e30, 7.5, -7.5, 0.3};
    for (double step : steps)
        for (double t : times)
            for (double unit : {0.5, 3.0})
                calls.push_back({t, unit, step, t < 0 ? 1 : 3});
    calls.push_back({0.1, 1000.0 / 150, 0.1, 3});
    calls.push_back({0.1, 1000.0 / 150, 0.2, 1});
    calls.push_back({0.1, 200.0, 0.2, 3});
    feed_keys("");
    show_computing(COMPUTING_ON);
    const auto expected = screens_of(calls, paint_segment_directly);
    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass);
        show_computing(COMPUTING_OFF);
        show_computing(COMPUTING_ON);
        const auto screens = screens_of(
            calls, [](const SegmentCall &c) { advance_progress(c.t, c.unit, c.colour); });
        for (size_t i = 0; i < calls.size(); i++)
            ASSERT_TRUE(screens[i] == expected[i]) << "call " << i << " t " << calls[i].t;
    }
}

// The bar's rows (its frame included) as they stand.
std::vector<uint8_t> bar_rows()
{
    return std::vector<uint8_t>(&gk_framebuffer[337][0], &gk_framebuffer[347][0]);
}

// A run's segments: steps first..last of step `step`, unit bar units each,
// in colour 1 before step `from` and 3 from it on.
struct SegmentRun {
    int first, last;
    double unit, step;
    int from = 0;
};

// Runs one after the other, each on a bar emptied first, as orbit after
// orbit of a Flow: one run again and again, a run that leaves the last one
// halfway and one that comes back to it there, runs longer than the
// segments kept in order (units below one), one starting later, a colour
// change. After every segment the bar is the one finding each segment anew
// paints, and the screen after each run too.
TEST_F(PromptLineTest, RunAfterRunPaintsTheBarAsFindingItsSegmentsAnew)
{
    const double flow_unit = 1000.0 / 150;
    const SegmentRun runs[] = {
        {1, 150, flow_unit, 0.1},       {1, 150, flow_unit, 0.1},
        {1, 75, flow_unit, 0.1},        {90, 150, flow_unit, 0.1},
        {1, 150, flow_unit, 0.1},       {76, 150, flow_unit, 0.1},
        {1, 150, flow_unit, 0.1, 40},   {1, 3000, 1000.0 / 3000, 0.01},
        {1, 3000, 1000.0 / 3000, 0.01}, {1, 2500, 1000.0 / 3000, 0.01},
        {5, 150, flow_unit, 0.1},       {1, 150, flow_unit, 0.1},
    };
    feed_keys("");
    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass);
        for (const SegmentRun &r : runs) {
            SCOPED_TRACE(r.first);
            setup.step_size = r.step;
            std::vector<std::vector<uint8_t>> expected;
            std::vector<uint8_t> expected_screen;
            for (int kept = 0; kept < 2; kept++) {
                show_computing(COMPUTING_OFF);
                show_computing(COMPUTING_ON);
                for (int k = r.first; k <= r.last; k++) {
                    const SegmentCall c{r.step * k, r.unit, r.step, k < r.from ? 1 : 3};
                    if (!kept) {
                        paint_segment_directly(c);
                        expected.push_back(bar_rows());
                        continue;
                    }
                    advance_progress(c.t, c.unit, c.colour);
                    ASSERT_TRUE(bar_rows() == expected[size_t(k - r.first)]) << "segment " << k;
                }
                if (!kept)
                    expected_screen = screen_pixels();
            }
            EXPECT_TRUE(screen_pixels() == expected_screen);
        }
    }
}

// Segments narrower than a pixel: one within the pixels the last one
// painted, in its colour and with nothing drawn since, paints nothing (the
// frame serial stands); after a change of colour or a bar drawn over it,
// it is painted. The screen after each call is the one painting every
// segment gives.
TEST_F(PromptLineTest, ASegmentWithinThePixelsJustPaintedIsNotPaintedAgain)
{
    static const float viewport[4] = {0.2f, 0.969f, 0.982f, 0.985f};
    static const float world[4] = {0, 0, 1000, 500};
    std::vector<SegmentCall> calls;
    for (int k = 1; k <= 400; k++)
        calls.push_back({0.01 * k, 0.5, 0.01, k < 200 ? 1 : 3});
    // Every 50th call a bar over the last segments first.
    const auto with_overwrites = [](void (*paint)(const SegmentCall &)) {
        return [paint](const SegmentCall &c) {
            if (int(c.t / c.step + 0.5) % 50 == 0)
                gk_bar_aside(viewport, world, 12, float(c.unit * (c.t / c.step - 3)), 0,
                             float(c.unit * (c.t / c.step)), 500);
            paint(c);
        };
    };
    feed_keys("");
    show_computing(COMPUTING_ON);
    const auto expected = screens_of(calls, with_overwrites(paint_segment_directly));
    show_computing(COMPUTING_OFF);
    show_computing(COMPUTING_ON);
    int painted = 0;
    const auto screens = screens_of(calls, with_overwrites([](const SegmentCall &c) {
                                        advance_progress(c.t, c.unit, c.colour);
                                    }));
    uint32_t serial = gk_frame_serial;
    for (const SegmentCall &c : calls) {
        advance_progress(c.t, c.unit, c.colour);
        painted += gk_frame_serial != serial;
        serial = gk_frame_serial;
    }
    for (size_t i = 0; i < calls.size(); i++)
        ASSERT_TRUE(screens[i] == expected[i]) << "call " << i;
    EXPECT_GT(painted, 0);
    EXPECT_LT(painted, 250) << "four segments share a pixel";
}

TEST(TitleScreen, ShadowedNameInsideACyanFrameAndTheVersionMark)
{
    gk_reset();
    show_title_screen();
    // Frame of the viewport (0.01, 0.01)-(0.99, 0.99), outside its pixels.
    EXPECT_EQ(gk_framebuffer[2][320], 3);
    EXPECT_EQ(gk_framebuffer[347][320], 3);
    EXPECT_EQ(gk_framebuffer[175][5], 3);
    // Six letters 48 pixels wide from x = 168: each cell shows the grey
    // front copy and some yellow edge.
    for (int i = 0; i < 6; ++i) {
        int x1 = 168 + 48 * i;
        EXPECT_GT(count(7, x1, 20, x1 + 47, 130), 100) << "letter " << i;
        EXPECT_GT(count(14, x1, 20, x1 + 52, 130), 10) << "letter " << i;
    }
    // "(v1.1n)" in white at the lower right; white nowhere else.
    int white = count(15, 0, 0, GK_WIDTH - 1, GK_HEIGHT - 1);
    EXPECT_GT(white, 20);
    EXPECT_EQ(count(15, 550, 325, 630, 346), white);
}

}  // namespace
