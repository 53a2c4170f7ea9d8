// The Stairs' direct road (built-in maps inline in the transient and the
// cobweb, each cobweb step straight to the figure record and the kernel)
// against the whole plot road with the formula called through its address:
// for a table of maps, windows that clip, iterates leaving the window,
// blow-ups, t_start > 0, a power, Flash, Escape and Xtend, both leave the
// same screen, figure record, messages, cobweb point and pen, and the road
// is taken exactly where it applies.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "equations/records/equation_table.h"
#include "expr/compiler.h"
#include "expr/current_rows.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "numerics/stairs.h"
#include "shell/records/setup_state.h"
#include "shell/run_control.h"
#include "tests/support/figure_values.h"
#include "tests/support/framebuffer_checks.h"
#include "tests/support/key_feed.h"

namespace {

struct CobwebCase {
    const char *name;
    const char *equation;  // "" for the logistic map typed as r*x1*(1-x1)
    double x0 = 0.3;
    double window[4] = {0, 0, 1, 1};  // x_min, y_min, x_max, y_max
    double t_start = 0, t_end = 3000;
    int power = 1;
    double p1 = 0;  // else the first parameter's value
    const char *keys = "";
    bool flash = false;
    int bottom = VIEW_SETUP;
    double extend_to = 0;  // then Xtend to this end (its answer ends the keys)
    bool direct = true;    // the direct road draws steps
};

const CobwebCase COBWEB_CASES[] = {
    {"logistic", "logistic"},
    {"clipped by the window", "logistic", 0.3, {0.35, 0.4, 0.75, 0.95}},
    {"leaving the window, then the bounds", "affine1d", 0.3, {-2, -2, 2, 2}, 0, 3000, 1, -1.5},
    {"blow-up at the third step", "logistic", 5},
    {"after t_start", "logistic", 0.3, {0, 0, 1, 1}, 100.5, 900.7},
    {"a long transient", "logistic", 0.3, {0, 0, 1, 1}, 20000.5, 20300},
    {"blow-up in the transient",
     "logistic",
     5,
     {0, 0, 1, 1},
     5,
     300,
     1,
     0,
     "",
     false,
     VIEW_SETUP,
     0,
     false},
    {"escape in the transient, then enter",
     "logistic",
     0.3,
     {0, 0, 1, 1},
     100000,
     100300,
     1,
     0,
     "<Busy 400><Esc>\n"},
    {"aborted in the transient",
     "logistic",
     0.3,
     {0, 0, 1, 1},
     100000,
     100300,
     1,
     0,
     "<Busy 400><Esc><Esc>",
     false,
     VIEW_SETUP,
     0,
     false},
    {"power 2", "logistic", 0.3, {0, 0, 1, 1}, 0, 800, 2},
    {"tent", "tent", 0.21},
    {"cubic", "cubicmap", 0.4, {-2, -2, 2, 2}},
    {"newton", "newton", 0.7, {-3, -3, 3, 3}},
    {"modulus", "modmap", 0.37},
    {"circle", "circle", 0.1},
    {"typed", "", 0.3},
    {"flash", "logistic", 0.3, {0, 0, 1, 1}, 0, 300, 1, 0, "", true, VIEW_SETUP, 0, false},
    {"phase port below", "logistic", 0.3, {0, 0, 1, 1}, 0, 500, 1, 0, "", false, VIEW_PHASE_PORT},
    {"escape, then enter", "logistic", 0.3, {0, 0, 1, 1}, 0, 100000, 1, 0, "<Busy 400><Esc>\n"},
    {"aborted", "logistic", 0.3, {0, 0, 1, 1}, 0, 100000, 1, 0, "<Busy 400><Esc><Esc>"},
    {"xtend", "logistic", 0.3, {0, 0, 1, 1}, 0, 400, 1, 0, "1500\n", false, VIEW_SETUP, 1500},
};

// Record FIXED_EQUATIONS as the logistic map typed, current.
void make_typed_logistic()
{
    const int logistic = equation_named("logistic");
    ASSERT_GE(logistic, 0);
    EquationRecord &user = equation_table[FIXED_EQUATIONS];
    user = equation_table[logistic];
    std::strcpy(user.name, "typed");
    user.constant_count = 1;
    user.constants[0] = 1;
    setup.last_equation = FIXED_EQUATIONS;
    build_symbol_table();
    ASSERT_TRUE(compile_expression("r*x1*(c1-x1)", current_postfix[0]));
    note_postfix_rows(1);
    setup.current_equation = FIXED_EQUATIONS;
}

void set_up(const CobwebCase &c)
{
    if (*c.equation) {
        const int e = equation_named(c.equation);
        ASSERT_GE(e, 0) << c.equation;
        setup.current_equation = e;
        if (c.p1 != 0)
            equation_table[e].parameters[0].value = c.p1;
    } else {
        make_typed_logistic();
    }
    setup.dimension = 1;
    setup.algorithm = ALGORITHM_DIFFERENCE;
    setup.step_size = 1;
    setup.t_start = c.t_start;
    setup.t_end = c.t_end;
    setup.stairs_power = c.power;
    setup.flash_on = c.flash;
    setup.x_min = c.window[0];
    setup.y_min = c.window[1];
    setup.x_max = c.window[2];
    setup.y_max = c.window[3];
    setup.ic_table[0][0] = c.x0;
    init_screen();
    setup.top_view = VIEW_STAIRS;
    setup.bottom_view = c.bottom;
    draw_view(VIEW_STAIRS);
    draw_view(c.bottom);
}

// What a run leaves behind.
struct CobwebTrace {
    std::vector<std::string> exchanges;  // messages, questions and answers in order
    std::vector<uint8_t> screen;
    std::vector<float> figure;  // per strand: role, set, dots, then its points
    std::vector<double> state;  // cobweb point, pen, extend_allowed
    int64_t direct = 0;         // steps of the direct road
};

CobwebTrace run(const CobwebCase &c, bool road_off)
{
    CobwebTrace trace;
    if (!start_with_library(c.keys))
        return trace;
    reset_stairs();
    set_up(c);
    cobweb_road_off = road_off;
    const int64_t before = cobweb_road_steps;
    run_go();
    if (c.extend_to != 0)
        run_xtend();
    cobweb_road_off = false;
    trace.direct = cobweb_road_steps - before;
    trace.exchanges = exchanges();
    trace.screen = screen_pixels();
    trace.figure = figure_of_views();
    trace.state = {stairs_x, plot_pens.stairs.x, plot_pens.stairs.y, double(plot_pens.stairs.first),
                   double(setup.extend_allowed)};
    return trace;
}

class CobwebRoad : public ::testing::Test {
protected:
    void TearDown() override { cobweb_road_off = false; }
};

TEST_F(CobwebRoad, DrawsWhatTheWholeRoadDraws)
{
    for (const CobwebCase &c : COBWEB_CASES) {
        SCOPED_TRACE(c.name);
        const CobwebTrace direct = run(c, false);
        const CobwebTrace whole = run(c, true);
        ASSERT_FALSE(direct.screen.empty());
        EXPECT_EQ(whole.direct, 0);
        EXPECT_EQ(direct.direct > 0, c.direct);
        EXPECT_EQ(direct.exchanges, whole.exchanges);
        EXPECT_TRUE(direct.screen == whole.screen);
        EXPECT_EQ(direct.figure, whole.figure);
        EXPECT_EQ(direct.state, whole.state);
        EXPECT_GT(direct.figure.size(), 40u) << "the graph and the cobweb are recorded";
    }
}

// The cases reach what they are named for: the bounds where they should,
// the question at Escape, the continuation of Xtend.
TEST_F(CobwebRoad, CasesReachWhatTheyAreNamedFor)
{
    for (const CobwebCase &c : COBWEB_CASES) {
        SCOPED_TRACE(c.name);
        const CobwebTrace t = run(c, false);
        const std::string name = c.name;
        const bool out = count_exchange("message: Gone out of bounds.") == 1;
        EXPECT_EQ(out, name.find("bounds") != std::string::npos ||
                           name.find("blow-up") != std::string::npos);
        int asked = 0;
        for (const std::string &line : t.exchanges)
            asked += line.rfind("prompt: Press <ESC> to abort computation", 0) == 0;
        EXPECT_EQ(asked, *c.keys == '<' ? 1 : 0);
        if (c.extend_to != 0) {
            EXPECT_EQ(count_exchange("notice: Extending 1d Stairs ..."), 1);
        }
    }
}

}  // namespace
