// The orbit driver: the lockstep time loop over the initial-condition sets,
// the time rule, the bounds rule, the progress bar, the abort check and the
// hand-over of shown points. Allocates nothing; reads keys only through the
// prompt line's abort check.
#include "numerics/orbit_driver.h"

#include <cmath>
#include <cstdint>

#include "dialogue/console/prompt_line.h"
#include "graphics/kernel/gk.h"
#include "graphics/kernel/keyboard.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/text_panels.h"
#include "graphics/kernel/key_codes.h"
#include "numerics/listing.h"
#include "numerics/poincare.h"
#include "numerics/run_data.h"
#include "numerics/steppers.h"
#include "shell/records/setup_state.h"

// Least slack of the end-time test: 0.1 + 0.1 + 0.1 lies a hair above 0.3.
static const double TIME_TOLERANCE = 1e-11;
// The time is a sum of steps, so its rounding error grows with the run:
// 10^5 steps of 0.001 end at 100.00000000011. The slack grows with the end
// time, but stays below half a step so that no step beyond t_end is taken.
static const double RELATIVE_TIME_TOLERANCE = 1e-9;
// Shown points still to come below which the Last Xi panel gets rows.
static const int32_t LAST_XI_ROWS = 20;

int32_t remaining_points(double t)
{
    const double per_point = setup.step_size * setup.jumps_per_plot;
    const double count = setup.ic_count * std::fabs((setup.t_end - t) / per_point) + 0.1;
    // Tiny steps and huge end times give counts beyond 32 bits; the count is
    // only ever compared with 20 and 8.
    if (!(count < 2147483647.0))
        return INT32_MAX;
    return static_cast<int32_t>(count);
}

double progress_unit_for_run()
{
    if (setup.t_end == 0.0)
        return 0.0;
    return 1000.0 / std::fabs(setup.t_end / setup.step_size);
}

double end_time_slack()
{
    const double step = setup.algorithm == 0 ? 1.0 : std::fabs(setup.step_size);
    const double slack = std::fmin(RELATIVE_TIME_TOLERANCE * std::fabs(setup.t_end), 0.5 * step);
    return std::fmax(TIME_TOLERANCE, slack);
}

double extension_first_time()
{
    return next_time(orbit_run.last_step_time);
}

// The amount next_time adds at t and at every later time of the same run:
// the step, or for maps 1 away from zero (their time never comes back to
// 0). t + -1 is exactly t - 1.
static double time_increment(double t)
{
    if (setup.algorithm != 0)
        return setup.step_size;
    return (t < 0 || (t == 0 && setup.step_size < 0)) ? -1.0 : 1.0;
}

double next_time(double t)
{
    if (setup.algorithm != 0)
        return t + setup.step_size;
    // Maps count steps, away from zero whatever step_size holds.
    if (t < 0 || (t == 0 && setup.step_size < 0))
        return t - 1;
    return t + 1;
}

void plot_perspective_point(const ViewPoint &point, int k, int target)
{
    ViewPoint p = point;
    const double vp = setup.view_point;
    // Points too close to the eye stay out of the perspective.
    double near_plane = 0.1 * setup.z_min;
    if (vp > 0)
        near_plane = 0.9 * vp;
    else if (vp < 0)
        near_plane = 1.1 * vp;
    if (p.z <= setup.z_min || p.z > near_plane || !apply_perspective(p, vp)) {
        reset_pen(k);
        return;
    }
    plot_plane_point(p, k, target);
}

// The initial point of set k, drawn before the first step when t_start is 0.
static void show_initial_point(int k, int mode)
{
    const double *x = orbit_run.orbit_state[k];
    if (mode == RUN_ROTATED || mode == RUN_ORBIT || mode == RUN_FLOW)
        plot_orbit_point(mode == RUN_ROTATED ? project_state(x) : axes_point(x), k, 1);
    if (mode != RUN_FLOW)
        plot_xi_point(k, axis_coordinate(x, setup.xi_index), setup.t_start);
}

