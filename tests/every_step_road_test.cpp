// The roads of a Go against the general blocks: the every-step road (one
// set, every step shown in the PhasePort) and the blocks that make their
// own time walk (one set, jumps per plot above 1). For a table of views,
// jumps, Flash, sets, directions of time, a set leaving the bounds, an
// abort and an extension, both give the same screen, figure record, run
// data, messages and state, and each road is taken exactly where it applies.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogue/console/prompt_line.h"
#include "equations/records/equation_table.h"
#include "graphics/kernel/backend.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "numerics/every_step_road.h"
#include "numerics/flow.h"
#include "numerics/orbit_driver.h"
#include "numerics/run_data.h"
#include "numerics/steppers.h"
#include "shell/records/setup_state.h"
#include "shell/run_control.h"
#include "tests/support/builtin_records.h"
#include "tests/support/figure_values.h"
#include "tests/support/framebuffer_checks.h"
#include "tests/support/key_feed.h"

namespace {

// What a run leaves behind.
struct RunTrace {
    int result = -1;  // of the extension
    std::vector<std::string> messages;
    std::vector<std::string> exchanges;  // messages, questions and answers in order
    std::vector<uint8_t> screen;
    std::vector<float> figure;  // per kind and strand: role, set, dots, then its points
    std::vector<double> rows;   // the run data's shown steps, then its crossings
    std::vector<double> state;  // step count, last step time, the sets' states
};

struct RoadCase {
    const char *name;
    const char *equation;
    int jumps = 1;
    int top = VIEW_PHASE_PORT, bottom = VIEW_SETUP, big = VIEW_NONE;
    int sets = 1;
    bool flash = false;
    double scale = 1;    // of the initial conditions: 10 takes umbilic out of the bounds
    double step = 0.01;  // negative: backward in time
    double t_start = 0;
    double extend_to = 0;   // then an extension to this end
    const char *keys = "";  // for the run's polls
    bool road = true;       // the every-step road takes part of the run
    bool generic = false;   // single steps through the run-time right-hand side
    bool typed = false;     // a typed x' = x / (y - y), y' = x: a message per evaluation
    int algorithm = ALGORITHM_RUNGE_KUTTA;
    int dimension = 0;  // other than the equation's
    double t_end = 4;
    bool timed = false;  // blocks with their own time walk take part of the run
};

void set_up(const RoadCase &c)
{
    if (c.typed) {
        make_user_rows_current(0, "divzero", {"x1x2x2-/", "x1"});
    } else {
        const int e = equation_named(c.equation);
        ASSERT_GE(e, 0) << c.equation;
        setup.current_equation = e;
        setup.dimension = c.dimension ? c.dimension : equation_table[e].dimension;
    }
    setup.algorithm = c.algorithm;
    setup.step_size = c.step;
    setup.t_start = c.step < 0 ? -c.t_start : c.t_start;
    setup.t_end = c.step < 0 ? -c.t_end : c.t_end;
    setup.jumps_per_plot = c.jumps;
    setup.ic_count = c.sets;
    setup.flash_on = c.flash;
    for (int k = 0; k < c.sets; k++)
        for (int i = 0; i < MAX_DIMENSION; i++)
            setup.ic_table[k][i] = c.scale * (0.3 + 0.2 * i + 0.1 * k);
    init_screen();
    setup.top_view = c.big ? VIEW_NONE : c.top;
    setup.bottom_view = c.big ? VIEW_NONE : c.bottom;
    setup.big_view = c.big;
    for (int kind : {setup.top_view, setup.bottom_view, setup.big_view})
        draw_view(kind);
}

// The steps a run took on each road.
struct RoadSteps {
    int64_t every_step = 0;
    int64_t timed = 0;
};

// Case c by its roads, or by the general blocks alone.
RunTrace run(const RoadCase &c, bool general, RoadSteps *road_steps)
{
    RunTrace trace;
    if (!start_with_library(c.keys))
        return trace;
    every_step_road_off = general;
    timed_blocks_off = general;
    step_blocks_generic_only = c.generic;
    set_up(c);
    const int64_t steps_before = every_step_road_steps;
    const int64_t timed_before = timed_block_steps;
    run_go();
    if (c.extend_to != 0) {
        setup.t_end = c.step < 0 ? -c.extend_to : c.extend_to;
        trace.result = continue_orbits(extension_first_time(), RUN_ORBIT);
    }
    road_steps->every_step = every_step_road_steps - steps_before;
    road_steps->timed = timed_block_steps - timed_before;
    every_step_road_off = false;
    timed_blocks_off = false;
    step_blocks_generic_only = false;
    trace.messages = messages();
    trace.exchanges = exchanges();
    trace.screen = screen_pixels();
    trace.figure = figure_of_views();
    trace.rows.assign(run_data.orbit.data(), run_data.orbit.data() + run_data.orbit.size());
    trace.rows.insert(trace.rows.end(), run_data.crossings.data(),
                      run_data.crossings.data() + run_data.crossings.size());
    trace.state = {double(orbit_run.step_count), orbit_run.last_step_time};
    for (int k = 0; k < c.sets; k++)
        trace.state.insert(trace.state.end(), orbit_run.orbit_state[k],
                           orbit_run.orbit_state[k] + setup.dimension);
    return trace;
}

class EveryStepRoad : public ::testing::Test {
protected:
    void TearDown() override
    {
        every_step_road_off = false;
        timed_blocks_off = false;
        step_blocks_generic_only = false;
    }
};

// Views, jumps, Flash, sets, times and keys, with where the road is taken.
const RoadCase ROAD_CASES[] = {
    {"phase port", "lorenz"},
    {"planar", "pendulum"},
    {"big phase port", "lorenz", 1, VIEW_NONE, VIEW_NONE, VIEW_PHASE_PORT},
    {"last xi rows", "lorenz", 1, VIEW_PHASE_PORT, VIEW_LAST_XI},
    {"last xi alone", "lorenz", 1, VIEW_LAST_XI, VIEW_SETUP},
    {"xi vs t", "lorenz", 1, VIEW_PHASE_PORT, VIEW_XI_VS_T, VIEW_NONE, 1, false, 1, 0.01, 0, 0, "",
     false},
    {"cut plane", "lorenz", 1, VIEW_CUT_PLANE, VIEW_PHASE_PORT, VIEW_NONE, 1, false, 1, 0.01, 0, 0,
     "", false},
    {"jumps 3", "lorenz", 3, VIEW_PHASE_PORT, VIEW_SETUP, VIEW_NONE, 1, false, 1, 0.01, 0, 0, "",
     false},
    {"flash", "lorenz", 1, VIEW_PHASE_PORT, VIEW_SETUP, VIEW_NONE, 1, true, 1, 0.01, 0, 0, "",
     false},
    {"six sets", "lorenz", 1, VIEW_PHASE_PORT, VIEW_SETUP, VIEW_NONE, 6, false, 1, 0.01, 0, 0, "",
     false},
    {"leaves the bounds", "umbilic", 1, VIEW_PHASE_PORT, VIEW_LAST_XI, VIEW_NONE, 1, false, 10},
    {"bar unit below one", "lorenz", 1, VIEW_PHASE_PORT, VIEW_SETUP, VIEW_NONE, 1, false, 1, 0.001,
     0.5},
    {"after t_start", "lorenz", 1, VIEW_PHASE_PORT, VIEW_SETUP, VIEW_NONE, 1, false, 1, 0.01, 1.5},
    {"backward", "pendulum", 1, VIEW_PHASE_PORT, VIEW_LAST_XI, VIEW_NONE, 1, false, 1, -0.01, 0.5},
    {"extension", "lorenz", 1, VIEW_PHASE_PORT, VIEW_LAST_XI, VIEW_NONE, 1, false, 1, 0.01, 0, 7},
    {"escape then enter", "lorenz", 1, VIEW_PHASE_PORT, VIEW_SETUP, VIEW_NONE, 1, false, 1, 0.01, 0,
     0, "<Busy 50><Esc>\n"},
    {"aborted", "lorenz", 1, VIEW_PHASE_PORT, VIEW_SETUP, VIEW_NONE, 1, false, 1, 0.01, 0, 0,
     "<Busy 120><Esc><Esc>"},
    {"single steps", "lorenz", 1, VIEW_PHASE_PORT, VIEW_LAST_XI, VIEW_NONE, 1, false, 1, 0.01, 0, 0,
     "<Busy 50><Esc>\n", true, true},
    {"messages", "", 1, VIEW_PHASE_PORT, VIEW_LAST_XI, VIEW_NONE, 1, false, 1, 0.01, 0, 0,
     "<Busy 7><Esc>\n", true, false, true},
    {"escape at a message", "", 1, VIEW_PHASE_PORT, VIEW_SETUP, VIEW_NONE, 1, false, 1, 0.01, 0, 0,
     "<Busy 30><Esc><Esc>", true, false, true},
};

// The road against the general blocks for case c.
void expect_same_as_general_blocks(const RoadCase &c)
{
    SCOPED_TRACE(c.name);
    RoadSteps road_steps, general_steps;
    const RunTrace road = run(c, false, &road_steps);
    const RunTrace general = run(c, true, &general_steps);
    ASSERT_FALSE(road.screen.empty());
    EXPECT_EQ(general_steps.every_step, 0);
    EXPECT_EQ(general_steps.timed, 0);
    EXPECT_EQ(road_steps.every_step > 0, c.road);
    EXPECT_EQ(road_steps.timed > 0, c.timed);
    EXPECT_EQ(road.result, general.result);
    EXPECT_EQ(road.messages, general.messages);
    EXPECT_EQ(road.exchanges, general.exchanges);
    EXPECT_TRUE(road.screen == general.screen);
    EXPECT_EQ(road.figure, general.figure);
    EXPECT_EQ(road.rows, general.rows);
    EXPECT_EQ(road.state, general.state);
    EXPECT_GT(road.rows.size(), 10u) << "the run shows steps";
    const bool left =
        !road.messages.empty() && road.messages[0].find("out of bounds") != std::string::npos;
    EXPECT_EQ(left, c.scale > 1) << "only the large set leaves the bounds";
    if (c.typed) {
        EXPECT_GT(road.messages.size(), 20u) << "the formula's messages are shown";
    }
}

TEST_F(EveryStepRoad, GivesWhatTheGeneralBlocksGive)
{
    for (const RoadCase &c : ROAD_CASES)
        expect_same_as_general_blocks(c);
}

// A Go of a built-in with the Last Xi rows open, by method and dimension.
RoadCase method_case(const char *name, const char *equation, int algorithm, int dimension = 0,
                     double scale = 1)
{
    RoadCase c{name, equation, 1, VIEW_PHASE_PORT, VIEW_LAST_XI};
    c.algorithm = algorithm;
    c.dimension = dimension;
    c.scale = scale;
    return c;
}

// The compiled loops of the built-ins (each method, dimensions 2 to 4, a
// phase reduced in the stages, a set leaving the bounds) and the blocks of
// one step (a built-in at another dimension) give the general blocks' bits.
TEST_F(EveryStepRoad, MethodsAndDimensionsGiveWhatTheGeneralBlocksGive)
{
    const RoadCase cases[] = {
        method_case("euler", "lorenz", ALGORITHM_EULER),
        method_case("improved euler", "lorenz", ALGORITHM_IMPROVED_EULER),
        method_case("improved euler planar", "pendulum", ALGORITHM_IMPROVED_EULER),
        method_case("phase reduced", "parampend", ALGORITHM_RUNGE_KUTTA),
        method_case("phase reduced euler", "vdpforced", ALGORITHM_EULER),
        method_case("four dimensions", "twoosc", ALGORITHM_RUNGE_KUTTA),
        method_case("euler leaves the bounds", "umbilic", ALGORITHM_EULER, 0, 10),
        method_case("other dimension", "pendulum", ALGORITHM_RUNGE_KUTTA, 3),
        method_case("no such method", "lorenz", 7),
    };
    for (const RoadCase &c : cases)
        expect_same_as_general_blocks(c);
}

// Which stretches have a compiled loop: a built-in at its own dimension
// with a flow method, by its own loop per method.
TEST_F(EveryStepRoad, CompiledLoopsWhereABuiltInIsAtItsDimension)
{
    ASSERT_TRUE(start_with_library(""));
    const int lorenz = equation_named("lorenz");
    const int pendulum = equation_named("pendulum");
    ASSERT_GE(lorenz, 0);
    ASSERT_GE(pendulum, 0);
    setup.current_equation = lorenz;
    setup.dimension = 3;
    EXPECT_EQ(every_step_loop(ALGORITHM_DIFFERENCE), nullptr);
    const EveryStepLoop euler = every_step_loop(ALGORITHM_EULER);
    const EveryStepLoop improved = every_step_loop(ALGORITHM_IMPROVED_EULER);
    const EveryStepLoop runge_kutta = every_step_loop(ALGORITHM_RUNGE_KUTTA);
    for (EveryStepLoop loop : {euler, improved, runge_kutta})
        EXPECT_NE(loop, nullptr);
    EXPECT_NE(euler, improved);
    EXPECT_NE(improved, runge_kutta);
    EXPECT_EQ(every_step_loop(-1), runge_kutta) << "a damaged method number steps Runge-Kutta";
    setup.current_equation = pendulum;
    EXPECT_NE(every_step_loop(ALGORITHM_RUNGE_KUTTA), runge_kutta);
    setup.dimension = 3;
    EXPECT_EQ(every_step_loop(ALGORITHM_RUNGE_KUTTA), nullptr) << "not at its own dimension";
    setup.dimension = 2;
    step_blocks_generic_only = true;
    EXPECT_EQ(every_step_loop(ALGORITHM_RUNGE_KUTTA), nullptr);
}

// A Go of one set with jumps per plot above 1 and a bar of more than 1000
// steps, whose blocks make their own time walk.
RoadCase timed_case(const char *name, const char *equation, int jumps, double step,
                    bool timed = true)
{
    RoadCase c{name, equation, jumps, VIEW_PHASE_PORT, VIEW_LAST_XI};
    c.step = step;
    c.road = false;
    c.timed = timed;
    return c;
}

// The blocks with their own time walk against the walk made before each
// block: the bar's segments (in one colour and across t_start), the end of
// a run off the shown steps' grid (the last block walked as before), a set
// leaving the bounds inside a block, each flow method, an abort, an
// extension, the cut plane; and where they do not apply.
TEST_F(EveryStepRoad, TimedBlocksGiveWhatTheGeneralBlocksGive)
{
    std::vector<RoadCase> cases = {
        timed_case("timed", "lorenz", 100, 0.001),
        timed_case("long blocks", "lorenz", 1000, 0.0001),
        timed_case("off the grid", "lorenz", 7, 0.001),
        timed_case("planar", "pendulum", 64, 0.001),
        timed_case("four dimensions", "twoosc", 100, 0.002),
        timed_case("phase reduced", "parampend", 30, 0.001),
        timed_case("bar unit of one or more", "lorenz", 10, 0.01, false),
    };
    RoadCase c = timed_case("map", "catmap", 10, 1, false);
    c.algorithm = ALGORITHM_DIFFERENCE;
    c.t_end = 2000;
    cases.push_back(c);
    c = timed_case("after t_start", "lorenz", 100, 0.001);
    c.t_start = 1.5;
    cases.push_back(c);
    c = timed_case("backward", "pendulum", 50, -0.001);
    c.t_start = 0.5;
    cases.push_back(c);
    c = timed_case("leaves the bounds", "umbilic", 100, 0.001);
    c.scale = 10;
    cases.push_back(c);
    for (int algorithm : {ALGORITHM_EULER, ALGORITHM_IMPROVED_EULER}) {
        c = timed_case("other methods", "lorenz", 100, 0.001);
        c.algorithm = algorithm;
        cases.push_back(c);
    }
    c = timed_case("escape then enter", "lorenz", 1000, 0.0001);
    c.keys = "<Busy 10><Esc>\n";
    cases.push_back(c);
    c = timed_case("aborted", "lorenz", 1000, 0.0001);
    c.keys = "<Busy 20><Esc><Esc>";
    cases.push_back(c);
    c = timed_case("extension", "lorenz", 100, 0.001);
    c.extend_to = 7;
    cases.push_back(c);
    c = timed_case("cut plane", "lorenz", 100, 0.001);
    c.top = VIEW_CUT_PLANE;
    c.bottom = VIEW_PHASE_PORT;
    cases.push_back(c);
    c = timed_case("six sets", "lorenz", 100, 0.001, false);
    c.sets = 6;
    cases.push_back(c);
    c = timed_case("typed", "", 100, 0.001, false);
    c.typed = true;
    c.keys = "<Busy 7><Esc>\n";
    cases.push_back(c);
    c = timed_case("other dimension", "pendulum", 100, 0.001, false);
    c.dimension = 3;
    cases.push_back(c);
    for (const RoadCase &timed : cases)
        expect_same_as_general_blocks(timed);
}

struct FlowCase {
    const char *name;
    const char *equation;
    int bottom = VIEW_SETUP;
    double window = 3;      // the window is -window..window both ways
    const char *keys = "";  // for the orbits' polls
    bool road = true;
};

// A Flow of a 4 x 4 grid by one road: what it leaves behind.
RunTrace flow_run(const FlowCase &c, bool road_off, int64_t *road_steps)
{
    RunTrace trace;
    if (!start_with_library(c.keys))
        return trace;
    every_step_road_off = road_off;
    set_up({c.name, c.equation, 1, VIEW_PHASE_PORT, c.bottom});
    setup.x_min = setup.y_min = -c.window;
    setup.x_max = setup.y_max = c.window;
    draw_view(VIEW_PHASE_PORT);
    const int64_t steps_before = every_step_road_steps;
    run_flow(4);
    *road_steps = every_step_road_steps - steps_before;
    every_step_road_off = false;
    trace.messages = messages();
    trace.exchanges = exchanges();
    trace.screen = screen_pixels();
    trace.figure = figure_of_views();
    trace.rows.assign(run_data.orbit.data(), run_data.orbit.data() + run_data.orbit.size());
    return trace;
}

// The orbits of a Flow take the road one by one: the same grid, bar,
// messages and export as the general blocks, also when orbits leave the
// bounds or the Flow is stopped.
TEST_F(EveryStepRoad, FlowsGiveWhatTheGeneralBlocksGive)
{
    const FlowCase cases[] = {
        {"pendulum", "pendulum"},
        {"last xi rows", "pendulum", VIEW_LAST_XI},
        {"xi vs t", "pendulum", VIEW_XI_VS_T, 3, "", false},
        {"leaving the bounds", "umbilic", VIEW_LAST_XI, 12},
        {"stopped", "pendulum", VIEW_SETUP, 3, "<Busy 700><Esc><Esc>"},
    };
    for (const FlowCase &c : cases) {
        SCOPED_TRACE(c.name);
        int64_t road_steps = 0, general_steps = 0;
        const RunTrace road = flow_run(c, false, &road_steps);
        const RunTrace general = flow_run(c, true, &general_steps);
        ASSERT_FALSE(road.screen.empty());
        EXPECT_EQ(general_steps, 0);
        EXPECT_EQ(road_steps > 0, c.road);
        EXPECT_EQ(road.exchanges, general.exchanges);
        EXPECT_TRUE(road.screen == general.screen);
        EXPECT_EQ(road.figure, general.figure);
        EXPECT_EQ(road.rows, general.rows);
        const bool left =
            !road.messages.empty() && road.messages[0].find("out of bounds") != std::string::npos;
        EXPECT_EQ(left, c.window > 10) << "only the wide window has orbits leaving the bounds";
    }
}

// Stands in for the back-end during a Flow: at every poll the bar's rows
// as they stand (a hash of them) and every 97th poll the whole screen;
// the key script beneath answers. `fresh` forgets the bar's kept segments
// at every poll, so that each one is found anew.
struct PollWatch : Backend {
    Backend *keys;
    bool fresh;
    std::vector<uint64_t> bars;
    std::vector<std::vector<uint8_t>> screens;

