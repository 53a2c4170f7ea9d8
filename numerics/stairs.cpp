// The 1d Stairs: the graph of f^n in red, the hidden transient and the
// cobweb in cyan, with their own bounds test (the evaluations belong to no
// initial-condition set) and the abort check between evaluations (in the
// transient between blocks of them) and after each message of a polled
// evaluation. The cobweb of a one-dimensional built-in runs in a loop of its
// own with the formula inline.
#include "numerics/stairs.h"

#include <cmath>

#include "dialogue/console/prompt_line.h"
#include "equations/builtins.h"
#include "equations/rhs.h"
#include "graphics/cobweb_step.h"
#include "graphics/kernel/keyboard.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "numerics/orbit_driver.h"
#include "shell/records/setup_state.h"

// Graph points across the window.
static const int GRAPH_POINTS = 320;

double stairs_x = 0.0;
bool cobweb_road_off = false;
int64_t cobweb_road_steps = 0;

void reset_stairs()
{
    stairs_x = 0.0;
}

// The map at x: the current equation's formula, looked up once per run (as
// evaluate_rhs unchecked would call it).
static double f(RhsFunction formula, double x)
{
    double in[MAX_DIMENSION] = {x}, out[MAX_DIMENSION] = {};
    formula(in, out);
    return out[0];
}

namespace {

// f through the formula's address: any equation.
struct FormulaMap {
    RhsFunction formula;
    double operator()(double x) const { return f(formula, x); }
};

// f of a one-dimensional built-in, its formula inline: it reads and writes
// the one component only, and reads it before writing.
template <RhsFunction F>
struct BuiltinMap {
    double operator()(double x) const
    {
        F(&x, &x);
        return x;
    }
};

// use(map) with the map of `formula`: a one-dimensional built-in's inline
// (searched from K on), any other through its address; its answer. The
// whole road (cobweb_road_off) calls every formula through its address.
template <int K = 0, class Use>
auto with_map(RhsFunction formula, const Use &use)
{
    if constexpr (K == FIXED_EQUATIONS) {
        return use(FormulaMap{formula});
    } else {
        if constexpr (BUILTINS[K].dimension == 1) {
            if (formula == BUILTINS[K].rhs && !cobweb_road_off)
                return use(BuiltinMap<BUILTINS[K].rhs>{});
        }
        return with_map<K + 1>(formula, use);
    }
}

}  // namespace

// What an iteration of f^n ended with.
enum Iterated { ITERATED, ABORTED, OUT_OF_BOUNDS };

// y = f^n(y). polled: the keyboard is checked before each evaluation;
// bounded: each value is tested against the bounds.
template <class Map>
static Iterated iterate(const Map &map, double &y, bool polled, bool bounded)
{
    for (int i = 0; i < setup.stairs_power; i++) {
        if (polled && (aborted_at_message() || (kb_key_waiting() && ask_abort(ABORT_STAIRS))))
            return ABORTED;
        y = map(y);
        // Beyond -1e7..1e7, infinities and NaN included: the cobweb stops.
        if (bounded && beyond_blowup_limit(y)) {
            show_message("Gone out of bounds.");
            return OUT_OF_BOUNDS;
        }
    }
    return ITERATED;
}

// The graph of f^n, 321 points or so from x_min to x_max; 0 on an abort.
static int draw_graph()
{
    const double dx = (setup.x_max - setup.x_min) / GRAPH_POINTS;
    const FormulaMap formula{rhs_function(setup.current_equation)};
    restart_stairs_line();
    // A window of no width (only a damaged saved screen has one) would
    // never let x pass x_max.
    if (dx > 0) {
        watch_run_messages(ABORT_STAIRS);
        for (double x = setup.x_min; x <= setup.x_max; x += dx) {
            double y = x;
            if (iterate(formula, y, true, false) != ITERATED) {
                watch_run_messages(ABORT_NONE);
                return 0;
            }
            plot_stairs_point(x, y, 2);
        }
        watch_run_messages(ABORT_NONE);
    }
    restart_stairs_line();
    return 1;
}

// Evaluations of the transient between two key polls: far below a
// millisecond, as between the polls of an orbit run.
static const int TRANSIENT_POLL = 1024;

