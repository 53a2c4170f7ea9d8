// The orbit diagram's columns: the same picture for any number of threads
// and on both roads (the workers' compiled loops, the calling thread's
// table road), against a hand-written logistic loop, the periods of known
// windows, the Rossler crossings, blow-ups and a stopped computation; the
// columns' largest Lyapunov exponents against known values.
#include "numerics/orbit_diagram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "equations/records/equation_table.h"
#include "numerics/diagram_exponents.h"
#include "shell/records/setup_state.h"
#include "tests/support/builtin_records.h"

namespace {

constexpr int LOGISTIC = 39, ROSSLER = 27;

class OrbitDiagramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_builtin_records();
        reset_orbit_diagram();
    }
    void TearDown() override { reset_orbit_diagram(); }

    OrbitDiagram logistic(double first, double last)
    {
        make_builtin_current(LOGISTIC, {3.8});
        setup.algorithm = 0;
        setup.ic_table[0][0] = 0.3;
        OrbitDiagram d;
        d.first = first, d.last = last;
        d.low = 0.0, d.high = 1.0;
        d.transient = 500;
        d.points = 400;
        return d;
    }

    OrbitDiagram rossler(double first, double last)
    {
        make_builtin_current(ROSSLER, {5.7});
        setup.algorithm = 3;
        setup.step_size = 0.05;
        setup.plane_a = 0, setup.plane_b = 1, setup.plane_c = 0, setup.plane_d = 0;
        setup.plane_direction = 1;
        for (int i = 0; i < 3; i++)
            setup.ic_table[0][i] = 1.0;
        OrbitDiagram d;
        d.first = first, d.last = last;
        d.low = 0.0, d.high = 12.0;
        d.transient = 150;
        d.plotted_time = 150;
        d.points = 1000;
        return d;
    }

    std::vector<uint16_t> picture(OrbitDiagram d, int threads, int columns, int rows)
    {
        d.threads = threads;
        compute_diagram(d, columns, rows);
        return std::vector<uint16_t>(diagram_picture.hits, diagram_picture.hits + columns * rows);
    }

    // Rows of column c that were hit, as groups of neighbouring rows.
    int branches(int c)
    {
        const uint16_t *h = diagram_picture.hits + c * diagram_picture.rows;
        int groups = 0;
        for (int r = 0; r < diagram_picture.rows; r++)
            if (h[r] && (r == 0 || !h[r - 1]))
                groups++;
        return groups;
    }

    long hits_in(int c)
    {
        long n = 0;
        for (int r = 0; r < diagram_picture.rows; r++)
            n += diagram_picture.hits[c * diagram_picture.rows + r];
        return n;
    }
};

TEST_F(OrbitDiagramTest, OneAndFourThreadsGiveTheSamePicture)
{
    EXPECT_EQ(picture(logistic(2.8, 4.0), 1, 200, 150), picture(logistic(2.8, 4.0), 4, 200, 150));
    const std::vector<uint16_t> one = picture(rossler(2.0, 6.0), 1, 24, 100);
    EXPECT_EQ(one, picture(rossler(2.0, 6.0), 4, 24, 100));
    long total = 0;
    for (uint16_t h : one)
        total += h;
    EXPECT_GT(total, 24 * 10) << "every column crosses the plane";
}

// Each column is the plain loop x = r x (1 - x) from the first set, its
// iterates after the transient counted in the rows they fall in.
TEST_F(OrbitDiagramTest, LogisticColumnsAreTheHandWrittenLoop)
{
    const OrbitDiagram d = logistic(2.9, 4.0);
    const int columns = 64, rows = 90;
    const std::vector<uint16_t> got = picture(d, 3, columns, rows);
    std::vector<uint16_t> want(columns * rows, 0);
    for (int c = 0; c < columns; c++) {
        const double r = diagram_column_value(d, c, columns);
        double x = 0.3;
        for (int n = 0; n < 500; n++)
            x = r * x * (1 - x);
        for (int n = 0; n < 400; n++) {
            x = r * x * (1 - x);
            const double y = (1.0 - x) * (rows / 1.0);
            if (y >= 0 && y < rows)
                want[c * rows + (int)y]++;
        }
    }
    EXPECT_EQ(got, want);
}

// One column at each value: its branches are the period of the orbit.
TEST_F(OrbitDiagramTest, PeriodsOfTheKnownWindows)
{
    struct Case {
        double r;
        int period;
    };
    const Case cases[] = {{2.9, 1}, {3.2, 2}, {3.5, 4}, {3.83, 3}};
    for (const Case &k : cases) {
        OrbitDiagram d = logistic(k.r, k.r);
        d.transient = 5000;
        compute_diagram(d, 1, 300);
        EXPECT_EQ(branches(0), k.period) << k.r;
        EXPECT_EQ(hits_in(0), 400) << k.r;
    }
}

// The Rossler system's crossings of y = 0 upwards: one loop at c = 2.5, two
// after the first doubling (c = 3.5), four after the second (c = 4.1).
TEST_F(OrbitDiagramTest, RosslerCrossingsDoubleTheirLoops)
{
    struct Case {
        double c;
        int loops;
    };
    const Case cases[] = {{2.5, 1}, {3.5, 2}, {4.1, 4}};
    for (const Case &k : cases) {
        OrbitDiagram d = rossler(k.c, k.c);
        d.transient = 400;
        d.plotted_time = 200;
        compute_diagram(d, 1, 1200);
        EXPECT_EQ(branches(0), k.loops) << k.c;
    }
}

