// The orbit diagram, headless. (1) The logistic map, r from 2.8 to 4, 640
// columns of 1,000 transient and 1,000 plotted iterates, computed on every
// core and drawn (frame and columns): milliseconds per whole diagram, target
// one frame (16 ms). (2) The Rossler sweep, c from 2 to 6, 400 columns,
// transient 200, then 300 time units of crossings of y = 0 upwards, step
// 0.01, Runge-Kutta: the speed-up of 2, 4, 8 and every thread over one
// (target 0.7 times the threads, up to 8), and one thread against a plain
// hand-written loop doing the same steps and crossings into the same hit
// counts (target 1.2). Rounds alternate; medians with their spread. (3) The
// heap allocations of a whole diagram once the workers exist (target none).
// (1) is also timed with the strip's exponents, computed by the workers
// after the columns, as F3 does.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/support/alloc_counter.h"
#include "bench/bench_report.h"
#include "bench/bench_start.h"
#include "equations/records/equation_table.h"
#include "graphics/diagram_view.h"
#include "numerics/diagram_exponents.h"  // diagram_exponents
#include "numerics/orbit_diagram.h"
#include "numerics/worker_pool.h"
#include "shell/records/setup_state.h"

namespace {

constexpr int LOGISTIC = 39, ROSSLER = 27;
constexpr int ROWS = 285;

OrbitDiagram logistic_sweep()
{
    set_defaults();
    setup.current_equation = LOGISTIC;
    setup.dimension = 1;
    setup.algorithm = 0;
    setup.ic_table[0][0] = 0.5;
    OrbitDiagram d;
    d.first = 2.8, d.last = 4.0;
    d.low = 0.0, d.high = 1.0;
    d.transient = 1000;
    d.points = 1000;
    return d;
}

OrbitDiagram rossler_sweep()
{
    set_defaults();
    setup.current_equation = ROSSLER;
    setup.dimension = 3;
    setup.algorithm = 3;
    setup.step_size = 0.01;
    setup.plane_a = 0, setup.plane_b = 1, setup.plane_c = 0, setup.plane_d = 0;
    setup.plane_direction = 1;
    setup.ic_table[0][0] = 1, setup.ic_table[0][1] = 1, setup.ic_table[0][2] = 0;
    OrbitDiagram d;
    d.first = 2.0, d.last = 6.0;
    d.low = 0.0, d.high = 12.0;
    d.transient = 200;
    d.plotted_time = 300;
    d.points = 100000;
    return d;
}

// The whole logistic diagram, computed and drawn as F3 draws it, with the
// strip's exponents when asked.
double drawn_logistic(const OrbitDiagram &d, bool strip)
{
    return seconds_of([&] {
        DiagramAxes axes = {};
        axes.first = d.first, axes.last = d.last, axes.low = d.low, axes.high = d.high;
        axes.strip = strip;
        draw_diagram_frame(axes);
        const PixelRect plot = {0, 17, 639, 17 + ROWS - 1};
        start_diagram(d, 640, ROWS, nullptr, strip);
        while (!wait_diagram(1000)) {
        }
        for (int c = 0; c < 640; c++)
            draw_diagram_column(plot, c, diagram_picture.hits + c * ROWS, d.points);
        if (strip)
            draw_diagram_strip(diagram_exponents, 640, -1, 1, "lyap");
    });
}

void logistic_target()
{
    OrbitDiagram d = logistic_sweep();
    for (bool strip : {false, true}) {
        std::vector<double> times;
        for (int round = 0; round < 21; round++)
            times.push_back(drawn_logistic(d, strip));
        const double median = median_of(times);
        std::printf("logistic diagram%s, 640 columns, %d threads: %.2f ms median (%.2f..%.2f), "
                    "target <= 16 ms\n",
                    strip ? " and its exponents" : "", machine_threads(), median * 1e3,
                    times.front() * 1e3, times.back() * 1e3);
    }
}

inline void rossler_rhs(double c, const double *x, double *r)
{
    r[0] = -(x[1] + x[2]);
    r[1] = x[0] + 0.2 * x[1];
    r[2] = (x[0] - c) * x[2] + 0.2;
}

// The plain loop: Runge-Kutta steps with a bound test on each new state, the
// crossings of y = 0 upwards with x interpolated, counted into the same rows.
void hand_rossler(const OrbitDiagram &d, int columns, uint16_t *hits)
{
    // The step and the step counts are inputs, as they are to the program.
    const double h = setup.step_size;
    const long transient = std::lround(d.transient / h), plotted = std::lround(d.plotted_time / h);
    const double scale = ROWS / (d.high - d.low);
    for (int col = 0; col < columns; col++) {
        uint16_t *out = hits + col * ROWS;
        std::memset(out, 0, sizeof(uint16_t) * ROWS);
        const double c = d.first + (d.last - d.first) * ((col + 0.5) / columns);
        double x[3] = {1, 1, 0};
        double prev = x[1];
        for (long n = 0; n < transient + plotted; n++) {
            double k1[3], k2[3], k3[3], k4[3], y[3], next[3];
            rossler_rhs(c, x, k1);
            for (int i = 0; i < 3; i++)
                y[i] = x[i] + 0.5 * h * k1[i];
            rossler_rhs(c, y, k2);
            for (int i = 0; i < 3; i++)
                y[i] = x[i] + 0.5 * h * k2[i];
            rossler_rhs(c, y, k3);
            for (int i = 0; i < 3; i++)
                y[i] = x[i] + h * k3[i];
            rossler_rhs(c, y, k4);
            bool beyond = false;
            for (int i = 0; i < 3; i++) {
                next[i] = x[i] + (h / 6) * (k1[i] + 2 * (k2[i] + k3[i]) + k4[i]);
                beyond |= !(std::fabs(next[i]) <= 1e7);
            }
            if (beyond)
                break;
            if (n >= transient && prev < 0 && next[1] >= 0) {
                const double v = x[0] + (-prev / (next[1] - prev)) * (next[0] - x[0]);
                const double row = (d.high - v) * scale;
                if (row >= 0 && row < ROWS && out[(int)row] != 0xFFFF)
                    out[(int)row]++;
            }
            prev = next[1];
            for (int i = 0; i < 3; i++)
                x[i] = next[i];
        }
    }
}

double rossler_time(OrbitDiagram d, int threads)
{
    d.threads = threads;
    return seconds_of([&] { compute_diagram(d, 400, ROWS); });
}

void rossler_targets()
{
    const OrbitDiagram d = rossler_sweep();
    static uint16_t hand[400 * ROWS];
    RatioRounds against_hand;
    for (int round = 0; round < 5; round++) {
        const double road = rossler_time(d, 1);
        const double base = seconds_of([&] { hand_rossler(d, 400, hand); });
        against_hand.add(road, base);
    }
    const long steps = 400L * 50000;
    print_ratio("rossler, one thread / hand loop (per step)", against_hand, 1e9 / steps, 1.2);
    std::printf("  same hit counts as the hand loop: %s\n",
                std::memcmp(hand, diagram_picture.hits, sizeof hand) == 0 ? "yes" : "no");
    int counts[] = {2, 4, 8, machine_threads()};
    for (int n : counts) {
        if (n > machine_threads())
            continue;
        RatioRounds rounds;
        for (int round = 0; round < 3; round++) {
            const double many = rossler_time(d, n);
            rounds.add(rossler_time(d, 1), many);
        }
        char what[64];
        std::snprintf(what, sizeof what, "rossler, speed-up of %d threads", n);
        print_ratio(what, rounds, 1e9 / steps, 0);
        std::printf("  (the ratio is the speed-up; target >= %.1f)\n", 0.7 * (n < 8 ? n : 8));
    }
}

void allocation_target()
{
    OrbitDiagram d = logistic_sweep();
    compute_diagram(d, 640, ROWS);
    alloc_count = 0;
    alloc_counting = true;
    compute_diagram(d, 640, ROWS);
    d = rossler_sweep();
    d.plotted_time = 10;
    compute_diagram(d, 400, ROWS);
    alloc_counting = false;
    std::printf("heap allocations in two whole diagrams: %ld (target 0)\n", alloc_count);
}

}  // namespace

int main()
{
    if (!bench_start("orbit_diagram_bench"))
        return 1;
    logistic_target();
    rossler_targets();
    allocation_target();
    return 0;
}
