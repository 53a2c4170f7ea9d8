// The orbit driver: the lockstep time loop over the initial-condition sets,
// composed of the time rule, the block walker and the progress pacer, with
// the bounds rule, the abort check and the hand-over of shown points.
// Allocates nothing; reads keys only through the prompt line's abort check.
#include "numerics/orbit_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dialogue/console/prompt_line.h"
#include "equations/builtins.h"
#include "graphics/kernel/gk.h"
#include "graphics/kernel/key_codes.h"
#include "graphics/kernel/keyboard.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/text_panels.h"
#include "numerics/block_clock.h"
#include "numerics/block_walker.h"
#include "numerics/every_step_road.h"
#include "numerics/listing.h"
#include "numerics/poincare.h"
#include "numerics/progress_pacer.h"
#include "numerics/run_data.h"
#include "numerics/steppers.h"
#include "numerics/time_rule.h"
#include "shell/records/setup_state.h"

void plot_perspective_point(const ViewPoint &point, int k, PlotTarget target)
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
static void show_initial_point(int k, RunMode mode)
{
    const double *x = orbit_run.orbit_state[k];
    if (mode == RUN_ROTATED || mode == RUN_ORBIT || mode == RUN_FLOW)
        plot_orbit_point(mode == RUN_ROTATED ? project_state(x) : axes_point(x), k, PLOT_PHASE);
    if (mode != RUN_FLOW)
        plot_xi_point(k, axis_coordinate(x, setup.xi_index), setup.t_start);
}

int start_orbits(RunMode mode)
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
    show_computing(COMPUTING_ON);
    orbit_run.progress_colour = (setup.t_start == 0.0) ? BAR_FROM_START : BAR_BEFORE_START;
    if (orbit_run.progress_unit > 0.0)
        advance_progress(setup.step_size, orbit_run.progress_unit, orbit_run.progress_colour);

    const int r = continue_orbits(next_time(setup.ic_time), mode);
    if (setup.flash_on)
        gk_crosshair_off();
    return r;
}

