// Blocks of steps at the edge of the bounds, against single steps: a block
// tested once at its end must stop where single steps stop, at the same
// step and in the same last good state, for a blow-up at a block's first or
// last step, at any stage, to NaN, to an infinity or just past the limit,
// and must run on through a stage value exactly at the limit. Built-ins on
// their compiled blocks (one set and six in lockstep) and typed equations on
// every road their rows take, with every method.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "equations/builtins.h"
#include "equations/records/equation_table.h"
#include "expr/compiler.h"
#include "expr/current_rows.h"
#include "numerics/set_pairs.h"
#include "numerics/step_stages.h"
#include "numerics/steppers.h"
#include "shell/records/setup_state.h"
#include "tests/support/builtin_records.h"
#include "tests/support/result_bits.h"
#include "tests/support/user_equation.h"

namespace {

constexpr double H = 0.25;  // every stage point below is exact in binary
constexpr int STEPS = 8;    // the steps a block is handed
constexpr double LIMIT = BLOWUP_LIMIT;

// The bits of a state, every NaN counted as one.
std::vector<uint64_t> bits(const double *x)
{
    std::vector<uint64_t> out;
    for (int i = 0; i < setup.dimension; i++)
        out.push_back(result_bits(x[i]));
    return out;
}

// The steps a set took and its state after them.
struct Outcome {
    int done;
    std::vector<uint64_t> state;
    bool operator==(const Outcome &o) const { return done == o.done && state == o.state; }
};

std::ostream &operator<<(std::ostream &out, const Outcome &o)
{
    out << "done " << o.done << " state";
    for (uint64_t b : o.state) {
        double v;
        std::memcpy(&v, &b, sizeof v);
        out << ' ' << v;
    }
    return out;
}

// The rule: single steps of the current method until one leaves the
// bounds; the state is the last good one.
Outcome single_steps(const double *start, int steps)
{
    double x[MAX_DIMENSION] = {}, out[MAX_DIMENSION] = {};
    std::memcpy(x, start, sizeof x);
    int done = 0;
    while (done < steps && !step_current_method(x, out)) {
        std::memcpy(x, out, sizeof x);
        done++;
    }
    return {done, bits(x)};
}

// One block of the current equation and method from start.
Outcome one_block(const double *start, int steps)
{
    double x[MAX_DIMENSION] = {}, next[MAX_DIMENSION] = {};
    std::memcpy(x, start, sizeof x);
    const int done = step_block_method(setup.algorithm)(x, next, steps, setup.step_size);
    if (done == steps) {
        EXPECT_EQ(bits(next), bits(x)) << "a whole block leaves its state in next too";
    }
    return {done, bits(x)};
}

// Where a stage meets x3 = 0, which the formulas below turn into NaN or an
// infinity: x3 starts at -(step H + offset) and grows by exactly H a step.
// The stage points of a step lie at x3 + 0 (every method), + H / 2 (the
// second and third stages of Runge-Kutta) and + H (the last stage of
// Improved Euler and Runge-Kutta); Euler meets an offset of H one step later
// and never meets H / 2.
struct Meeting {
    int step;
    double offset;
};
const Meeting MEETINGS[] = {{0, 0},         {0, H / 2},         {0, H},
                            {3, 0},         {3, H / 2},         {3, H},
                            {STEPS - 1, 0}, {STEPS - 1, H / 2}, {STEPS - 1, H}};

// The step at which method algorithm (1 Euler, 2 Improved Euler, 3
// Runge-Kutta) meets m, or STEPS when it does not within a block. An offset
// of 0 is the last stage of the step before for the two with a stage at
// x3 + H, an offset of H the first of the next step for Euler.
int meeting_step(int algorithm, const Meeting &m)
{
    if (algorithm == ALGORITHM_EULER) {
        if (m.offset == H / 2)
            return STEPS;
        return m.offset == H ? m.step + 1 : m.step;
    }
    if (m.offset == 0)
        return m.step > 0 ? m.step - 1 : 0;
    return m.offset == H / 2 && algorithm == ALGORITHM_IMPROVED_EULER ? STEPS : m.step;
}

const int FLOW_METHODS[] = {ALGORITHM_EULER, ALGORITHM_IMPROVED_EULER, ALGORITHM_RUNGE_KUTTA};

class StepBlocks : public ::testing::Test {
protected:
    void SetUp() override { reset_builtin_records(); }
    void TearDown() override { use_native_rows(1); }

