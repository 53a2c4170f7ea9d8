// The orbit driver: advances every initial-condition set in lockstep from
// ic_time to t_end and hands each shown point to what the RunMode feeds (views,
// Last Xi panel, Poincare cut, listing file). Owns the life of OrbitRun. Never
// reads the keyboard except through the abort check; never allocates.
#pragma once

#include <cstdint>

#include "dialogue/console/prompt_line.h"  // ask_abort, the abort check of every run
#include "graphics/plot_views.h"
#include "graphics/projection.h"
#include "numerics/progress_pacer.h"  // progress_unit_for_run
#include "numerics/time_rule.h"  // next_time, extension_first_time, end_time_slack, remaining_points
#include "shell/records/setup_state.h"

// What a run feeds.
enum RunMode {
    RUN_ORBIT = 1,
    RUN_ROTATED = 2,
    RUN_POINCARE = 3,
    RUN_LIST_XI = 4,
    RUN_FLOW = 5,
    RUN_LIST_POINCARE = 6
};

// Begins a run at the initial conditions. 1 when it reached t_end, 0 when
// the user aborted.
int start_orbits(RunMode mode);
// The time loop from t_first (the time of the first step to compute) to
// t_end, continuing from OrbitRun as left by the previous run. Same result.
int continue_orbits(double t_first, RunMode mode);
// Tests: every run takes the general blocks, none the every-step road of
// a Go that shows each step of one set in the PhasePort.
extern bool every_step_road_off;
// Steps taken on the every-step road since program start.
extern int64_t every_step_road_steps;
// Tests: every block's time is walked before it is stepped, none by its
// stepper (TimedBlock).
extern bool timed_blocks_off;
// Steps taken in blocks that made their own time walk since program start.
extern int64_t timed_block_steps;
// Where plot_orbit_point draws: the PhasePort, or the Cut Plane and the PhasePort.
enum PlotTarget { PLOT_PHASE = 1, PLOT_CUT_AND_PHASE = 3 };

// The views' part of plot_orbit_point.
inline void plot_plane_point(const ViewPoint &p, int k, PlotTarget target)
{
    if (target == PLOT_CUT_AND_PHASE)
        plot_cut_point(k, p.x, p.y);
    plot_phase_point(k, p.x, p.y);
}
// plot_orbit_point with the perspective on: the near-plane test, then the
// perspective image; a point not drawn makes the set's next point start a
// new line.
void plot_perspective_point(const ViewPoint &p, int k, PlotTarget target);

// Hands view point p of set k to the views, with the near-plane test and the
// perspective. Inline: it runs for every shown point.
inline void plot_orbit_point(const ViewPoint &p, int k, PlotTarget target)
{
    if (setup.perspective_on && setup.dimension > 2)
        plot_perspective_point(p, k, target);
    else
        plot_plane_point(p, k, target);
}