int start_orbits(int mode)
{
    const bool listing = (mode == RUN_LIST_XI || mode == RUN_LIST_POINCARE);
    if (!listing)
        draw_list_panel(VIEW_LAST_XI);
    // In RunMode 3 with t_start 0 the Poincare start has drawn the initial
    // points, and the orbits must join them.
    if (!(mode == RUN_POINCARE && setup.t_start == 0.0))
        reset_pens();
    if (listing)
        write_listing_header(mode);
    begin_run_data(setup.dimension, mode == RUN_POINCARE || mode == RUN_LIST_POINCARE);
    for (int k = 0; k < setup.ic_count; k++) {
        orbit_run.ic_out_of_bounds[k] = 0;
        for (int i = 0; i < setup.dimension; i++)
            orbit_run.orbit_state[k][i] = setup.ic_table[k][i];
        // The perspective marks the set current_ic when its image blows up.
        orbit_run.current_ic = k;
        if (setup.t_start == 0.0) {
            show_initial_point(k, mode);
            record_run_step(k, setup.t_start, orbit_run.orbit_state[k]);
        }
    }
    if (mode == RUN_LIST_XI && setup.t_start == 0.0)
        write_initial_xi_block();

    orbit_run.step_count = 1;
    orbit_run.last_step_time = setup.ic_time;
    orbit_run.progress_unit = progress_unit_for_run();
    show_computing(1);
    orbit_run.progress_colour = (setup.t_start == 0.0) ? 3 : 1;
    if (orbit_run.progress_unit > 0.0)
        advance_progress(setup.step_size, orbit_run.progress_unit, orbit_run.progress_colour);

    const int r = continue_orbits(next_time(setup.ic_time), mode);
    if (setup.flash_on)
        gk_crosshair_off();
    return r;
}

// Hands the new state x of set k at time t to what the RunMode feeds;
// remaining is remaining_points(t). time_listed tells the Write Xi listing
// whether this time's line is out.
static void show_step(const double *x, int k, double t, int32_t remaining, int mode, bool &time_listed)
{
    // The most common run first, without the switch.
    if (mode == RUN_ORBIT) {
        plot_orbit_point(axes_point(x), k, 1);
        if (remaining < LAST_XI_ROWS)
            add_last_xi_row(k, t, x, remaining);
        if (orbit_run.xi_view_open)
            plot_xi_point(k, axis_coordinate(x, setup.xi_index), t);
        record_run_step(k, t, x);
        return;
    }
    switch (mode) {
    case RUN_FLOW:
        plot_orbit_point(axes_point(x), k, 1);
        if (remaining < LAST_XI_ROWS)
            add_last_xi_row(k, t, x, remaining);
        break;
    case RUN_ROTATED: {
        const ViewPoint p = project_state(x);
        plot_orbit_point(p, k, 1);
        if (remaining < LAST_XI_ROWS) {
            const double rotated[4] = {p.x, p.y, p.z, p.w};
            add_last_xi_row(k, t, rotated, remaining);
        }
        break;
    }
    case RUN_POINCARE:
        poincare_step(x, t);
        if (remaining < LAST_XI_ROWS)
            add_last_xi_row(k, t, x, remaining);
        break;
    case RUN_LIST_XI:
        if (!time_listed)
            write_xi_time_line(t);
        time_listed = true;
        write_xi_set_lines(k, x);
        break;
    case RUN_LIST_POINCARE:
        poincare_step(x, t);
        break;
    }
    if (mode != RUN_LIST_XI && mode != RUN_LIST_POINCARE && orbit_run.xi_view_open)
        plot_xi_point(k, axis_coordinate(x, setup.xi_index), t);
    record_run_step(k, t, x);
}

// Next step number; past INT32_MAX it goes back by a multiple of
// jumps_per_plot, so the shown steps keep their rhythm.
[[gnu::cold, gnu::noinline]] static int32_t wrapped_step_count(int32_t n)
{
    const int32_t jumps = setup.jumps_per_plot > 0 ? setup.jumps_per_plot : 1;
    return n - (INT32_MAX / 2 / jumps) * jumps + 1;
}

static int32_t next_step_count(int32_t n)
{
    return n < INT32_MAX ? n + 1 : wrapped_step_count(n);
}

// The end test of the time loop; slack is end_time_slack().
static bool within_end_time(double t, double slack)
{
    return std::fabs(t) - slack <= std::fabs(setup.t_end);
}

