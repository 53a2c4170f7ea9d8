// The 1d Stairs of the logistic map: the cobweb's iterations against an
// independent iteration of the map (hidden transient, drawn steps, f twice
// for n = 2), the graph of f^n, the refusals and notices, the bounds stop,
// the abort rules and Xtend.
#include "numerics/stairs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <algorithm>

#include "equations/records/equation_table.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "shell/records/setup_state.h"
#include "shell/run_control.h"
#include "tests/support/builtin_records.h"
#include "tests/support/framebuffer_checks.h"
#include "tests/support/key_feed.h"

namespace {

const int LOGISTIC = 39;
const Box TOP_PLOT = pixels_of(0.325f, 0.005f, 0.799f, 0.463f);

class Stairs : public ::testing::Test {
protected:
    void SetUp() override { start(""); }

    void start(const std::string &keys)
    {
        ASSERT_TRUE(start_with_library(keys));
        reset_stairs();
        setup.current_equation = LOGISTIC;
        setup.dimension = 1;
        setup.algorithm = 0;
        setup.step_size = 1;
        setup.x_min = setup.y_min = 0;
        setup.x_max = setup.y_max = 1;
        setup.ic_table[0][0] = 0.2;
        setup.top_view = VIEW_STAIRS;
        setup.bottom_view = VIEW_SETUP;
        r = equation_table[LOGISTIC].parameters[0].value;
    }

    double f(double x) const { return r * x * (1 - x); }
    // x1 after n iterations of f.
    double iterated(int n) const
    {
        double x = setup.ic_table[0][0];
        for (int i = 0; i < n; i++)
            x = f(x);
        return x;
    }
    bool lit(double x, double y, int colour) const
    {
        return near_pixel(pixel_x(TOP_PLOT, x), pixel_y(TOP_PLOT, y), colour);
    }

    double r = 0;
};

struct CobwebCase {
    double t_start, t_end;
    int power;
    int hidden, drawn;  // cobweb steps
};

TEST_F(Stairs, CobwebStepsAgainstAnIndependentIteration)
{
    const CobwebCase cases[] = {
        {0, 15, 1, 0, 15},
        {10.7, 15.9, 1, 10, 5},
        {0, 15, 2, 0, 15},
    };
    for (const CobwebCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.t_start) + ".." + std::to_string(c.t_end) + " n " +
                     std::to_string(c.power));
        start("");
        setup.t_start = c.t_start;
        setup.t_end = c.t_end;
        setup.stairs_power = c.power;
        draw_stairs();
        const int n = c.power;
        EXPECT_EQ(stairs_x, iterated(n * (c.hidden + c.drawn)));
        // The cobweb starts on the x axis below the point the transient reached...
        EXPECT_TRUE(lit(iterated(n * c.hidden), 0, 3));
        // ... and every drawn step has its corner on the graph of f^n.
        for (int k = c.hidden; k < c.hidden + c.drawn; k++)
            EXPECT_TRUE(lit(iterated(n * k), iterated(n * (k + 1)), 3)) << "step " << k;
        // The last segment ends on the diagonal.
        EXPECT_EQ(plot_pens.stairs.x, float(stairs_x));
        EXPECT_EQ(plot_pens.stairs.y, float(stairs_x));
        if (c.hidden > 0) {
            EXPECT_FALSE(lit(iterated(0), 0, 3));
        }
        EXPECT_EQ(setup.extend_allowed, 1);
        EXPECT_EQ(count_exchange("notice: Computing 1d Stairs ..."), 1);
    }
}

TEST_F(Stairs, GraphIsTheNthIterate)
{
    for (int n : {1, 2, 3}) {
        start("");
        setup.t_end = 0;  // the graph only
        setup.stairs_power = n;
        draw_stairs();
        for (double x : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            double y = x;
            for (int i = 0; i < n; i++)
                y = f(y);
            EXPECT_TRUE(lit(x, y, 4)) << "n " << n << " x " << x;
        }
    }
    // Of the cobweb only its starting dot on the x axis.
    EXPECT_EQ(count_colour(TOP_PLOT, 3), 1);
    EXPECT_TRUE(lit(0.2, 0, 3));
}

TEST_F(Stairs, RefusalsAndNotices)
{
    setup.dimension = 2;
    setup.current_equation = 0;
    draw_stairs();
    setup.dimension = 1;
    setup.current_equation = LOGISTIC;
    setup.algorithm = 1;
    draw_stairs();
    EXPECT_EQ(messages(), (std::vector<std::string>{"1d Stairs for 1d difference eqns only!",
                                                    "1d Stairs for 1d difference eqns only!"}));
    EXPECT_EQ(count_lit(TOP_PLOT), 0);
    EXPECT_EQ(setup.extend_allowed, 0);

    start("");
    setup.top_view = VIEW_PHASE_PORT;
    draw_stairs();
    EXPECT_TRUE(exchanges().empty());

    start("");
    setup.ic_count = 2;
    setup.ic_table[1][0] = 0.7;
    draw_stairs();
    EXPECT_EQ(count_exchange("notice: Computing 1d Stairs for the 1st Initial Condition only ..."),
              1);
    EXPECT_EQ(stairs_x, iterated(15));
}

