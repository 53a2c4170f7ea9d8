// A Flow of the 30 x 30 grid with the default settings (the default linear
// equation, Runge-Kutta, step 0.1, time 0..15, PhasePort and Set up open,
// headless) against a plain hand-written loop of the same 900 orbits of 150
// steps. The two alternate over several rounds; prints the times, the ratio
// with its median and spread, and the heap allocations (target: none).
#pragma GCC optimize("O2")

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/bench_start.h"
#include "equations/records/equation_table.h"
#include "graphics/layout.h"
#include "numerics/flow.h"
#include "shell/records/setup_state.h"

namespace {

constexpr int GRID = 30;
constexpr int ROUNDS = 7;

void default_screen()
{
    set_defaults();
    init_screen();
}

// The grid's orbits by hand: x' = a x + b y, y' = c x + d y, classic RK4.
void plain_flow()
{
    const ParameterSlot *p = equation_table[0].parameters;
    const double a = p[0].value, b = p[1].value, c = p[2].value, d = p[3].value;
    const double h = setup.step_size;
    const int steps = int(setup.t_end / h + 0.5);
    double dx, dy;
    grid_spacing(GRID, &dx, &dy);
    double sum = 0;
    for (int row = 1; row <= GRID; row++)
        for (int column = 1; column <= GRID; column++) {
            double x = setup.x_min + column * dx, y = setup.y_max - row * dy;
            for (int n = 0; n < steps; n++) {
                const double k1x = a * x + b * y, k1y = c * x + d * y;
                const double x2 = x + 0.5 * h * k1x, y2 = y + 0.5 * h * k1y;
                const double k2x = a * x2 + b * y2, k2y = c * x2 + d * y2;
                const double x3 = x + 0.5 * h * k2x, y3 = y + 0.5 * h * k2y;
                const double k3x = a * x3 + b * y3, k3y = c * x3 + d * y3;
                const double x4 = x + h * k3x, y4 = y + h * k3y;
                const double k4x = a * x4 + b * y4, k4y = c * x4 + d * y4;
                x += h / 6 * (k1x + 2 * (k2x + k3x) + k4x);
                y += h / 6 * (k1y + 2 * (k2y + k3y) + k4y);
            }
            sum += x + y;
        }
    benchmark::DoNotOptimize(sum);
}

template <class F>
double seconds_of(F work)
{
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main()
{
    if (!bench_start("flow_bench"))
        return 1;
    std::printf("Flow %d x %d, default settings, against a plain -O2 loop of the same orbits; %d alternating rounds\n",
                GRID, GRID, ROUNDS);
    std::vector<double> ratios;
    double flow_best = 1e30, flow_worst = 0, plain_best = 1e30;
    for (int round = 0; round < ROUNDS; round++) {
        default_screen();
        const double flow = seconds_of([] {
            alloc_counting = true;
            run_flow(GRID);
            alloc_counting = false;
        });
        default_screen();
        const double plain = seconds_of(plain_flow);
        ratios.push_back(flow / plain);
        flow_best = std::min(flow_best, flow);
        flow_worst = std::max(flow_worst, flow);
        plain_best = std::min(plain_best, plain);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("Flow %.1f..%.1f ms (target well under 1000 ms), plain loop %.2f ms\n", flow_best * 1e3,
                flow_worst * 1e3, plain_best * 1e3);
    std::printf("Flow / plain loop: median %.2f (%.2f..%.2f)\n", ratios[ROUNDS / 2], ratios.front(), ratios.back());
    std::printf("heap allocations during the flows: %ld (target 0)\n", alloc_count);
    return 0;
}
