// The every-step road of a run (one live set, jumps per plot 1, each step
// drawn through the PhasePort line, recorded and paced as it is computed):
// its record and the work of each shown step, inline for the loops that step
// it, and the compiled loops per built-in and method (every_step_loops.cpp).
#pragma once

#include <cstdint>

#include "dialogue/console/prompt_line.h"
#include "graphics/kernel/keyboard.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/projection.h"
#include "graphics/text_panels.h"
#include "numerics/progress_pacer.h"
#include "numerics/run_data.h"
#include "numerics/time_rule.h"
#include "shell/records/setup_state.h"

// Shown points still to come below which the Last Xi panel gets rows.
constexpr int32_t LAST_XI_ROWS = 20;

// What a stretch of a run on the road keeps: the set's state is
// orbit_run.orbit_state[0], which moves on only where the general blocks
// move it.
struct EveryStepRun {
    TimeRule rule;
    double h;
    bool last_xi_open;    // only the Last Xi rows need the remaining count
    ProgressPacer pacer;  // handed back to the time loop at the end
    double t;             // of the next step
    int64_t steps;        // shown on the road
};

// Step at run.t, its new state `next` (MAX_DIMENSION entries, 0 past the
// dimension): shown and recorded.
[[gnu::always_inline]] inline void show_every_step(const EveryStepRun &run, const double *next)
{
    const ViewPoint p = axes_point(next);
    plot_phase_line_point(0, p.x, p.y);
    if (run.last_xi_open) {
        const int32_t remaining = remaining_points(run.t);
        if (remaining < LAST_XI_ROWS)
            add_last_xi_row(0, run.t, next, remaining);
    }
    record_run_step(0, run.t, next);
}

// After the shown step at run.t: the key poll, then on to t_next with the
// counters and the bar. false when the user aborted the run.
[[gnu::always_inline]] inline bool every_step_on(EveryStepRun &run, double t_next)
{
    orbit_run.last_step_time = run.t;
    if (aborted_at_message() || (kb_key_waiting() && ask_abort(ABORT_COMPUTING)))
        return false;
    orbit_run.progress_colour = BAR_FROM_START;
    run.t = t_next;
    orbit_run.step_count = next_step_count(orbit_run.step_count);
    pace_and_paint(run.pacer, t_next, BAR_FROM_START);
    return true;
}

// The steps of a stretch on the road from run.t: each step shown, the state
// in locals between steps. Stops at the end of the run, before a step that
// leaves the bounds (the general blocks take it again from the same state)
// or at an abort: false then.
using EveryStepLoop = bool (*)(EveryStepRun &run);

// The compiled loop of the current built-in at its own dimension with flow
// method `algorithm` (Runge-Kutta for a number that is no method); nullptr
// for other equations, for Difference and while tests ask for single steps.
EveryStepLoop every_step_loop(int algorithm);
