// The progress pacer: of the segments narrower than a bar unit it paints
// one per unit, and the bar it leaves is the bar of every segment painted;
// a block's segments from a blow-up on are dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogue/console/prompt_line.h"
#include "graphics/kernel/gk.h"
#include "numerics/progress_pacer.h"
#include "shell/program_state.h"
#include "shell/records/setup_state.h"

namespace {

using Screen = std::vector<uint8_t>;

Screen screen()
{
    const uint8_t *p = &gk_framebuffer[0][0];
    return Screen(p, p + sizeof gk_framebuffer);
}

// The columns in which a and b differ.
std::vector<int> differing_columns(const Screen &a, const Screen &b)
{
    std::vector<int> columns;
    for (int x = 0; x < GK_WIDTH; x++)
        for (int y = 0; y < GK_HEIGHT; y++)
            if (a[y * GK_WIDTH + x] != b[y * GK_WIDTH + x]) {
                columns.push_back(x);
                break;
            }
    return columns;
}

// The rightmost column the bar has painted.
int front_column(const Screen &s)
{
    int front = -1;
    for (int x = 0; x < GK_WIDTH; x++)
        for (int y = 330; y < GK_HEIGHT; y++)
            if (s[y * GK_WIDTH + x] != 0)
                front = x;
    return front;
}

class Pacer : public ::testing::Test {
protected:
    void SetUp() override { reset_program_state(); }

    // The bar of a run of `steps` steps of 0.01 with its first segment,
    // which the run paints at its start.
    void start_bar(int steps, int colour)
    {
        setup.step_size = 0.01;
        setup.t_end = steps * 0.01;
        orbit_run.progress_unit = progress_unit_for_run();
        gk_reset();
        show_computing(COMPUTING_ON);
        advance_progress(0.01, orbit_run.progress_unit, colour);
    }
};

TEST_F(Pacer, PacedBarIsTheBarOfEverySegment)
{
    struct Case {
        int steps;      // of the run: 1000 / steps bar units each
        int colour_at;  // first step of colour 3
    };
    std::vector<Case> cases = {{2703, 1000}, {1111, 505}, {1900, 777},
                               {1000, 1},    {400, 399},  {7919, 0}};
    // A change of colour at each place within a bar unit.
    for (int n = 4000; n < 4010; n++)
        cases.push_back(Case{10000, n});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.steps) + " steps");
        const int first = c.colour_at > 1 ? 1 : 3;
        start_bar(c.steps, first);
        for (int n = 1; n <= c.steps; n++)
            advance_progress((n + 1) * 0.01, orbit_run.progress_unit, n >= c.colour_at ? 3 : 1);
        const Screen every = screen();

        start_bar(c.steps, first);
        ProgressPacer bar = start_pacer(first);
        int painted = 0;
        for (int n = 1; n <= c.steps; n++) {
            pace_progress(bar, 0, (n + 1) * 0.01, n >= c.colour_at ? 3 : 1);
            painted += bar_queue.count;
            paint_bar(1);
        }
        // One per unit, and two at the change of colour.
        EXPECT_LE(painted, std::min(c.steps, 1000 + 2));
        if (orbit_run.progress_unit < 0.5) {
            EXPECT_LT(painted, c.steps / 2);
        }
        // The newest segment may wait within the pixel of the last one painted.
        const std::vector<int> columns = differing_columns(screen(), every);
        EXPECT_TRUE(columns.empty() || (columns.size() == 1 && columns[0] == front_column(every)))
            << columns.size() << " columns differ, the first " << columns[0];
    }
}

// A block queues its segments and paints those before the step that left
// the bounds; the rest are dropped with the queue.
TEST_F(Pacer, PaintBarDropsTheSegmentsFromTheGivenStepOn)
{
    start_bar(100, 3);
    for (int n = 1; n <= 3; n++)
        advance_progress((n + 1) * 0.01, orbit_run.progress_unit, 3);
    const Screen before_blowup = screen();

    start_bar(100, 3);
    ProgressPacer bar = start_pacer(3);
    for (int n = 1; n <= 6; n++)
        bar = pace_paint(bar, n - 1, (n + 1) * 0.01, 3);
    ASSERT_EQ(bar_queue.count, 6);
    paint_bar(3);
    EXPECT_EQ(bar_queue.count, 0);
    EXPECT_EQ(screen(), before_blowup);
}

TEST_F(Pacer, UnitOfAStepIsItsShareOfTheBar)
{
    struct Case {
        double step, t_end, unit;
    };
    const Case cases[] = {
        {0.01, 100, 0.1}, {-0.1, -15, 1000.0 / 150}, {0.5, 0.25, 2000}, {0.1, 0, 0}};
    for (const Case &c : cases) {
        setup.step_size = c.step;
        setup.t_end = c.t_end;
        EXPECT_DOUBLE_EQ(progress_unit_for_run(), c.unit) << c.step << " " << c.t_end;
    }
}

}  // namespace