// A segment of the progress bar due after step `step` of a block; painted
// once the block's steps are known to have stayed within the bounds.
struct BarPaint {
    int step;
    double t;
    int colour;
};

// Most steps computed between two key polls: about a millisecond of the
// slowest built-in, so Escape is answered at once however many steps lie
// between two shown points.
static const int MAX_BLOCK = 1024;

// The progress bar of a run of many steps: a segment narrower than one of
// the bar's 1000 units lies within a pixel, so of those only one per unit is
// painted (half a pixel apart: no gap); at a change of colour the last
// segment of the old colour and the first of the new are both painted.
// Paints are queued per block and made by paint_bar. The pacer is a small
// value the time loop keeps in registers; the queue is the run's.
struct ProgressPacer {
    int colour;                  // colour of the segments since the last paint
    double since_paint = 0;      // bar units advanced since the last paint
    double pending_t = 0;        // time of the newest segment not yet painted
    bool pending = false;
    bool unit_below_one = false; // orbit_run.progress_unit < 1, for the run
};

static BarPaint bar_queue[2 * MAX_BLOCK + 2];
static int bar_queued = 0;

static void queue_paint(int step, double t, int colour)
{
    bar_queue[bar_queued++] = BarPaint{step, t, colour};
}

// The segment after step `step` of the block, at time t (the next step's):
// the pacer after it. Inlined like pace_progress, so that the pacer stays in
// registers through the steps of a block.
[[gnu::always_inline]] static inline ProgressPacer pace_paint(ProgressPacer bar, int step, double t,
                                                              int colour)
{
    const double unit = orbit_run.progress_unit;
    const bool new_colour = colour != bar.colour;
    if (new_colour && bar.pending)
        queue_paint(step, bar.pending_t, bar.colour);
    bar.colour = colour;
    bar.since_paint += unit;
    if (new_colour || unit >= 1.0 || bar.since_paint >= 1.0) {
        queue_paint(step, t, colour);
        bar.since_paint = 0;
        bar.pending = false;
    } else {
        bar.pending_t = t;
        bar.pending = true;
    }
    return bar;
}

// Paints the queued segments of the steps before `before`, and empties the queue.
static void paint_bar(int before)
{
    if (bar_queued == 0)
        return;
    for (int i = 0; i < bar_queued && bar_queue[i].step < before; i++)
        advance_progress(bar_queue[i].t, orbit_run.progress_unit, bar_queue[i].colour);
    bar_queued = 0;
}

// A set that left the bounds during a block: at step `step` of it.
struct Blowup {
    int step;
    int set;
};

// The sets that left the bounds in one block, in the order of the lockstep
// loop: by step, then by set.
struct BlowupList {
    Blowup entry[MAX_IC_SETS];
    int count = 0;

    void add(int step, int set)
    {
        int i = count++;
        for (; i > 0 && entry[i - 1].step > step; i--)
            entry[i] = entry[i - 1];
        entry[i] = Blowup{step, set};
    }
};

// The time of step `step` of a block whose first step is at t.
static double time_of_step(double t, int step)
{
    for (int j = 0; j < step; j++)
        t = next_time(t);
    return t;
}

static int run_time_loop(double t, int mode);

// What the steps of a run have in common.
struct WalkRules {
    double increment; // what next_time adds, the same for every step of the run
    double t_start;   // |t_start|: steps before it are not shown
    double slack;     // end_time_slack()
    int32_t jumps;    // jumps per plot, at least 1
};

// The pacer's common step, with its sum kept by the caller in a register:
// the segment waits within the pixel of the last one painted. Otherwise
// the pacer takes the step.
static inline void pace_inner_step(ProgressPacer &bar, double &since, double &waiting_t, bool &waiting,
                                   int step, double t, int colour)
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

static void end_inner_steps(ProgressPacer &bar, double since, double waiting_t, bool waiting)
{
    bar.since_paint = since;
    if (waiting) {
        bar.pending_t = waiting_t;
        bar.pending = true;
    }
}