    static void method(int algorithm, double h)
    {
        setup.algorithm = algorithm;
        setup.step_size = h;
    }

    // The typed equation e with formulas, current, its rows loaded.
    static void typed(const Equation &e, const std::vector<std::string> &formulas)
    {
        make_user_current(e);
        for (size_t i = 0; i < formulas.size(); i++)
            ASSERT_EQ(compile_expression(formulas[i].c_str(), current_postfix[i]), 1)
                << formulas[i];
        note_postfix_rows(1);
    }

    // For every meeting: single steps stop where the method meets it, and a
    // block ends at the same step in the same state.
    // Blocks of one and two steps too: a block of one step takes its own
    // road.
    static void expect_meetings_alike(const char *what, int algorithm, double x1)
    {
        for (const Meeting &m : MEETINGS)
            for (int steps : {STEPS, 1, 2}) {
                const double start[MAX_DIMENSION] = {x1, 0, -(m.step * H + m.offset)};
                const Outcome single = single_steps(start, steps);
                ASSERT_EQ(single.done, std::min(meeting_step(algorithm, m), steps))
                    << what << " method " << algorithm << " step " << m.step << " + " << m.offset;
                EXPECT_EQ(one_block(start, steps), single)
                    << what << " method " << algorithm << " step " << m.step << " + " << m.offset
                    << ", " << steps << " steps";
            }
    }
};

// Built-in 19 has 1 / x3 in its second component: at x3 = 0 that is NaN
// for x1 = x2 = 0 (0 times an infinity) and an infinity for x1 = 1.
TEST_F(StepBlocks, BuiltinBlocksStopAtTheStepAndStageOfABlowUp)
{
    for (int algorithm : FLOW_METHODS)
        for (double x1 : {0.0, 1.0}) {
            make_builtin_current(19, {1});
            method(algorithm, H);
            expect_meetings_alike(x1 == 0 ? "builtin NaN" : "builtin infinity", algorithm, x1);
        }
}

// The same meetings typed: exp(-a x3^2) b c2 overflows to an infinity only
// at x3 = 0 (and is 0 a stage away), its difference with itself is NaN
// there; on the machine code of the rows and on the compiled rows.
TEST_F(StepBlocks, TypedBlocksStopAtTheStepAndStageOfABlowUp)
{
    const std::string spike = "exp(c1-x3*x3*a)*b*c2";
    const struct {
        const char *what;
        std::string row;
        double x1;
    } cases[] = {{"typed infinity", spike, 1.0}, {"typed NaN", spike + "-" + spike, 0.0}};
    for (int native : {1, 0})
        for (const auto &c : cases)
            for (int algorithm : FLOW_METHODS) {
                typed({3, "ab", {1e5, 1e308}, {0, 10, 1}}, {"c1", c.row, "c3"});
                use_native_rows(native);
                method(algorithm, H);
                expect_meetings_alike(c.what, algorithm, c.x1);
            }
}

// x1' = x2, x2' = 1 from x2 = LIMIT - top: the largest stage value of the
// block, x2 at the last step's last stage point, is exactly the limit,
// which is within the bounds; one unit in the last place more is beyond,
// at the block's last step. x1 itself passes the limit: the state is free.
TEST_F(StepBlocks, AStageValueAtTheLimitIsWithinAndOneUlpMoreIsBeyond)
{
    for (int road = 0; road < 3; road++)
        for (int algorithm : FLOW_METHODS) {
            if (road == 0)
                make_builtin_current(8, {1, 0, 0, 0});
            else
                typed({2, "", {}, {1}}, {"x2", "c1"});
            use_native_rows(road == 1);
            method(algorithm, H);
            const double top = (STEPS - 1) * H + (algorithm == ALGORITHM_EULER ? 0 : H);
            const double at_limit = LIMIT - top;
            for (double x2 : {at_limit, std::nextafter(at_limit, 2 * LIMIT)}) {
                const double start[MAX_DIMENSION] = {LIMIT, x2};
                const Outcome single = single_steps(start, STEPS);
                ASSERT_EQ(single.done, x2 == at_limit ? STEPS : STEPS - 1)
                    << "road " << road << " method " << algorithm;
                EXPECT_EQ(one_block(start, STEPS), single)
                    << "road " << road << " method " << algorithm << " x2 " << x2;
            }
        }
}

// Maps: x -> 2 x from LIMIT / 2^5 reaches the limit exactly at the fifth
// image and leaves at the sixth; a little more leaves at the fifth; x -> (x
// + 1 / x) / 2 at 0 gives an infinity at once.
TEST_F(StepBlocks, MapBlocksStopWhereSingleStepsStop)
{
    const struct {
        int road;  // 0 the built-in, 1 typed on machine code, 2 typed compiled
        double x;
        int done;
    } cases[] = {{0, LIMIT / 32, 5}, {0, LIMIT / 32 * (1 + 1e-15), 4},
                 {1, LIMIT / 32, 5}, {1, LIMIT / 32 * (1 + 1e-15), 4},
                 {2, LIMIT / 32, 5}, {0, 0.0, 0}};
    for (const auto &c : cases) {
        if (c.road > 0)
            typed({1, "", {}, {2}}, {"c1*x1"});
        else if (c.x == 0)
            make_builtin_current(42, {1});
        else
            make_builtin_current(40, {2, 0});
        use_native_rows(c.road == 1);
        method(ALGORITHM_DIFFERENCE, 1.0);
        const double start[MAX_DIMENSION] = {c.x};
        const Outcome single = single_steps(start, STEPS);
        ASSERT_EQ(single.done, c.done) << "road " << c.road << " x " << c.x;
        EXPECT_EQ(one_block(start, STEPS), single) << "road " << c.road << " x " << c.x;
    }
}

// The forced systems reduce x3 into one period in place at the first stage:
// a set that leaves the bounds keeps the reduced phase of its failing step,
// and a whole block the phase of its last step.
TEST_F(StepBlocks, ABlowUpKeepsTheReducedPhaseOfItsStep)
{
    int stopped = 0;
    for (int algorithm : FLOW_METHODS)
        for (double x1 : {1.0, 60.0, 150.0}) {
            make_builtin_current(23, {1, 0.3, 0.25});
            method(algorithm, H);
            const double start[MAX_DIMENSION] = {x1, 0, 40.0};
            const Outcome single = single_steps(start, 64);
            stopped += single.done > 0 && single.done < 64;
            EXPECT_EQ(one_block(start, 64), single) << "method " << algorithm << " x1 " << x1;
        }
    EXPECT_GE(stopped, 3) << "some sets leave the bounds within the block";
}

// Six sets of built-in 19 in one lockstep block: none, one or several leave
// the bounds, two within the same block at different steps and two at the
// same step, to NaN and to infinities; each set as its single steps, and a
// set out of bounds before the block takes no step (also where its state
// would step on within the bounds, as after its 3-D image blew up).
TEST_F(StepBlocks, SixSetsInLockstepStopEachAtItsOwnStep)
{
    const Meeting none = {STEPS, H / 2};  // x3 from -(8.5 H) meets nothing
    const struct {
        Meeting meeting[MAX_IC_SETS];
        uint8_t out_of_bounds[MAX_IC_SETS];
    } cases[] = {
        {{none, none, none, none, none, none}, {0, 0, 0, 0, 0, 0}},
        {{none, {2, 0}, none, {5, H / 2}, {2, H}, none}, {0, 0, 0, 0, 0, 0}},
        {{{0, 0}, none, none, none, none, {STEPS - 1, H}}, {0, 0, 0, 0, 0, 0}},
        {{none, none, {3, H / 2}, none, none, none}, {0, 0, 0, 0, 0, 0}},
        {{none, {2, 0}, none, {5, 0}, none, none}, {0, 0, 1, 0, 0, 0}},
        {{none, none, none, none, none, none}, {0, 0, 0, 0, 1, 0}},
    };
    int apart = 0;  // blocks where two sets stop at different steps
    for (int algorithm : FLOW_METHODS)
        for (const auto &c : cases) {
            make_builtin_current(19, {1});
            setup.ic_count = MAX_IC_SETS;
            method(algorithm, H);
            double state[MAX_IC_SETS][MAX_DIMENSION] = {}, next[MAX_IC_SETS][MAX_DIMENSION] = {};
            Outcome single[MAX_IC_SETS];
            for (int k = 0; k < MAX_IC_SETS; k++) {
                const Meeting &m = c.meeting[k];
                state[k][0] = k % 2;  // NaN or an infinity
                state[k][2] = -(m.step * H + m.offset);
                single[k] =
                    c.out_of_bounds[k] ? Outcome{0, bits(state[k])} : single_steps(state[k], STEPS);
            }
            for (int k = 0; k < MAX_IC_SETS; k++)
                for (int j = 0; j < k; j++)
                    apart += single[j].done < STEPS && single[k].done < STEPS &&
                             single[j].done != single[k].done;
            int done[MAX_IC_SETS];
            step_sets_block_method(algorithm)(
                SetsBlockArgs{MAX_IC_SETS, c.out_of_bounds, state, next, done}, STEPS, H);
            for (int k = 0; k < MAX_IC_SETS; k++) {
                EXPECT_EQ((Outcome{done[k], bits(state[k])}), single[k])
                    << "method " << algorithm << " set " << k;
                if (done[k] == STEPS) {
                    EXPECT_EQ(bits(next[k]), bits(state[k])) << "set " << k;
                }
            }
        }
    EXPECT_GE(apart, 3);
}

// One lockstep block of the current built-in and method over the six
// sets, each against its single steps; a set out of bounds takes none.
// Returns the sets that stopped within the block.
int expect_sets_as_single_steps(double (&state)[MAX_IC_SETS][MAX_DIMENSION],
                                const uint8_t *out_of_bounds, int steps, const std::string &what)
{
    Outcome single[MAX_IC_SETS];
    for (int k = 0; k < MAX_IC_SETS; k++)
        single[k] = out_of_bounds[k] ? Outcome{0, bits(state[k])} : single_steps(state[k], steps);
    double next[MAX_IC_SETS][MAX_DIMENSION] = {};
    int done[MAX_IC_SETS];
    step_sets_block_method(setup.algorithm)(
        SetsBlockArgs{MAX_IC_SETS, out_of_bounds, state, next, done}, steps, setup.step_size);
    int stopped = 0;
    for (int k = 0; k < MAX_IC_SETS; k++) {
        EXPECT_EQ((Outcome{done[k], bits(state[k])}), single[k]) << what << ", set " << k;
        if (done[k] == steps) {
            EXPECT_EQ(bits(next[k]), bits(state[k])) << what << ", set " << k;
        }
        stopped += single[k].done < steps;
    }
    return stopped;
}

const uint8_t ALL_LIVE[MAX_IC_SETS] = {};

#if KALIVO_SET_PAIRS
// The built-ins the pair road takes, so that the tests below run on it.
TEST(SetPairs, TheTestedBuiltinsRunOnPairs)
{
    EXPECT_TRUE(set_pairs::paired_builtin<8>);
    EXPECT_TRUE(set_pairs::paired_builtin<16>);
    EXPECT_FALSE(set_pairs::paired_builtin<19>) << "a formula with a quotient";
}
#endif

// Every built-in flow whose formula runs on pairs gives each of six sets
// the bits of its single steps, over blocks that pass whole, with every
// method: the formulas' operations on pairs are those on doubles.
TEST_F(StepBlocks, PairedFormulasGiveEachSetTheBitsOfItsSingleSteps)
{
    int whole = 0;  // blocks with all six sets through
    for (int k = 0; k < FIXED_EQUATIONS; k++) {
        if (BUILTINS[k].kind != KIND_FLOW)
            continue;
        for (int algorithm : FLOW_METHODS) {
            reset_builtin_records();
            make_builtin_current(k, {0.5, -0.3, 0.2, 0.1, -0.4, 0.6, 0.25, -0.15, 0.35});
            method(algorithm, 1.0 / 64);
            double state[MAX_IC_SETS][MAX_DIMENSION] = {};
            for (int s = 0; s < MAX_IC_SETS; s++)
                for (int i = 0; i < setup.dimension; i++)
                    state[s][i] = 0.3 + 0.17 * s - 0.11 * i;
            whole += expect_sets_as_single_steps(state, ALL_LIVE, 64,
                                                 "built-in " + std::to_string(k) + " method " +
                                                     std::to_string(algorithm)) == 0;
        }
    }
    EXPECT_GE(whole, 60);
}

// x1' = x2, x2' = 1: x2 at a stage point is a stage value, so a set whose x2
// starts c below the limit reaches it exactly where its stage point has
// gone c on (x2 + 0, + H / 2, + H within a step), and one ulp more is beyond
// there. Six sets at or past the limit at different steps and stages, in
// either lane of a pair, two at one step, with NaN, infinities and values
// beyond from the start; each set stops at its own step.
TEST_F(StepBlocks, SetsOnPairsStopEachAtItsOwnStepAndStage)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The distance to the limit in steps H, and whether one ulp beyond.
    struct Start {
        double c;
        bool beyond;
    };
    const Start far = {1e6, false};
    const struct {
        Start start[MAX_IC_SETS];
        double special[MAX_IC_SETS];  // x2 itself where not 0
    } cases[] = {
        {{far, far, far, far, far, far}, {}},
        {{far, far, far, far, far, {STEPS - 1 + 1.0, true}}, {}},
        {{{0, true}, far, far, far, far, far}, {}},
        {{far, {2.5, true}, far, {2.5, false}, {7, false}, {8, false}}, {}},
        {{{3, true}, {5.5, true}, {1, true}, far, {3, true}, far}, {}},
        {{far, far, far, {4.5, true}, {4.5, true}, far}, {}},
        {{far, far, far, far, far, far}, {0, nan, 0, 0, 0, 0}},
        {{far, far, far, far, far, far}, {0, 0, 0, 0, -inf, 0}},
        {{far, far, far, far, far, far}, {inf, 0, 0, 0, 0, -std::nextafter(LIMIT, inf)}},
        {{far, far, far, far, far, far}, {0, 0, -LIMIT, 0, 0, 0}},
    };
    int stopped = 0;
    for (int algorithm : FLOW_METHODS)
        for (size_t n = 0; n < std::size(cases); n++) {
            make_builtin_current(8, {1, 0, 0, 0});
            method(algorithm, H);
            double state[MAX_IC_SETS][MAX_DIMENSION] = {};
            for (int k = 0; k < MAX_IC_SETS; k++) {
                const Start &s = cases[n].start[k];
                const double at_limit = LIMIT - s.c * H;
                state[k][0] = LIMIT * k;
                state[k][1] = s.beyond ? std::nextafter(at_limit, inf) : at_limit;
                if (cases[n].special[k] != 0)
                    state[k][1] = cases[n].special[k];
            }
            stopped += expect_sets_as_single_steps(state, ALL_LIVE, STEPS,
                                                   "case " + std::to_string(n) + " method " +
                                                       std::to_string(algorithm));
        }
    // Each method stops sets beyond at a step within the block.
    EXPECT_GE(stopped, 3 * 14);
}