// The iterations before t_start, not drawn; 0 when the values left the
// bounds or the user aborted. The keyboard is polled after every
// TRANSIENT_POLL evaluations or so (after each iteration of a large power).
// A time as a whole iteration number, bounded so that no time (1e300 from
// anywhere) converts beyond what a long holds.
static long whole_iterations(double t)
{
    const double bound = 1e15;
    return t > bound ? (long)bound : t < -bound ? -(long)bound : (long)t;
}

// The iteration count of a time: its magnitude.
static long iterations_to(double t)
{
    return whole_iterations(std::fabs(t));
}

// 1 when the user aborts (or the program is to end) at this poll.
static int stopped_here()
{
    return aborted_at_message() || (kb_key_waiting() && ask_abort(ABORT_STAIRS));
}

// The transient's iterations k .. last-1 from stairs_x.
template <class Map>
static int transient_iterations(const Map &map, long k, long last)
{
    long since_poll = 0;
    for (; k < last; k++) {
        double y = stairs_x;
        if (iterate(map, y, false, true) != ITERATED)
            return 0;
        stairs_x = y;
        since_poll += setup.stairs_power > 0 ? setup.stairs_power : 1;
        if (since_poll < TRANSIENT_POLL)
            continue;
        since_poll = 0;
        if (stopped_here())
            return 0;
    }
    return 1;
}

static int run_transient()
{
    stairs_x = setup.ic_table[0][0];
    const long first = whole_iterations(setup.ic_time), last = iterations_to(setup.t_start);
    watch_run_messages(ABORT_STAIRS);
    const int result = with_map(rhs_function(setup.current_equation), [&](const auto &map) {
        return transient_iterations(map, first, last);
    });
    watch_run_messages(ABORT_NONE);
    return result;
}

void draw_stairs()
{
    if (!view_is_open(VIEW_STAIRS))
        return;
    if (setup.dimension != 1 || !is_map()) {
        show_message("1d Stairs for 1d difference eqns only!");
        return;
    }
    show_notice(setup.ic_count == 1 ? "Computing 1d Stairs ..."
                                    : "Computing 1d Stairs for the 1st Initial Condition only ...");
    // The Stairs view stays selected between its points, as during a run.
    keep_point_selection(true);
    if (draw_graph() && run_transient()) {
        // The cobweb starts on the x axis.
        plot_stairs_point(stairs_x, 0, 1);
        extend_stairs(setup.t_start);
    }
    keep_point_selection(false);
    show_notice(" ");
    setup.extend_allowed = 1;
}

// The cobweb's steps k .. last-1 from stairs_x. Each step goes the direct
// road while the Stairs keeps its selection, else the whole one (which may
// select anew: then the road is looked at again).
template <class Map>
static void cobweb_steps(const Map &map, long k, long last)
{
    CobwebRoad road = cobweb_road_off ? CobwebRoad{} : cobweb_road();
    long since_poll = 0, direct = 0;
    for (; k < last; k++) {
        double y = stairs_x;
        if (iterate(map, y, true, true) != ITERATED)
            break;
        // Up (or down) to the graph, then across to the diagonal.
        if (cobweb_road_holds(road)) {
            cobweb_step_direct(stairs_x, y);
            direct++;
        } else {
            plot_cobweb_step(stairs_x, y);
            if (!cobweb_road_off)
                road = cobweb_road();
        }
        stairs_x = y;
        // Each step draws two lines: a poll every few hundred keeps a long
        // run answering Escape, a window close and a stop.
        since_poll += 8 * (setup.stairs_power > 0 ? setup.stairs_power : 1);
        if (since_poll < TRANSIENT_POLL)
            continue;
        since_poll = 0;
        if (stopped_here())
            break;
    }
    cobweb_road_steps += direct;
}

void extend_stairs(double from_time)
{
    const long first = iterations_to(from_time), last = iterations_to(setup.t_end);
    watch_run_messages(ABORT_STAIRS);
    keep_point_selection(true);
    with_map(rhs_function(setup.current_equation),
             [&](const auto &map) { cobweb_steps(map, first, last); });
    keep_point_selection(false);
    watch_run_messages(ABORT_NONE);
}
