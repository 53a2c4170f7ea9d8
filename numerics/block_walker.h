// The block walker: how many steps the time loop hands the steppers at a
// time (up to and including the next shown step, at most MAX_BLOCK, never
// past the end of the run), with the time, phase and progress bar of all
// but the block's last step advanced as single steps would advance them.
#pragma once

#include <cstdint>

#include "numerics/progress_pacer.h"
#include "numerics/time_rule.h"

// Most steps computed between two key polls: about a millisecond of the
// slowest built-in, so Escape is answered at once however many steps lie
// between two shown points.
constexpr int MAX_BLOCK = 1024;
static_assert(2 * MAX_BLOCK + 2 <= MAX_BAR_PAINTS, "a block's segments fit the bar queue");

// Where the time loop stands. Before a walk: the block's first step (its
// time, and its step number mod jumps). After it: the block's last step.
struct BlockWalk {
    double t;
    int32_t phase;
    bool shown = false;             // the last step is shown
    int colour = BAR_BEFORE_START;  // the last step's colour on the bar
    int inner_colour = 0;  // the colour of the step before the last (blocks of two or more)
};

// A block that lies wholly past t_start, from a step whose phase is not 0:
// its steps, up to and including the next shown step (at most MAX_BLOCK),
// and the steps to that shown step.
struct PastStartBlock {
    int steps;
    int32_t to_shown;
};

inline PastStartBlock past_start_block(const BlockWalk &walk, const TimeRule &rule)
{
    const int32_t to_shown = rule.jumps - walk.phase + 1;
    return {to_shown < MAX_BLOCK ? int(to_shown) : MAX_BLOCK, to_shown};
}

// walk after such a block, whose last step is at time t.
inline void end_past_start_block(BlockWalk &walk, const PastStartBlock &block, double t,
                                 const TimeRule &rule)
{
    walk.t = t;
    walk.phase = int32_t((int64_t(walk.phase) + block.steps - 1) % rule.jumps);
    if (block.steps > 1)
        walk.inner_colour = BAR_FROM_START;
    walk.shown = block.steps == block.to_shown;
}

// walk_block for a block that lies wholly past t_start, so that its shown
// step follows from the phase alone: its steps, or 0 when the block would
// pass the end of the run (nothing changed then).
inline int walk_past_start(BlockWalk &walk, ProgressPacer &bar, bool pacing, const TimeRule &rule)
{
    walk.colour = BAR_FROM_START;
    // A shown step at once: the time loop has tested it against the end.
    if (walk.phase == 0) {
        walk.shown = true;
        return 1;
    }
    const PastStartBlock block = past_start_block(walk, rule);
    const int steps = block.steps;
    const ProgressPacer bar_before = bar;
    const int queued_before = bar_queue.count;
    PacerSteps paced(bar);
    double t = walk.t;
    for (int j = 1; j < steps; j++) {
        const double t_next = t + rule.increment;
        if (pacing)
            paced.step(j - 1, t_next, BAR_FROM_START);
        t = t_next;
    }
    // |t| only grows, so the last step decides whether all are in the run.
    if (!rule.within_end(t)) {
        bar = bar_before;
        bar_queue.count = queued_before;
        return 0;
    }
    if (pacing)
        paced.finish();
    end_past_start_block(walk, block, t, rule);
    return steps;
}

// Walks the block that starts at walk.t and returns its steps. When
// pacing, bar gets the segments of all but the last step. A block of the
// whole distance to the next shown step (within MAX_BLOCK) is taken when it
// lies past t_start and within the end; otherwise the steps are walked one
// by one up to a shown one, MAX_BLOCK, or the last step of the run. Inline:
// the time loop keeps the walk and the pacer in registers.
inline int walk_block(BlockWalk &walk, ProgressPacer &bar, bool pacing, const TimeRule &rule)
{
    if (rule.onward_past_start(walk.t))
        if (const int steps = walk_past_start(walk, bar, pacing, rule))
            return steps;
    PacerSteps paced(bar);
    double t = walk.t;
    int32_t phase = walk.phase;
    int steps = 0, colour = BAR_BEFORE_START, inner_colour = walk.inner_colour;
    bool shown = false;
    for (;;) {
        const bool past_start = rule.past_start(t);
        shown = past_start && phase == 0;
        colour = past_start ? BAR_FROM_START : BAR_BEFORE_START;
        steps++;
        if (shown || steps == MAX_BLOCK)
            break;
        const double t_next = t + rule.increment;
        if (!rule.within_end(t_next))
            break;
        inner_colour = colour;
        phase = rule.next_phase(phase);
        if (pacing)
            paced.step(steps - 1, t_next, colour);
        t = t_next;
    }
    if (pacing)
        paced.finish();
    walk = BlockWalk{t, phase, shown, colour, inner_colour};
    return steps;
}