// One segment after step `step`, the pacer's sum taken from it and put back.
static inline void pace_progress(ProgressPacer &bar, int step, double t, int colour)
{
    double since = bar.since_paint, waiting_t = 0;
    bool waiting = false;
    pace_inner_step(bar, since, waiting_t, waiting, step, t, colour);
    end_inner_steps(bar, since, waiting_t, waiting);
}

// walk_block for a block that lies wholly past t_start, so that its shown
// step follows from the phase alone: its steps, or 0 when the block would
// pass the end of the run (nothing changed then).
static int walk_past_start(double &t, int32_t &phase, bool &shown, int &colour, ProgressPacer &bar, bool pacing,
                           const WalkRules &rules)
{
    colour = 3;
    // A shown step at once: the time loop has tested it against the end.
    if (phase == 0) {
        shown = true;
        return 1;
    }
    const int32_t to_shown = rules.jumps - phase + 1;
    const int steps = to_shown < MAX_BLOCK ? int(to_shown) : MAX_BLOCK;
    const ProgressPacer bar_before = bar;
    const int queued_before = bar_queued;
    double tt = t, since = bar.since_paint, waiting_t = 0;
    bool waiting = false;
    for (int j = 1; j < steps; j++) {
        const double t_next = tt + rules.increment;
        if (pacing)
            pace_inner_step(bar, since, waiting_t, waiting, j - 1, t_next, 3);
        tt = t_next;
    }
    // |t| only grows, so the last step decides whether all are in the run.
    if (!within_end_time(tt, rules.slack)) {
        bar = bar_before;
        bar_queued = queued_before;
        return 0;
    }
    if (pacing)
        end_inner_steps(bar, since, waiting_t, waiting);
    t = tt;
    for (int j = 1; j < steps; j++)
        orbit_run.step_count = next_step_count(orbit_run.step_count);
    phase = int32_t((int64_t(phase) + steps - 1) % rules.jumps);
    if (steps > 1)
        orbit_run.progress_colour = 3;
    shown = steps == to_shown;
    return steps;
}

// The steps of the block that starts at time t: up to and including the
// next shown one (at most MAX_BLOCK), or up to the last step of the run.
// Over all but the block's last step it advances t, the step count, the
// phase and (when pacing) the progress bar, as stepping one step at a time
// does; shown and colour tell the last step's.
static int walk_block(double &t, int32_t &phase, bool &shown, int &colour, ProgressPacer &bar, bool pacing,
                      const WalkRules &rules)
{
    if (t * rules.increment >= 0 && std::fabs(t) >= rules.t_start)
        if (const int steps = walk_past_start(t, phase, shown, colour, bar, pacing, rules))
            return steps;
    int steps = 0;
    double since = bar.since_paint, waiting_t = 0;
    bool waiting = false;
    for (;;) {
        const bool past_start = std::fabs(t) >= rules.t_start;
        shown = past_start && phase == 0;
        colour = past_start ? 3 : 1;
        steps++;
        if (shown || steps == MAX_BLOCK)
            break;
        const double t_next = t + rules.increment;
        if (!within_end_time(t_next, rules.slack))
            break;
        orbit_run.progress_colour = colour;
        orbit_run.step_count = next_step_count(orbit_run.step_count);
        phase = (phase + 1 == rules.jumps) ? 0 : phase + 1;
        if (pacing)
            pace_inner_step(bar, since, waiting_t, waiting, steps - 1, t_next, colour);
        t = t_next;
    }
    if (pacing)
        end_inner_steps(bar, since, waiting_t, waiting);
    return steps;
}

int continue_orbits(double t_first, int mode)
{
    keep_point_selection(true);
    const int r = run_time_loop(t_first, mode);
    keep_point_selection(false);
    return r;
}

// The end of a run: 1 when it reached t_end, 0 when the user aborted it.
static int end_run(int completed, int mode)
{
    watch_run_messages(-1);
    if (!completed) {
        show_poincare_values();
        return 0;
    }
    if (mode != RUN_LIST_XI && mode != RUN_LIST_POINCARE)
        show_poincare_values();
    show_computing(0);
    return 1;
}