    PollWatch(Backend *k, bool f) : keys(k), fresh(f) {}
    int read_key() override { return keys->read_key(); }
    void pause(int ms) override { keys->pause(ms); }
    int key_waiting() override
    {
        if (fresh)
            forget_progress_segments();
        uint64_t h = 14695981039346656037ull;
        for (const uint8_t *p = &gk_framebuffer[337][0]; p != &gk_framebuffer[347][0]; p++)
            h = (h ^ *p) * 1099511628211ull;
        bars.push_back(h);
        if (bars.size() % 97 == 1)
            screens.push_back(screen_pixels());
        return keys->key_waiting();
    }
};

struct PolledFlow {
    const char *name;
    int grid;
    double step, t_start, t_end;
    const char *keys = "";
    int bottom = VIEW_SETUP;
};

// A Flow of c by one road, watched at every poll: the road with the bar's
// segments kept from earlier runs, or the general blocks finding each
// segment anew.
RunTrace polled_flow(const PolledFlow &c, bool road_off, PollWatch &watch, int64_t *road_steps)
{
    RunTrace trace;
    if (!start_with_library(c.keys))
        return trace;
    RoadCase road{c.name, "pendulum", 1, VIEW_PHASE_PORT, c.bottom};
    road.step = c.step;
    road.t_start = c.t_start;
    set_up(road);
    setup.t_end = c.t_end;
    setup.x_min = setup.y_min = -3;
    setup.x_max = setup.y_max = 3;
    draw_view(VIEW_PHASE_PORT);
    every_step_road_off = road_off;
    watch.keys = current_backend;
    current_backend = &watch;
    const int64_t steps_before = every_step_road_steps;
    run_flow(c.grid);
    *road_steps = every_step_road_steps - steps_before;
    current_backend = watch.keys;
    every_step_road_off = false;
    trace.exchanges = exchanges();
    trace.screen = screen_pixels();
    trace.figure = figure_of_views();
    trace.rows.assign(run_data.orbit.data(), run_data.orbit.data() + run_data.orbit.size());
    return trace;
}

// At every poll of a Flow (where a window shows a frame and a script takes
// a snapshot) the road shows the bar the general blocks show, its segments
// found anew: for grids, an end off the step grid, a start after 0, a bar
// unit below one, and an Escape answered either way.
TEST_F(EveryStepRoad, FlowsShowTheGeneralBlocksBarAtEveryPoll)
{
    const PolledFlow cases[] = {
        {"3 x 3", 3, 0.01, 0, 4},
        {"end off the step grid", 4, 0.03, 0, 2.345},
        {"start after 0", 3, 0.02, 1.5, 4},
        {"unit below one", 2, 0.001, 0, 4},
        {"5 x 5 with last xi rows", 5, 0.05, 0, 4, "", VIEW_LAST_XI},
        {"escape then enter", 4, 0.01, 0, 4, "<Busy 900><Esc>\n"},
        {"escape twice", 4, 0.01, 0, 4, "<Busy 1300><Esc><Esc>"},
    };
    for (const PolledFlow &c : cases) {
        SCOPED_TRACE(c.name);
        PollWatch on_road(nullptr, false), general(nullptr, true);
        int64_t road_steps = 0, general_steps = 0;
        const RunTrace road = polled_flow(c, false, on_road, &road_steps);
        const RunTrace blocks = polled_flow(c, true, general, &general_steps);
        ASSERT_FALSE(road.screen.empty());
        EXPECT_GT(road_steps, 0);
        EXPECT_EQ(general_steps, 0);
        ASSERT_EQ(on_road.bars.size(), general.bars.size());
        EXPECT_GT(on_road.bars.size(), size_t(4 * c.grid * c.grid));
        for (size_t i = 0; i < on_road.bars.size(); i++)
            ASSERT_EQ(on_road.bars[i], general.bars[i]) << "poll " << i;
        for (size_t i = 0; i < on_road.screens.size(); i++)
            ASSERT_TRUE(on_road.screens[i] == general.screens[i]) << "poll " << 97 * i;
        EXPECT_EQ(road.exchanges, blocks.exchanges);
        EXPECT_TRUE(road.screen == blocks.screen);
        EXPECT_EQ(road.figure, blocks.figure);
        EXPECT_EQ(road.rows, blocks.rows);
        int asked = 0;
        for (const std::string &line : road.exchanges)
            asked += line.find("to abort computation") != std::string::npos;
        EXPECT_EQ(asked, *c.keys ? 1 : 0) << "the Escape comes in the middle of the Flow";
    }
}

}  // namespace
