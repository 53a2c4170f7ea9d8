// The two roads of a run: the blocks compiled per built-in and method, with
// the state in registers, against single steps through the run-time
// right-hand side. Every built-in with every method gives the same listing,
// the same screen and the same bounds messages on both, also when sets leave
// the bounds in the middle of a block and when the run is aborted; and
// thinning the shown points with jumps per plot shows a subset of the same
// points with the same messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "equations/builtins.h"
#include "equations/records/equation_table.h"
#include "graphics/layout.h"
#include "numerics/orbit_driver.h"
#include "numerics/steppers.h"
#include "shell/records/setup_state.h"
#include "tests/support/framebuffer_checks.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

// What a run leaves behind.
struct RunTrace {
    int result = -1;
    std::string listing;
    std::vector<std::string> messages;
    std::vector<uint8_t> screen;
};

struct RunCase {
    int equation;
    int algorithm;
    int jumps;
    int sets = 3;
};

class GoRoads : public ::testing::Test {
protected:
    void TearDown() override { step_blocks_generic_only = false; }

    // Built-in k with its library parameters, three sets: an ordinary one,
    // a larger one and one near the bounds that most formulas blow up from
    // within a few steps; six add a negative one and two that leave the
    // bounds later or at other steps.
    static void make_current(const RunCase &c)
    {
        setup.current_equation = c.equation;
        setup.dimension = BUILTINS[c.equation].dimension;
        setup.algorithm = c.algorithm;
        setup.step_size = is_map_algorithm(c.algorithm) ? 1.0 : 0.05;
        setup.t_start = 0.0;
        setup.t_end = is_map_algorithm(c.algorithm) ? 60 : 20;
        setup.jumps_per_plot = c.jumps;
        setup.ic_count = c.sets;
        const double scale[MAX_IC_SETS] = {1, 40, 4e5, -3, 4e4, 1.5e5};
        for (int k = 0; k < c.sets; k++)
            for (int i = 0; i < MAX_DIMENSION; i++)
                setup.ic_table[k][i] = scale[k] * (0.2 + 0.15 * i);
        init_screen();
    }

    // A Write Xi run and then a drawn run of case c, by one road. With keys
    // for its polls, only the drawn run.
    static RunTrace run(const RunCase &c, bool generic, const std::string &keys = "")
    {
        RunTrace trace;
        if (!start_with_library(keys))
            return trace;
        step_blocks_generic_only = generic;
        if (keys.empty())
            trace.listing = listing_of(c);
        make_current(c);
        trace.result = start_orbits(RUN_ORBIT);
        trace.messages = messages();
        trace.screen = screen_pixels();
        return trace;
    }

    static std::string listing_of(const RunCase &c)
    {
        make_current(c);
        const std::string path = test_temp_path("roads_listing.txt");
        setup.listing_file = std::fopen(path.c_str(), "w");
        start_orbits(RUN_LIST_XI);
        std::fclose(setup.listing_file);
        setup.listing_file = nullptr;
        const std::string text = read_text_file(path);
        std::remove(path.c_str());
        return text;
    }

    static std::string label(const RunCase &c)
    {
        return "equation " + std::to_string(c.equation) + " method " + std::to_string(c.algorithm) +
               " jumps " + std::to_string(c.jumps);
    }
};