// Hands the new state x of set k at time t to what the RunMode feeds;
// remaining is remaining_points(t). time_listed tells the Write Xi listing
// whether this time's line is out. Inlined into both roads of the time
// loop: a run that shows every step spends a fair share of it here.
[[gnu::always_inline]] static inline void
show_step(const double *x, int k, double t, int32_t remaining, RunMode mode, bool &time_listed)
{
    // The most common run first, without the switch.
    if (mode == RUN_ORBIT) {
        plot_orbit_point(axes_point(x), k, PLOT_PHASE);
        if (remaining < LAST_XI_ROWS)
            add_last_xi_row(k, t, x, remaining);
        if (orbit_run.xi_view_open)
            plot_xi_point(k, axis_coordinate(x, setup.xi_index), t);
        record_run_step(k, t, x);
        return;
    }
    switch (mode) {
    case RUN_FLOW:
        plot_orbit_point(axes_point(x), k, PLOT_PHASE);
        if (remaining < LAST_XI_ROWS)
            add_last_xi_row(k, t, x, remaining);
        break;
    case RUN_ROTATED: {
        const ViewPoint p = project_state(x);
        plot_orbit_point(p, k, PLOT_PHASE);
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
    case RUN_LIST_POINCARE: poincare_step(x, t); break;
    case RUN_ORBIT:  // shown above
        break;
    }
    if (mode != RUN_LIST_XI && mode != RUN_LIST_POINCARE && orbit_run.xi_view_open)
        plot_xi_point(k, axis_coordinate(x, setup.xi_index), t);
    record_run_step(k, t, x);
}

static int run_time_loop(double t, RunMode mode);

int continue_orbits(double t_first, RunMode mode)
{
    keep_point_selection(true);
    const int r = run_time_loop(t_first, mode);
    keep_point_selection(false);
    return r;
}

// The end of a run: 1 when it reached t_end, 0 when the user aborted it.
static int end_run(int completed, RunMode mode)
{
    watch_run_messages(ABORT_NONE);
    if (!completed) {
        show_poincare_values();
        return 0;
    }
    if (mode != RUN_LIST_XI && mode != RUN_LIST_POINCARE)
        show_poincare_values();
    show_computing(COMPUTING_OFF);
    return 1;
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

// What the time loop of one run keeps from its start to its end.
struct RunLoop {
    RunMode mode;
    StepBlock block;
    StepSetsBlock sets_block;  // all sets at once, for a built-in with several
    TimedBlock timed;          // the block of a single set with its time walk
    double h;
    TimeRule rule;
    bool last_xi_open;  // only the Last Xi rows need the remaining count
    bool cut;           // the run feeds the Poincare cut
    bool stopped;       // a set left the bounds: the bar is left as it stands
    bool every_step;    // the run may take the every-step road (run_every_step)
};

// The new state of each set. Entries beyond dimension stay 0, so axis 3 of
// a planar system reads 0.
static double next_states[MAX_IC_SETS][MAX_DIMENSION];

static RunLoop start_time_loop(double t, RunMode mode)
{
    orbit_run.progress_unit = progress_unit_for_run();
    // Only a damaged saved screen can hold another algorithm.
    StepBlock block = step_block_method(setup.algorithm);
    if (!block)
        block = step_block_method(ALGORITHM_RUNGE_KUTTA);
    // With several sets a built-in steps them all in one lockstep block.
    const StepSetsBlock sets_block =
        setup.ic_count > 1 ? step_sets_block_method(setup.algorithm) : nullptr;
    for (auto &set : next_states)
        for (double &v : set)
            v = 0;
    // The views cannot open or close during a run.
    const bool last_xi_open = view_is_open(VIEW_LAST_XI);
    const bool cut = (mode == RUN_POINCARE || mode == RUN_LIST_POINCARE);
    orbit_run.xi_view_open = view_is_open(VIEW_XI_VS_T);
    const TimedBlock timed =
        setup.ic_count == 1 && !timed_blocks_off ? timed_block_method(setup.algorithm) : nullptr;
    RunLoop run{mode, block, sets_block, timed, setup.step_size, time_rule_for_run(t),
                last_xi_open, cut, false, false};
    run.every_step = !every_step_road_off && (mode == RUN_ORBIT || mode == RUN_FLOW) &&
                     run.rule.jumps == 1 && setup.ic_count == 1 && !orbit_run.xi_view_open &&
                     !setup.flash_on && !setup.perspective_on && setup.dimension >= 2 && !is_map();
    return run;
}

// One block of all the sets: what the sets are handed and what they leave.
struct SetsOfBlock {
    int steps;
    double t;            // of the block's last step
    bool shown;          // the last step is shown
    int32_t remaining;   // remaining_points at a shown step the Last Xi rows need
    bool time_listed;    // the Write Xi listing has the line of this time
    BlowupList blowups;  // default-initialised: only its count is set

    SetsOfBlock(int n, const BlockWalk &walk, int32_t r)
        : steps(n), t(walk.t), shown(walk.shown), remaining(r), time_listed(false)
    {
    }
};

// Set k, current_ic, after the block, `done` of whose steps it took:
// shown, or marked out of bounds and listed among those that left them.
[[gnu::always_inline]] static inline void after_block(const RunLoop &run, SetsOfBlock &block, int k,
                                                      int done)
{
    if (done < block.steps) {
        orbit_run.ic_out_of_bounds[k] = 1;
        block.blowups.add(done, k);
    } else if (block.shown) {
        show_step(next_states[k], k, block.t, block.remaining, run.mode, block.time_listed);
    }
}

// Every set still within the bounds takes the block's steps; the shown
// step is handed on, and the sets that left the bounds are marked.
static void step_sets(const RunLoop &run, SetsOfBlock &block)
{
    const int steps = block.steps;
    uint8_t *const out_of_bounds = orbit_run.ic_out_of_bounds;
    if (run.sets_block) {
        bool running[MAX_IC_SETS];
        int done[MAX_IC_SETS];
        for (int k = 0; k < setup.ic_count; k++)
            running[k] = !out_of_bounds[k];
        run.sets_block(
            SetsBlockArgs{setup.ic_count, out_of_bounds, orbit_run.orbit_state, next_states, done},
            steps, run.h);
        for (int k = 0; k < setup.ic_count; k++)
            if (running[k]) {
                orbit_run.current_ic = k;
                after_block(run, block, k, done[k]);
            }
        return;
    }
    // The perspective drops the set current_ic when its image blows up.
    for (int k = 0; k < setup.ic_count; k++) {
        orbit_run.current_ic = k;
        if (out_of_bounds[k])
            continue;
        after_block(run, block, k,
                    run.block(orbit_run.orbit_state[k], next_states[k], steps, run.h));
    }
}

bool timed_blocks_off = false;
int64_t timed_block_steps = 0;

// The block of the one set of a run to its next shown step, with the time
// walk made by the stepper (see BlockClock): what walk_block and step_sets
// give for it. Taken for a block of two or more steps past t_start, paced
// in one colour; 0, with nothing changed, for any other block and for one
// that would pass the end of the run. done: the steps the set took.
static int timed_block_step(const RunLoop &run, BlockWalk &walk, ProgressPacer &bar, int &done)
{
    const TimeRule &rule = run.rule;
    const double unit = orbit_run.progress_unit;
    if (run.stopped || orbit_run.ic_out_of_bounds[0] || walk.phase == 0 ||
        bar.colour != BAR_FROM_START || !bar.unit_below_one || !(unit > 0) ||
        !rule.onward_past_start(walk.t))
        return 0;
    const PastStartBlock block = past_start_block(walk, rule);
    BlockClock clock{walk.t, bar.since_paint, unit, rule};
    const int queued_before = bar_queue.count;
    orbit_run.current_ic = 0;
    done = run.timed(orbit_run.orbit_state[0], next_states[0], block.steps, run.h, clock);
    if (done < 0) {
        bar_queue.count = queued_before;
        return 0;
    }
    clock.hand_back(bar);
    walk.colour = BAR_FROM_START;
    end_past_start_block(walk, block, clock.t, rule);
    timed_block_steps += block.steps;
    return block.steps;
}

// The end of a block: its bar, its bounds messages, the cut's shown step
// and the key poll. false when the user aborted the run.
static bool end_block(RunLoop &run, const SetsOfBlock &block, double t_first)
{
    const BlowupList &blowups = block.blowups;
    const int steps = block.steps;
    paint_bar(blowups.count ? blowups.entry[0].step : steps);
    for (int i = 0; i < blowups.count; i++) {
        // The set keeps its last good state and is skipped from now on.
        show_computing(COMPUTING_OFF);
        run.stopped = true;
        show_message_f("IC %d out of bounds at time %f!", blowups.entry[i].set + 1,
                       time_of_step(t_first, blowups.entry[i].step));
    }
    if (block.shown && run.cut)
        poincare_end_shown_step();
    orbit_run.last_step_time = block.t;
    return !(aborted_at_message() || (kb_key_waiting() && ask_abort(ABORT_COMPUTING)));
}

// On from the block's last step to the next block's first, the bar
// included.
static void to_next_block(const RunLoop &run, BlockWalk &walk, ProgressPacer &bar)
{
    orbit_run.progress_colour = walk.colour;
    walk.t = next_time(walk.t);
    orbit_run.step_count = next_step_count(orbit_run.step_count);
    walk.phase = run.rule.next_phase(walk.phase);
    if (!run.stopped) {
        pace_progress(bar, 0, walk.t, walk.colour);
        paint_bar(1);
    }
}

bool every_step_road_off = false;
int64_t every_step_road_steps = 0;

// run_every_step takes over from walk: one live set, each step shown.
static bool every_step_from(const RunLoop &run, const BlockWalk &walk)
{
    return run.every_step && !run.stopped && !orbit_run.ic_out_of_bounds[0] && walk.phase == 0 &&
           run.rule.onward_past_start(walk.t);
}

// The blocks of one step each of a stretch on the every-step road, where no
// compiled loop of every_step_loops.cpp applies: what the general blocks do
// for them, drawn through the PhasePort line and without their walk,
// lockstep and bounds bookkeeping. See EveryStepLoop.
static bool every_step_blocks(StepBlock block, EveryStepRun &road)
{
    double *const x = orbit_run.orbit_state[0];
    double *const next = next_states[0];
    const TimeRule rule = road.rule;
    const double h = road.h;
    orbit_run.current_ic = 0;
    while (rule.within_end(road.t) && block(x, next, 1, h) == 1) {
        road.steps++;
        show_every_step(road, next);
        if (!every_step_on(road, next_time(road.t)))
            return false;
    }
    return true;
}

// The steps of a run on the every-step road from walk.t on, by the
// compiled loop of a built-in or by blocks of one step. Stops at the end
// of the run, at a step that leaves the bounds (the general blocks take it
// again from the same state) or at an abort: false then.
static bool run_every_step(const RunLoop &run, BlockWalk &walk, ProgressPacer &bar)
{
    EveryStepRun road{run.rule, run.h, run.last_xi_open, bar, walk.t, 0};
    const EveryStepLoop loop = every_step_loop(setup.algorithm);
    const bool completed = loop ? loop(road) : every_step_blocks(run.block, road);
    bar = road.pacer;
    walk.t = road.t;
    every_step_road_steps += road.steps;
    return completed;
}

// The lockstep loop advances all sets by a block of steps at a time: the
// steps up to and including the next shown one (at most MAX_BLOCK), each
// set with the compiled block of its equation and method, then the shown
// points, the bounds messages, the progress bar and one key poll. What is
// drawn, listed and reported is what stepping all sets one step at a time
// gives: nothing is shown between two shown steps.
static int run_time_loop(double t, RunMode mode)
{
    RunLoop run = start_time_loop(t, mode);
    ProgressPacer bar = start_pacer(orbit_run.progress_colour);
    // The phase is step_count mod jumps, kept without a division per step.
    BlockWalk walk{t, orbit_run.step_count % run.rule.jumps};
    watch_run_messages(ABORT_COMPUTING);
    while (run.rule.within_end(walk.t)) {
        if (every_step_from(run, walk)) {
            if (!run_every_step(run, walk, bar))
                return end_run(0, mode);
            if (!run.rule.within_end(walk.t))
                break;
        }
        const double t_first = walk.t;
        int done = -1;
        int steps = run.timed ? timed_block_step(run, walk, bar, done) : 0;
        if (steps == 0)
            steps = walk_block(walk, bar, !run.stopped, run.rule);
        // The counters of all but the block's last step advance here.
        if (steps > 1) {
            orbit_run.progress_colour = walk.inner_colour;
            orbit_run.step_count = step_count_after(orbit_run.step_count, steps - 1);
        }
        const int32_t remaining =
            (walk.shown && run.last_xi_open) ? remaining_points(walk.t) : INT32_MAX;
        SetsOfBlock block(steps, walk, remaining);
        if (done >= 0)
            after_block(run, block, 0, done);
        else
            step_sets(run, block);
        if (!end_block(run, block, t_first))
            return end_run(0, mode);
        to_next_block(run, walk, bar);
    }
    // An abort answered at a message of the last step still counts.
    return end_run(aborted_at_message() ? 0 : 1, mode);
}