// The Lorenz system from states ever farther out, where the steps run
// away: the sets leave the bounds at steps and stages of the formula's own
// choosing, on through infinities to NaN, sets 3 and 5 (of two pairs) from
// one state at the same step.
TEST_F(StepBlocks, LorenzSetsRunningAwayStopWhereTheirSingleStepsStop)
{
    const double scales[MAX_IC_SETS] = {20, 120, 300, 700, 1600, 300};
    int stopped = 0;
    for (int algorithm : FLOW_METHODS)
        for (double h : {0.005, 0.02}) {
            make_builtin_current(16, {10, 28, 8.0 / 3});
            method(algorithm, h);
            double state[MAX_IC_SETS][MAX_DIMENSION] = {};
            for (int k = 0; k < MAX_IC_SETS; k++)
                for (int i = 0; i < 3; i++)
                    state[k][i] = scales[k] * (i == 1 ? -1 : 1);
            stopped += expect_sets_as_single_steps(state, ALL_LIVE, 64,
                                                   "method " + std::to_string(algorithm) + " h " +
                                                       std::to_string(h));
        }
    EXPECT_GE(stopped, 3 * 2 * 2);
}

double from_bits(uint64_t b)
{
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

template <int N>
void expect_bit_bound_follows_the_rule(double v)
{
    for (int at = 0; at < N; at++) {
        double k[N];
        std::fill(k, k + N, -LIMIT / 2);
        k[at] = v;
        const double state[N] = {};
        stages::BitBound<N> bound;
        for (int stage = 0; stage < 100; stage++)
            bound(state);
        bound(k);
        bound(state);
        EXPECT_EQ(bound.within_bounds(state), !beyond_blowup_limit(v))
            << "dimension " << N << " coordinate " << at << " value " << v;
    }
}

// Magnitudes at the edges of the blow-up rule: zero, the smallest
// subnormal, 1, the limit and its neighbours, the largest double, infinity
// and NaN, quiet, signalling and with a payload.
std::vector<double> edge_values()
{
    const double inf = std::numeric_limits<double>::infinity();
    return {0.0,
            std::numeric_limits<double>::denorm_min(),
            1.0,
            LIMIT,
            std::nextafter(LIMIT, 0.0),
            std::nextafter(LIMIT, inf),
            std::numeric_limits<double>::max(),
            inf,
            std::numeric_limits<double>::quiet_NaN(),
            from_bits(0x7ff0000000000001u),
            from_bits(0x7ff4000000c0ffeeu)};
}

// The bound on the bits of the stage values against the rule, for each
// value at each coordinate of a stage among values well within: both signs
// of zero, the smallest subnormal, the limit and its neighbours, the
// largest double, infinities and NaN of either sign, quiet, signalling and
// with a payload; and after many stages within.
TEST(StageBitBound, FollowsTheBlowUpRuleForEveryKindOfValue)
{
    for (double magnitude : edge_values())
        for (double v : {magnitude, -magnitude}) {
            expect_bit_bound_follows_the_rule<1>(v);
            expect_bit_bound_follows_the_rule<3>(v);
            expect_bit_bound_follows_the_rule<MAX_DIMENSION>(v);
        }
}

#if KALIVO_SET_PAIRS
// The maxima of the pairs against the rule, for each value of the table
// above in either lane of each coordinate, among values well within; a
// NaN stage value is caught by the state it leaves in a flow.
TEST(SetPairBound, FollowsTheBlowUpRuleInEveryLane)
{
    using set_pairs::SetPair;
    constexpr int N = 3;
    for (double magnitude : edge_values())
        for (double v : {magnitude, -magnitude})
            for (int at = 0; at < N; at++)
                for (int lane = 0; lane < 2; lane++) {
                    double lanes[2][N];
                    std::fill(&lanes[0][0], &lanes[0][0] + 2 * N, -LIMIT / 2);
                    lanes[lane][at] = v;
                    SetPair k[N], within[N];
                    for (int i = 0; i < N; i++) {
                        k[i] = SetPair(_mm_set_pd(lanes[1][i], lanes[0][i]));
                        within[i] = SetPair(1.0);
                    }
                    set_pairs::PairMaxBound<N> bound;
                    bound(within);
                    bound(k);
                    bound(within);
                    const SetPair *state = std::isnan(v) ? k : within;
                    EXPECT_EQ(bound.within_bounds(state), !beyond_blowup_limit(v))
                        << "coordinate " << at << " lane " << lane << " value " << v;
                }
}
#endif

}  // namespace