// The lockstep loop advances all sets by a block of steps at a time: the
// steps up to and including the next shown one (at most MAX_BLOCK), each
// set with the compiled block of its equation and method, then the shown
// points, the bounds messages, the progress bar and one key poll. What is
// drawn, listed and reported is what stepping all sets one step at a time
// gives: nothing is shown between two shown steps.
static int run_time_loop(double t, int mode)
{
    int stopped = 0;
    orbit_run.progress_unit = progress_unit_for_run();
    const int32_t jumps = setup.jumps_per_plot > 0 ? setup.jumps_per_plot : 1;
    // Only a damaged saved screen can hold an algorithm outside 0..3.
    StepBlock block = step_block_method(setup.algorithm);
    if (!block)
        block = step_block_method(3);
    // With several sets a built-in steps them all in one lockstep block.
    const StepSetsBlock sets_block = setup.ic_count > 1 ? step_sets_block_method(setup.algorithm) : nullptr;
    // The new state of each set. Entries beyond dimension stay 0, so axis 3
    // of a planar system reads 0.
    static double next[MAX_IC_SETS][MAX_DIMENSION];
    for (auto &set : next)
        for (double &v : set)
            v = 0;
    ProgressPacer bar{orbit_run.progress_colour};
    bar.unit_below_one = orbit_run.progress_unit < 1.0;
    bar_queued = 0;
    // step_count mod jumps, kept without a division per step.
    int32_t phase = orbit_run.step_count % jumps;
    // Only the Last Xi rows need the remaining count; the view cannot open
    // or close during a run.
    const bool last_xi_open = view_is_open(VIEW_LAST_XI);
    const bool cut = (mode == RUN_POINCARE || mode == RUN_LIST_POINCARE);
    orbit_run.xi_view_open = view_is_open(VIEW_XI_VS_T);
    const double slack = end_time_slack();
    watch_run_messages(1);

    const WalkRules rules{time_increment(t), std::fabs(setup.t_start), slack, jumps};
    while (within_end_time(t, slack)) {
        // The block's steps: counters of all but its last step advance here.
        const double t_first = t;
        bool shown = false;
        int colour = 1;
        const int steps = walk_block(t, phase, shown, colour, bar, !stopped, rules);

        bool time_listed = false;
        const int32_t remaining = (shown && last_xi_open) ? remaining_points(t) : INT32_MAX;
        BlowupList blowups;
        // What became of set k after its block of steps. The perspective
        // drops the set current_ic when its image blows up.
        auto after_block = [&](int k, int done) {
            orbit_run.current_ic = k;
            if (done < steps)
                blowups.add(done, k);
            else if (shown)
                show_step(next[k], k, t, remaining, mode, time_listed);
        };
        if (sets_block) {
            bool running[MAX_IC_SETS];
            int done[MAX_IC_SETS];
            for (int k = 0; k < setup.ic_count; k++)
                running[k] = !orbit_run.ic_out_of_bounds[k];
            sets_block(setup.ic_count, next, steps, done);
            for (int k = 0; k < setup.ic_count; k++)
                if (running[k])
                    after_block(k, done[k]);
        } else {
            for (int k = 0; k < setup.ic_count; k++) {
                orbit_run.current_ic = k;
                if (!orbit_run.ic_out_of_bounds[k])
                    after_block(k, block(orbit_run.orbit_state[k], next[k], steps));
            }
        }
        paint_bar(blowups.count ? blowups.entry[0].step : steps);
        for (int i = 0; i < blowups.count; i++) {
            // The set keeps its last good state and is skipped from now on.
            show_computing(0);
            stopped = 1;
            show_message_f("IC %d out of bounds at time %f!", blowups.entry[i].set + 1,
                           time_of_step(t_first, blowups.entry[i].step));
        }
        if (shown && cut)
            poincare_end_shown_step();
        orbit_run.last_step_time = t;
        if (aborted_at_message() || (kb_key_waiting() && ask_abort(1)))
            return end_run(0, mode);
        orbit_run.progress_colour = colour;
        t = next_time(t);
        orbit_run.step_count = next_step_count(orbit_run.step_count);
        phase = (phase + 1 == jumps) ? 0 : phase + 1;
        if (!stopped) {
            pace_progress(bar, 0, t, colour);
            paint_bar(1);
        }
    }
    // An abort answered at a message of the last step still counts.
    return end_run(aborted_at_message() ? 0 : 1, mode);
}
