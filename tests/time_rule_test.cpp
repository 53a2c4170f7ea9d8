// The time rule: step times of flows and maps, the end test's slack, the
// remaining points and the step counter's wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "numerics/time_rule.h"
#include "shell/program_state.h"
#include "shell/records/setup_state.h"

namespace {

class TimeRuleTest : public ::testing::Test {
protected:
    void SetUp() override { reset_program_state(); }
};

TEST_F(TimeRuleTest, NextTimeStepsFlowsBySizeAndMapsByOneAwayFromZero)
{
    struct Case {
        int algorithm;
        double step, t;
        double next;
    };
    const Case cases[] = {
        {3, 0.1, 0.0, 0.1},
        {1, -0.25, 1.0, 0.75},
        {2, 0.1, -5.0, -4.9},
        // Maps count steps whatever step_size holds; from 0 its sign decides.
        {0, 0.5, 0.0, 1.0},
        {0, -0.5, 0.0, -1.0},
        {0, 0.5, -3.0, -4.0},
        {0, -1.0, 7.0, 8.0},
    };
    for (const Case &c : cases) {
        setup.algorithm = c.algorithm;
        setup.step_size = c.step;
        SCOPED_TRACE("algorithm " + std::to_string(c.algorithm) + " step " +
                     std::to_string(c.step) + " t " + std::to_string(c.t));
        EXPECT_EQ(next_time(c.t), c.next);
        // Every later step of the run adds the same amount.
        const double increment = time_increment(c.t);
        EXPECT_EQ(c.t + increment, c.next);
        EXPECT_EQ(next_time(c.next), c.next + increment);
        EXPECT_EQ(time_of_step(c.t, 2), c.next + increment);
        EXPECT_EQ(time_of_step(c.t, 0), c.t);
    }
}

TEST_F(TimeRuleTest, EndTimeSlackGrowsWithTheEndTimeButStaysBelowHalfAStep)
{
    struct Case {
        double step, t_end;
        int algorithm;
        double slack;
    };
    const Case cases[] = {
        {0.1, 0.3, 3, 3e-10},      {0.1, 15, 3, 1.5e-8}, {0.001, 10000, 3, 1e-5},
        {-0.001, -10000, 1, 1e-5}, {1e-4, 1e6, 3, 5e-5},  // half a step
        {1e-12, 1, 3, 1e-11},      {0.5, 1e7, 0, 0.01},  // Difference steps by 1 whatever step_size
                                                         // holds
    };
    for (const Case &c : cases) {
        setup.step_size = c.step;
        setup.t_end = c.t_end;
        setup.algorithm = c.algorithm;
        EXPECT_DOUBLE_EQ(end_time_slack(), c.slack) << "step " << c.step << " end " << c.t_end;
    }
}

// The rule of a run admits exactly the steps up to t_end, its slack taking
// in the rounding of a sum of steps, and shows every jumps-th step from
// t_start on.
TEST_F(TimeRuleTest, RuleOfARunAdmitsTheStepsUpToTheEndAndShowsEveryJumpsthPastTheStart)
{
    struct Case {
        double step, t_start, t_end;
        int algorithm, jumps;
        int steps, shown;
    };
    const Case cases[] = {
        {0.1, 0, 0.3, 3, 1, 3, 3},  // 0.1 + 0.1 + 0.1 lies a hair above 0.3
        {0.001, 0, 100, 1, 1, 100000, 100000},
        {-0.001, 0, -100, 1, 1, 100000, 100000},
        {0.7, 0, 100, 1, 1, 142, 142},  // t_end off the step grid
        {0.1, 2, 3, 3, 1, 30, 11},
        {0.1, 0, 15, 2, 10, 150, 15},
        {0.1, 0.55, 1, 2, 2, 10, 3},  // phase counts from the run start, not from t_start
        {1.0, 0, 5000, 0, 7, 5000, 714},
        {-1.0, 0, -4, 0, 2, 4, 2},
        {0.1, 0, 1, 3, 0, 10, 10},  // a damaged jumps count shows every step
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + " end " + std::to_string(c.t_end));
        setup.step_size = c.step;
        setup.t_start = c.t_start;
        setup.t_end = c.t_end;
        setup.algorithm = c.algorithm;
        setup.jumps_per_plot = c.jumps;
        double t = next_time(0.0);
        const TimeRule rule = time_rule_for_run(t);
        int steps = 0, shown = 0;
        int32_t phase = 1 % rule.jumps;
        for (; rule.within_end(t) && steps <= c.steps;
             t = next_time(t), phase = rule.next_phase(phase)) {
            steps++;
            shown += rule.shown(t, phase);
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(TimeRuleTest, RemainingCountSaturatesForHugeRuns)
{
    setup.ic_count = 6;
    setup.step_size = 1e-9;
    setup.t_end = 1e7;
    EXPECT_EQ(remaining_points(0.0), INT32_MAX);
    setup.step_size = 0.1;
    setup.t_end = 15;
    setup.ic_count = 2;
    EXPECT_EQ(remaining_points(14.5), 10);
    EXPECT_EQ(remaining_points(15.0), 0);
    setup.jumps_per_plot = 5;
    EXPECT_EQ(remaining_points(10.0), 20);
}

// Past INT32_MAX the count goes back by a multiple of jumps, so the shown
// steps keep their rhythm; a block's advance is that of its single steps.
TEST_F(TimeRuleTest, StepCountWrapsKeepingThePhaseAndBlocksAdvanceItAsSingleSteps)
{
    for (int32_t jumps : {1, 3, 7, 100, 1000000}) {
        setup.jumps_per_plot = jumps;
        const int32_t wrapped = next_step_count(INT32_MAX);
        EXPECT_GT(wrapped, 0) << jumps;
        EXPECT_EQ(wrapped % jumps, int32_t((int64_t(INT32_MAX) + 1) % jumps)) << jumps;
        for (int32_t start : {1, 1000, INT32_MAX - 1024, INT32_MAX - 3, INT32_MAX}) {
            for (int steps : {1, 4, 1023}) {
                int32_t single = start;
                for (int j = 0; j < steps; j++)
                    single = next_step_count(single);
                EXPECT_EQ(step_count_after(start, steps), single)
                    << jumps << " " << start << " " << steps;
            }
        }
    }
}

}  // namespace