// The workers' compiled loop and the calling thread's road through the
// table (a built-in at another dimension than its own) give the same bits,
// and the table keeps its value.
TEST_F(OrbitDiagramTest, BothRoadsGiveTheSamePicture)
{
    const std::vector<uint16_t> compiled = picture(logistic(3.4, 3.9), 4, 40, 80);
    OrbitDiagram d = logistic(3.4, 3.9);
    setup.dimension = 2;
    setup.ic_table[0][1] = 0.0;
    EXPECT_EQ(picture(d, 4, 40, 80), compiled);
    EXPECT_EQ(equation_table[LOGISTIC].parameters[0].value, 3.8);
}

// An orbit that leaves the bounds ends its column; with a fallback start
// the column starts again from there.
TEST_F(OrbitDiagramTest, ABlownUpColumnIsEmptyUnlessItHasAFallback)
{
    OrbitDiagram d = logistic(3.2, 3.2);
    setup.ic_table[0][0] = 5.0;
    compute_diagram(d, 1, 100);
    EXPECT_EQ(hits_in(0), 0);
    d.has_fallback = true;
    d.fallback[0] = 0.5;
    compute_diagram(d, 1, 100);
    EXPECT_EQ(hits_in(0), 400);
    EXPECT_EQ(branches(0), 2);
}

// Stopped at once, the computation ends; every column said to be done
// holds its whole result.
TEST_F(OrbitDiagramTest, AStoppedDiagramKeepsItsDoneColumnsWhole)
{
    const std::vector<uint16_t> whole = picture(rossler(2.0, 6.0), 2, 16, 60);
    OrbitDiagram d = rossler(2.0, 6.0);
    d.threads = 2;
    start_diagram(d, 16, 60);
    stop_diagram();
    for (int c = 0; c < 16; c++) {
        if (diagram_column_done(c)) {
            EXPECT_EQ(0, std::memcmp(&whole[c * 60], diagram_picture.hits + c * 60, 60 * 2)) << c;
        }
    }
}

// ln 2 for the logistic map at r = 4, below zero at period 2 and 4 and in
// the period-3 window, above it in the chaos between; the table keeps its value.
TEST_F(OrbitDiagramTest, ColumnExponentsOfTheLogisticMap)
{
    struct Case {
        double r;
        double low, high;  // the exponent lies between
    };
    const Case cases[] = {{3.2, -2, -0.1},
                          {3.5, -2, -0.05},
                          {3.7, 0.1, 0.6},
                          {3.83, -2, -0.05},
                          {4.0, std::log(2.0) - 0.02, std::log(2.0) + 0.02}};
    for (const Case &k : cases) {
        OrbitDiagram d = logistic(k.r, k.r);
        d.transient = 1000;
        d.points = 20000;
        start_diagram_exponents(d, 1);
        EXPECT_EQ(compute_diagram_exponents(0), 1);
        EXPECT_TRUE(diagram_exponents_done());
        EXPECT_GT(diagram_exponents[0], k.low) << k.r;
        EXPECT_LT(diagram_exponents[0], k.high) << k.r;
    }
    EXPECT_EQ(equation_table[LOGISTIC].parameters[0].value, 3.8);
    double lo, hi;
    diagram_exponent_range(1, &lo, &hi);
    EXPECT_LT(lo, 0.0);
    EXPECT_GE(hi, std::log(2.0) - 0.02);
}

// The workers' exponents, one tangent vector per column, are those of the
// Lyapunov code run column by column through the table, for any number of
// threads.
TEST_F(OrbitDiagramTest, WorkerExponentsAreTheLyapunovCodesOwn)
{
    OrbitDiagram logistic_sweep = logistic(3.3, 4.0);
    OrbitDiagram rossler_sweep = rossler(2.5, 5.5);
    rossler_sweep.transient = 50;
    rossler_sweep.plotted_time = 100;
    struct Case {
        OrbitDiagram *d;
        bool map;
        int columns;
    };
    const Case cases[] = {{&logistic_sweep, true, 7}, {&rossler_sweep, false, 4}};
    for (const Case &k : cases) {
        if (k.map)
            logistic(3.3, 4.0);
        else
            rossler(2.5, 5.5);
        std::vector<double> by_threads[2];
        for (int t = 0; t < 2; t++) {
            k.d->threads = t == 0 ? 1 : 4;
            start_diagram(*k.d, k.columns, 50, nullptr, true);
            ASSERT_TRUE(diagram_exponents_on_workers());
            while (!wait_diagram(1000)) {
            }
            by_threads[t].assign(diagram_exponents, diagram_exponents + k.columns);
        }
        EXPECT_EQ(
            0, std::memcmp(by_threads[0].data(), by_threads[1].data(), sizeof(double) * k.columns));
        start_diagram_exponents(*k.d, k.columns);
        while (compute_diagram_exponents(1000) < k.columns) {
        }
        for (int c = 0; c < k.columns; c++)
            EXPECT_NEAR(by_threads[0][c], diagram_exponents[c], 1e-9) << c;
    }
}

}  // namespace
