// The block clock: the time and progress-bar walk of a block of steps that
// lies past t_start, made by the stepper's own loop, one tick per step but
// the last. Walked before the block, its two chains of additions (the time
// and the bar units) cost about a nanosecond a step; in the stepper's loop
// they run beside the step's arithmetic. It gives the times and bar segments
// walk_past_start gives for such a block.
#pragma once

#include "numerics/progress_pacer.h"
#include "numerics/time_rule.h"

// Queues the bar segment after step `step`, at time t (the next step's),
// in the colour of steps from t_start on. Out of line: about one step in
// 1 / progress_unit paints.
[[gnu::cold]] void queue_clock_segment(int step, double t);

struct BlockClock {
    double t;       // time of the step last ticked (the block's first before any)
    double since;   // bar units since the last segment painted
    double unit;    // orbit_run.progress_unit, within (0, 1)
    TimeRule rule;  // of the run

    // On from step `step` of the block to the next: its time, and the
    // segment of the bar once the steps since the last fill a unit, as
    // PacerSteps::step does it for a block of one colour.
    [[gnu::always_inline]] void tick(int step)
    {
        const double t_next = t + rule.increment;
        const double sum = since + unit;
        if (__builtin_expect(sum < 1.0, 1)) {
            since = sum;
        } else {
            queue_clock_segment(step, t_next);
            since = 0;
        }
        t = t_next;
    }

    // The step last ticked belongs to the run. |t| only grows, so the last
    // step decides for all.
    bool within_end() const { return rule.within_end(t); }

    // Hands the bar units back to the pacer, as PacerSteps::finish does:
    // a step after the last segment painted waits, at the last tick's time.
    void hand_back(ProgressPacer &bar) const
    {
        bar.since_paint = since;
        bar.pending = since != 0;
        if (bar.pending)
            bar.pending_t = t;
    }
};
