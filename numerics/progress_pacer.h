// The progress pacer of a run: which segments of the progress bar are
// painted, queued per block of steps and painted once the block is known to
// have stayed within the bounds. Inline where the time loop steps, so that
// the pacer stays in registers through the steps of a block.
#pragma once

#include "dialogue/console/prompt_line.h"  // advance_progress
#include "shell/records/setup_state.h"

// Most segments queued in one block: two per step at most (a change of
// colour paints the last segment of the old colour too), and the block's
// last step.
constexpr int MAX_BAR_PAINTS = 2 * 1024 + 2;

// The colours of the bar's segments: steps before t_start, and steps from
// it on (those that may be shown).
enum BarColour { BAR_BEFORE_START = 1, BAR_FROM_START = 3 };

// A segment of the progress bar due after step `step` of a block.
struct BarPaint {
    int step;
    double t;
    int colour;
};

// The segments queued during one block.
struct BarQueue {
    BarPaint entry[MAX_BAR_PAINTS];
    int count = 0;

    void add(int step, double t, int colour) { entry[count++] = BarPaint{step, t, colour}; }
};
extern BarQueue bar_queue;

// The progress bar of a run of many steps: a segment narrower than one of
// the bar's 1000 units lies within a pixel, so of those only one per unit is
// painted (half a pixel apart: no gap); at a change of colour the last
// segment of the old colour and the first of the new are both painted.
// A small value the time loop keeps in registers; the queue is the run's.
struct ProgressPacer {
    int colour;              // colour of the segments since the last paint
    double since_paint = 0;  // bar units advanced since the last paint
    double pending_t = 0;    // time of the newest segment not yet painted
    bool pending = false;
    bool unit_below_one = false;  // orbit_run.progress_unit < 1, for the run
};

// The pacer of a run whose segments so far had colour `colour`; empties the queue.
ProgressPacer start_pacer(int colour);

// Progress-bar width of one step: 1000 / |t_end / step_size|; 0 for t_end 0.
double progress_unit_for_run();

// The segment after step `step` of the block, at time t (the next step's):
// the pacer after it.
[[gnu::always_inline]] inline ProgressPacer pace_paint(ProgressPacer bar, int step, double t,
                                                       int colour)
{
    const double unit = orbit_run.progress_unit;
    const bool new_colour = colour != bar.colour;
    if (new_colour && bar.pending)
        bar_queue.add(step, bar.pending_t, bar.colour);
    bar.colour = colour;
    bar.since_paint += unit;
    if (new_colour || unit >= 1.0 || bar.since_paint >= 1.0) {
        bar_queue.add(step, t, colour);
        bar.since_paint = 0;
        bar.pending = false;
    } else {
        bar.pending_t = t;
        bar.pending = true;
    }
    return bar;
}

// The pacer through the steps of a block, its commonest case in registers:
// the bar units since the last paint, and the newest segment waiting within
// the pixel of the last one painted.
struct PacerSteps {
    ProgressPacer &bar;
    double since;
    double waiting_t = 0;
    bool waiting = false;

    explicit PacerSteps(ProgressPacer &pacer) : bar(pacer), since(pacer.since_paint) {}

    // The segment after step `step`, at time t.
    [[gnu::always_inline]] void step(int step, double t, int colour)
    {
        const double sum = since + orbit_run.progress_unit;
        if (colour == bar.colour && sum < 1.0 && bar.unit_below_one) {
            since = sum;
            waiting_t = t;
            waiting = true;
            return;
        }
        bar.since_paint = since;
        if (waiting) {
            bar.pending_t = waiting_t;
            bar.pending = true;
            waiting = false;
        }
        bar = pace_paint(bar, step, t, colour);
        since = bar.since_paint;
    }

    // Hands what the registers hold back to the pacer.
    void finish()
    {
        bar.since_paint = since;
        if (waiting) {
            bar.pending_t = waiting_t;
            bar.pending = true;
        }
    }
};

// One segment after step `step`.
inline void pace_progress(ProgressPacer &bar, int step, double t, int colour)
{
    PacerSteps steps(bar);
    steps.step(step, t, colour);
    steps.finish();
}

// paint_bar with segments queued.
void paint_queued(int before);

// Paints the queued segments of the steps before `before`, and empties the
// queue. Inline: most blocks of a long run queue nothing.
inline void paint_bar(int before)
{
    if (bar_queue.count != 0)
        paint_queued(before);
}

// pace_and_paint where segments are paced or queued.
void pace_and_paint_queued(ProgressPacer &bar, double t, int colour);

// pace_progress of the segment after a block's last step, at time t, then
// paint_bar(1). Where every segment is painted (a unit of 1 or more) and
// nothing is queued, the segment goes to the bar at once, with no call
// between the step loop and the bar.
[[gnu::always_inline]] inline void pace_and_paint(ProgressPacer &bar, double t, int colour)
{
    if (bar.unit_below_one || bar_queue.count != 0) {
        pace_and_paint_queued(bar, t, colour);
        return;
    }
    advance_progress(t, orbit_run.progress_unit, colour);
    bar.colour = colour;
    bar.since_paint = 0;
    bar.pending = false;
}
