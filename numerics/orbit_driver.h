// The orbit driver: advances every initial-condition set in lockstep from
// ic_time to t_end and hands each shown point to what the RunMode feeds (views,
// Last Xi panel, Poincare cut, listing file). Owns the life of OrbitRun. Never
// reads the keyboard except through the abort check; never allocates.
#pragma once

#include <cstdint>

#include "dialogue/console/prompt_line.h"   // ask_abort, the abort check of every run
#include "graphics/plot_views.h"
#include "graphics/projection.h"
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
int start_orbits(int mode);
// The time loop from t_first (the time of the first step to compute) to
// t_end, continuing from OrbitRun as left by the previous run. Same result.
int continue_orbits(double t_first, int mode);
// The views' part of plot_orbit_point: target 3 the Cut Plane, then the PhasePort.
inline void plot_plane_point(const ViewPoint &p, int k, int target)
{
    if (target == 3)
        plot_cut_point(k, p.x, p.y);
    plot_phase_point(k, p.x, p.y);
}
// plot_orbit_point with the perspective on: the near-plane test, then the
// perspective image; a point not drawn makes the set's next point start a
// new line.
void plot_perspective_point(const ViewPoint &p, int k, int target);

// Hands view point p of set k to the views, with the near-plane test and the
// perspective. target 1 phase portrait only, 3 cut plane and phase portrait.
// Inline: it runs for every shown point.
inline void plot_orbit_point(const ViewPoint &p, int k, int target)
{
    if (setup.perspective_on && setup.dimension > 2)
        plot_perspective_point(p, k, target);
    else
        plot_plane_point(p, k, target);
}

// The time of the step after the one at time t: t + step_size, or for
// Difference (algorithm 0) t moved one unit away from zero (from 0 in the
// direction of step_size). Start and Xtend take their first time from it.
double next_time(double t);

// The time of the first step of an extension: the step after the last one
// computed so far (after ic_time when none was). When t_end lies off the
// step grid the run stopped short of it, so t_end + step_size would put
// every later point at the wrong time.
double extension_first_time();

// The slack of the end-time test |t| - slack <= |t_end|:
// max(1e-11, min(1e-9 * |t_end|, half a step)).
double end_time_slack();

// The points still to be shown for all sets after time t:
// trunc(ic_count * |(t_end - t) / (step_size * jumps_per_plot)| + 0.1),
// saturating at INT32_MAX.
int32_t remaining_points(double t);
// Progress-bar width of one step: 1000 / |t_end / step_size|; 0 for t_end 0.
double progress_unit_for_run();
