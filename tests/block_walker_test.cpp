// The block walker against single steps: a run walked block by block visits
// the same steps, ends each block where single steps would show a point,
// and paces the progress bar segment for segment as single steps do.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "numerics/block_walker.h"
#include "numerics/progress_pacer.h"
#include "numerics/time_rule.h"
#include "shell/program_state.h"
#include "shell/records/setup_state.h"

namespace {

struct RunCase {
    const char *what;
    int algorithm;
    double step, t_start, t_end;
    int32_t jumps;
    int32_t phase;  // of the first step: step_count mod jumps
};

// One step of a run: its time, whether it is shown, its colour on the bar.
struct Visit {
    double t;
    bool shown;
    int colour;
};

// The bar segments queued so far, in order, as (time, colour); the queue is emptied.
void take_queue(std::vector<std::pair<double, int>> &paints)
{
    for (int i = 0; i < bar_queue.count; i++)
        paints.emplace_back(bar_queue.entry[i].t, bar_queue.entry[i].colour);
    bar_queue.count = 0;
}

class BlockWalker : public ::testing::Test {
protected:
    void SetUp() override { reset_program_state(); }

    TimeRule set_up(const RunCase &c)
    {
        setup.algorithm = c.algorithm;
        setup.step_size = c.step;
        setup.t_start = c.t_start;
        setup.t_end = c.t_end;
        setup.jumps_per_plot = c.jumps;
        orbit_run.progress_unit = progress_unit_for_run();
        return time_rule_for_run(next_time(0.0));
    }

    // The run one step at a time; after each step the segment at the next
    // step's time in this step's colour.
    std::vector<Visit> single_steps(const RunCase &c, std::vector<std::pair<double, int>> &paints)
    {
        const TimeRule rule = set_up(c);
        ProgressPacer bar = start_pacer(1);
        std::vector<Visit> visits;
        int32_t phase = c.phase;
        for (double t = next_time(0.0); rule.within_end(t); phase = rule.next_phase(phase)) {
            const int colour = rule.past_start(t) ? 3 : 1;
            visits.push_back(Visit{t, rule.shown(t, phase), colour});
            t = next_time(t);
            pace_progress(bar, 0, t, colour);
            take_queue(paints);
        }
        return visits;
    }
};

TEST_F(BlockWalker, BlocksVisitTheStepsOfSingleStepsAndEndWhereOneIsShown)
{
    const RunCase cases[] = {
        {"every step shown", 3, 0.01, 0, 20, 1, 0},
        {"start late, every 7th", 3, 0.01, 20, 40, 7, 1},
        {"more jumps than a block", 1, 0.001, 0, 5, 5000, 1},
        {"the last block stops at the end", 3, 0.1, 0, 15, 100, 1},
        {"end off the step grid", 3, 0.7, 0, 100, 3, 1},
        {"backwards, extension phase", 2, -0.1, -0.5, -15, 3, 2},
        {"map", 0, 1.0, 0, 5000, 7, 1},
        {"map backwards", 0, -1.0, -10, -60, 4, 1},
        {"largest jumps", 3, 0.001, 0, 3, INT32_MAX, 1},
    };
    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<double, int>> single_paints, block_paints;
        const std::vector<Visit> visits = single_steps(c, single_paints);
        ASSERT_FALSE(visits.empty());

        const TimeRule rule = set_up(c);
        ProgressPacer bar = start_pacer(1);
        BlockWalk walk{next_time(0.0), c.phase};
        size_t done = 0;
        while (rule.within_end(walk.t)) {
            const int steps = walk_block(walk, bar, true, rule);
            ASSERT_GE(steps, 1);
            ASSERT_LE(steps, MAX_BLOCK);
            take_queue(block_paints);
            done += steps;
            ASSERT_LE(done, visits.size());
            const Visit &last = visits[done - 1];
            EXPECT_EQ(walk.t, last.t);
            EXPECT_EQ(walk.shown, last.shown) << last.t;
            EXPECT_EQ(walk.colour, last.colour) << last.t;
            if (steps > 1) {
                EXPECT_EQ(walk.inner_colour, visits[done - 2].colour) << last.t;
            }
            for (size_t i = done - steps; i + 1 < done; i++)
                ASSERT_FALSE(visits[i].shown) << "a shown step inside a block at " << visits[i].t;
            EXPECT_TRUE(last.shown || steps == MAX_BLOCK || done == visits.size()) << last.t;
            // On to the next block as the time loop goes on.
            walk.t = next_time(walk.t);
            walk.phase = rule.next_phase(walk.phase);
            pace_progress(bar, 0, walk.t, walk.colour);
            take_queue(block_paints);
        }
        EXPECT_EQ(done, visits.size());
        EXPECT_EQ(block_paints, single_paints);
    }
}

// Without pacing the walk is the same and queues nothing.
TEST_F(BlockWalker, AWalkWithoutPacingLeavesTheBarAlone)
{
    const RunCase c{"", 3, 0.01, 5, 30, 9, 1};
    const TimeRule rule = set_up(c);
    ProgressPacer bar = start_pacer(1);
    bar.since_paint = 0.5;
    BlockWalk paced{next_time(0.0), c.phase}, unpaced = paced;
    ProgressPacer other = bar;
    while (rule.within_end(paced.t)) {
        const int steps = walk_block(paced, other, true, rule);
        bar_queue.count = 0;
        ASSERT_EQ(walk_block(unpaced, bar, false, rule), steps);
        EXPECT_EQ(bar_queue.count, 0);
        EXPECT_EQ(bar.since_paint, 0.5);
        EXPECT_EQ(unpaced.t, paced.t);
        EXPECT_EQ(unpaced.phase, paced.phase);
        EXPECT_EQ(unpaced.shown, paced.shown);
        paced.t = unpaced.t = next_time(paced.t);
        paced.phase = unpaced.phase = rule.next_phase(paced.phase);
    }
}

}  // namespace