// The blocks of a Write Xi listing, each from its time line on.
std::vector<std::string> listing_blocks(const std::string &text)
{
    std::vector<std::string> blocks;
    const std::string mark = "\n     TIME = ";
    for (size_t pos = text.find(mark); pos != std::string::npos;) {
        const size_t next = text.find(mark, pos + 1);
        blocks.push_back(
            text.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
        pos = next;
    }
    return blocks;
}

TEST_F(GoRoads, EveryBuiltinAndMethodRunsAlikeOnBothRoads)
{
    int blowups = 0;
    size_t shown = 0;
    for (int k = 0; k < FIXED_EQUATIONS; k++) {
        for (int algorithm = 0; algorithm < 4; algorithm++) {
            const RunCase c{k, algorithm, 7};
            const RunTrace fast = run(c, false), generic = run(c, true);
            ASSERT_EQ(fast.result, 1) << label(c);
            ASSERT_EQ(generic.result, 1) << label(c);
            EXPECT_EQ(fast.listing, generic.listing) << label(c);
            EXPECT_EQ(fast.messages, generic.messages) << label(c);
            EXPECT_TRUE(fast.screen == generic.screen) << label(c);
            shown += listing_blocks(fast.listing).size();
            blowups += !fast.messages.empty();
        }
    }
    EXPECT_GT(blowups, 100) << "most runs have a set leaving the bounds";
    EXPECT_GT(shown, 62u * 4 * 5) << "runs show points";
}

// Six sets step in lockstep by constant index while all are live: the same
// listing, screen and messages as single steps, also when some leave the
// bounds together or one after another within a block.
TEST_F(GoRoads, SixSetsRunAlikeOnBothRoads)
{
    int blowups = 0;
    for (int k = 0; k < FIXED_EQUATIONS; k++) {
        for (int algorithm = 0; algorithm < 4; algorithm++) {
            const RunCase c{k, algorithm, 7, MAX_IC_SETS};
            const RunTrace fast = run(c, false), generic = run(c, true);
            ASSERT_EQ(fast.result, 1) << label(c);
            EXPECT_EQ(fast.listing, generic.listing) << label(c);
            EXPECT_EQ(fast.messages, generic.messages) << label(c);
            EXPECT_TRUE(fast.screen == generic.screen) << label(c);
            blowups += fast.messages.size() >= 2;
        }
    }
    EXPECT_GT(blowups, 100) << "most runs have two or more sets leaving the bounds";
}

// Xtend after sets left the bounds: the extension goes on from the last
// good states of the sets still within them, and both roads show the same
// screen, messages and states, the blown sets left out.
TEST_F(GoRoads, XtendAfterABlowUpRunsAlikeOnBothRoads)
{
    const RunCase cases[] = {{16, 3, 7, MAX_IC_SETS}, {23, 2, 5, MAX_IC_SETS}, {2, 1, 9, 3}};
    for (const RunCase &c : cases) {
        RunTrace trace[2];
        double states[2][MAX_IC_SETS][MAX_DIMENSION];
        for (int generic = 0; generic < 2; generic++) {
            ASSERT_TRUE(start_with_library(""));
            step_blocks_generic_only = generic;
            make_current(c);
            setup.t_end = 10;
            ASSERT_EQ(start_orbits(RUN_ORBIT), 1) << label(c);
            ASSERT_FALSE(messages().empty()) << label(c) << ": a set left the bounds";
            setup.t_end = 20;
            trace[generic].result = continue_orbits(extension_first_time(), RUN_ORBIT);
            trace[generic].messages = messages();
            trace[generic].screen = screen_pixels();
            std::memcpy(states[generic], orbit_run.orbit_state, sizeof states[generic]);
        }
        EXPECT_EQ(trace[0].result, 1) << label(c);
        EXPECT_EQ(trace[0].messages, trace[1].messages) << label(c);
        EXPECT_TRUE(trace[0].screen == trace[1].screen) << label(c);
        EXPECT_EQ(std::memcmp(states[0], states[1], sizeof states[0]), 0) << label(c);
    }
}

// Steps between two shown points run as one block; every shown point and
// every bounds message (with its time) is the one of single steps.
TEST_F(GoRoads, JumpsShowASubsetOfTheSinglePointsWithTheSameMessages)
{
    const RunCase cases[] = {{16, 3, 13}, {0, 1, 50}, {1, 2, 9},
                             {31, 3, 30}, {39, 0, 4}, {60, 0, 11}};
    for (const RunCase &c : cases) {
        const RunTrace thinned = run(c, false);
        const RunTrace every = run({c.equation, c.algorithm, 1}, true);
        EXPECT_EQ(thinned.messages, every.messages) << label(c);
        const std::vector<std::string> all = listing_blocks(every.listing);
        const std::vector<std::string> some = listing_blocks(thinned.listing);
        ASSERT_GT(some.size(), 1u) << label(c);
        size_t at = 0;
        for (const std::string &block : some) {
            while (at < all.size() && all[at] != block)
                at++;
            ASSERT_LT(at, all.size()) << label(c) << ": a shown point single steps never show";
            at++;
        }
    }
}

// An abort is answered at a key poll between two blocks: both roads stop
// after the same steps and leave the same screen.
TEST_F(GoRoads, AbortedRunsStopAtTheSameStep)
{
    for (int k : {0, 16, 31, 47}) {
        for (int polls : {1, 4}) {
            std::string keys;
            for (int n = 1; n < polls; n++)
                keys += "<Busy>a";
            keys += "<Busy><Esc><Esc>";
            const RunCase c{k, BUILTINS[k].kind == 0 ? 0 : 3, 5};
            const RunTrace fast = run(c, false, keys), generic = run(c, true, keys);
            EXPECT_EQ(fast.result, 0) << label(c);
            EXPECT_EQ(generic.result, 0) << label(c);
            EXPECT_TRUE(fast.screen == generic.screen) << label(c) << " polls " << polls;
            EXPECT_EQ(fast.messages, generic.messages) << label(c);
        }
    }
}

}  // namespace
