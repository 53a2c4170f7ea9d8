// The time rule of a run: the time of every step, which steps are shown,
// when the run ends (with the end-time slack) and the step counter. Pure
// arithmetic on SetupState and OrbitRun; no views, no keys.
#pragma once

#include <cmath>
#include <cstdint>

#include "shell/records/setup_state.h"

// The time of the step after the one at time t: t + step_size, or for
// Difference (a map) t moved one unit away from zero (from 0 in the
// direction of step_size). Start and Xtend take their first time from it.
// Inline: the time loop takes it once per block.
inline double next_time(double t)
{
    if (!is_map())
        return t + setup.step_size;
    // Maps count steps, away from zero whatever step_size holds.
    if (t < 0 || (t == 0 && setup.step_size < 0))
        return t - 1;
    return t + 1;
}

// The amount next_time adds at t and at every later time of the same run:
// the step, or for maps 1 away from zero (their time never comes back to 0).
double time_increment(double t);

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

// The time of step `step` of a block whose first step is at t.
double time_of_step(double t, int step);

// Next step number past INT32_MAX: back by a multiple of jumps_per_plot.
[[gnu::cold, gnu::noinline]] int32_t wrapped_step_count(int32_t n);

// The step number after n; past INT32_MAX it goes back by a multiple of
// jumps_per_plot, so the shown steps keep their rhythm.
inline int32_t next_step_count(int32_t n)
{
    return n < INT32_MAX ? n + 1 : wrapped_step_count(n);
}

// The step number `steps` steps after n.
inline int32_t step_count_after(int32_t n, int steps)
{
    if (n <= INT32_MAX - steps)
        return n + steps;
    for (int j = 0; j < steps; j++)
        n = next_step_count(n);
    return n;
}

// What every step of one run has in common: its increment, which steps are
// shown, where the run ends. Taken once at the start of the time loop.
struct TimeRule {
    double increment;  // what next_time adds, the same for every step of the run
    double t_start;    // |t_start|: steps before it are not shown
    double slack;      // end_time_slack()
    double t_end;      // |t_end|
    int32_t jumps;     // jumps per plot, at least 1

    // The end test of the time loop: step at time t belongs to the run.
    bool within_end(double t) const { return std::fabs(t) - slack <= t_end; }
    bool past_start(double t) const { return std::fabs(t) >= t_start; }
    // Step at t and every later one lie past t_start: from t on time moves
    // away from 0, so |t| only grows.
    bool onward_past_start(double t) const { return t * increment >= 0 && past_start(t); }
    // Step at t with phase (step_count mod jumps) is shown.
    bool shown(double t, int32_t phase) const { return past_start(t) && phase == 0; }
    int32_t next_phase(int32_t phase) const { return phase + 1 == jumps ? 0 : phase + 1; }
};

// The rule of a run whose first step is at time t, from SetupState.
TimeRule time_rule_for_run(double t);