TEST_F(Stairs, LeavingTheBoundsStopsTheCobweb)
{
    for (double t_start : {0.0, 5.0}) {
        start("");
        setup.ic_table[0][0] = 5;  // -76, -22268, -1.9e9: out at the third step
        setup.t_start = t_start;
        draw_stairs();
        EXPECT_EQ(messages(), std::vector<std::string>{"Gone out of bounds."});
        // The last value within the bounds, hidden or drawn.
        EXPECT_EQ(stairs_x, iterated(2));
        EXPECT_EQ(setup.extend_allowed, 1);
        EXPECT_EQ(exchanges().back(), "notice:  ");
    }
}

TEST_F(Stairs, EscEnterGoesOnEscEscStopsYetXtendIsAllowed)
{
    start("<Busy><Esc>\n");
    draw_stairs();
    EXPECT_EQ(count_exchange("notice: Computing 1d Stairs ..."), 2);
    EXPECT_EQ(stairs_x, iterated(15));

    start("<Busy><Esc><Esc>");
    stairs_x = -1;
    draw_stairs();
    EXPECT_EQ(stairs_x, -1);  // stopped in the graph, before the transient
    EXPECT_EQ(setup.extend_allowed, 1);
    EXPECT_EQ(exchanges().back(), "notice:  ");
}

// The hidden transient hears Escape too: with a million hidden iterations
// the key of the 400th poll (the graph makes about 321) arrives during it.
TEST_F(Stairs, EscapeIsHeardDuringTheTransient)
{
    const int hidden = 1000000;
    start("<Busy 400><Esc>\n");
    setup.t_start = hidden;
    setup.t_end = hidden + 5;
    draw_stairs();
    EXPECT_EQ(count_exchange("notice: Computing 1d Stairs ..."), 2) << "Enter goes on";
    EXPECT_EQ(stairs_x, iterated(hidden + 5));

    start("<Busy 400><Esc><Esc>");
    setup.t_start = hidden;
    setup.t_end = hidden + 5;
    draw_stairs();
    EXPECT_NE(stairs_x, iterated(hidden)) << "stopped inside the transient";
    EXPECT_EQ(count_colour(TOP_PLOT, 3), 0) << "no cobweb";
    EXPECT_EQ(setup.extend_allowed, 1);
    EXPECT_EQ(exchanges().back(), "notice:  ");
}

// A long cobweb hears Escape too: the key of the 400th poll (the graph
// makes about 321) arrives while it is drawn, long before its end.
TEST_F(Stairs, EscapeIsHeardDuringALongCobweb)
{
    start("<Busy 400><Esc><Esc>");
    setup.t_end = 10000000;
    draw_stairs();
    const std::vector<std::string> lines = exchanges();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string &l) {
                                return l.rfind("prompt: Press <ESC> to abort computation", 0) == 0;
                            }),
              1);
    EXPECT_NE(stairs_x, iterated(10000000));
    EXPECT_EQ(setup.extend_allowed, 1);
}

// A user map that divides by zero shows two messages per evaluation; a key
// pressed during them is taken after the message, before the next one.
TEST_F(Stairs, EscapeIsHeardDuringTheMessagesOfAnEvaluation)
{
    start("<Busy 2><Esc><Esc>");
    make_user_rows_current(LOGISTIC, "divzero", {"x1x1x1-/"});
    stairs_x = -1;
    draw_stairs();
    EXPECT_EQ(stairs_x, -1);
    const std::vector<std::string> lines = exchanges();
    const auto question = std::find_if(lines.begin(), lines.end(), [](const std::string &l) {
        return l.rfind("prompt: Press <ESC> to abort computation", 0) == 0;
    });
    ASSERT_NE(question, lines.end());
    const auto is_message = [](const std::string &l) { return l.rfind("message: ", 0) == 0; };
    EXPECT_EQ(std::count_if(lines.begin(), question, is_message), 1);
    EXPECT_EQ(lines[question - lines.begin() - 1], "message: ERROR: Division by 0 !!!");
    EXPECT_EQ(std::count_if(question, lines.end(), is_message), 0);
}

TEST_F(Stairs, XtendContinuesTheCobweb)
{
    start("25\n");
    setup.t_end = 10;
    run_go();
    EXPECT_EQ(stairs_x, iterated(10));
    const int graph = count_colour(TOP_PLOT, 4);
    run_xtend();
    EXPECT_EQ(stairs_x, iterated(25));
    EXPECT_TRUE(lit(iterated(20), iterated(21), 3));
    EXPECT_LE(count_colour(TOP_PLOT, 4), graph);  // the graph is not drawn again
    EXPECT_EQ(count_exchange("notice: Extending 1d Stairs ..."), 1);
}

}  // namespace
