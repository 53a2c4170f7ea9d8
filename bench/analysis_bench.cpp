// The analysis commands against their yardsticks. Lyapunov: the spectrum of
// the Lorenz system over 10^6 Runge-Kutta steps (dual-number steps and a
// Gram-Schmidt per step) against a Go of the same steps (run_go, PhasePort
// and Set up open, headless, every step drawn), target at most 4 times; and,
// for scale, against a Go drawing every 1000th step and the hand-written
// Runge-Kutta loop of the same steps.
// Nullclines: the pendulum's over the Big View PhasePort at its pixels
// (marching squares with the pole checks, drawing included), target under
// 20 ms, against a hand-written loop that only evaluates the formula at
// the same grid points. Rounds alternate; prints best times, the median
// ratio with its spread.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/baseline_loops.h"
#include "bench/bench_report.h"
#include "bench/bench_start.h"
#include "graphics/analysis_curves.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "numerics/lyapunov.h"
#include "numerics/nullclines.h"
#include "shell/nullcline_command.h"
#include "shell/records/setup_state.h"
#include "shell/run_control.h"

namespace {

constexpr long STEPS = 1000000;
constexpr double STEP = 0.001;
constexpr int ROUNDS = 5;

double lyapunov_run()
{
    lorenz_settings(STEPS, STEP, 1);
    const double start[3] = {1.0, 1.0, 1.0};
    LyapunovResult r;
    const double t = seconds_of([&] { lyapunov_spectrum(start, 0, STEPS, nullptr, r); });
    keep_alive(r);
    return t;
}

void lyapunov_rounds()
{
    RatioRounds against_go, against_fast_go, against_loop;
    for (int round = 0; round < ROUNDS; round++) {
        const double spectrum = lyapunov_run();
        lorenz_settings(STEPS, STEP, 1);
        init_screen();
        const double go = seconds_of([] { run_go(); });
        lorenz_settings(STEPS, STEP, 1000);
        init_screen();
        const double fast_go = seconds_of([] { run_go(); });
        lorenz_settings(STEPS, STEP, 1);
        double x[3] = {1.0, 1.0, 1.0};
        const double loop = seconds_of([&] { lorenz_loop(x, 10.0, 28.0, 8.0 / 3.0, STEP, STEPS); });
        keep_alive(x);
        against_go.add(spectrum, go);
        against_fast_go.add(spectrum, fast_go);
        against_loop.add(spectrum, loop);
    }
    print_ratio("Lyapunov spectrum / Go (jumps 1)", against_go, 1e9 / STEPS, 4.0);
    print_ratio("Lyapunov spectrum / Go (jumps 1000)", against_fast_go, 1e9 / STEPS, 0);
    print_ratio("Lyapunov spectrum / hand-written RK4", against_loop, 1e9 / STEPS, 0);
}

// The pendulum at program start in the Big View PhasePort.
void pendulum_big_view(int *width, int *height)
{
    set_defaults();
    setup.current_equation = 1;
    setup.dimension = 2;
    init_screen();
    setup.top_view = VIEW_NONE;
    setup.bottom_view = VIEW_NONE;
    setup.big_view = VIEW_PHASE_PORT;
    draw_view(VIEW_PHASE_PORT);
    phase_plot_pixels(VIEW_PHASE_PORT, width, height);
}

// Every grid point's two derivatives, the least a nullcline search must do.
double grid_loop(int width, int height)
{
    const double g = 9.81, c = 0.5, l = 1.0, m = 1.0;
    double sum = 0;
    const double dx = (setup.x_max - setup.x_min) / width,
                 dy = (setup.y_max - setup.y_min) / height;
    std::vector<double> values((size_t)(width + 1) * (height + 1) * 2);
    for (int j = 0; j <= height; j++)
        for (int i = 0; i <= width; i++) {
            const double x1 = setup.x_min + i * dx, x2 = setup.y_min + j * dy;
            values[((size_t)j * (width + 1) + i) * 2] = x2;
            values[((size_t)j * (width + 1) + i) * 2 + 1] =
                (g * std::sin(x1) + c / m * x2) * (-1 / l);
        }
    for (double v : values)
        sum += v > 0;
    return sum;
}

void nullcline_rounds()
{
    RatioRounds rounds;
    int width = 0, height = 0;
    std::vector<double> times;
    size_t segments = 0;
    for (int round = 0; round < ROUNDS; round++) {
        pendulum_big_view(&width, &height);
        const double t = seconds_of([] { draw_nullclines(); });
        segments = analysis_curves.nullclines.size();
        double kept = 0;
        rounds.add(t, seconds_of([&] { kept = grid_loop(width, height); }));
        keep_alive(kept);
        times.push_back(t);
    }
    std::printf("nullclines of the pendulum, %d x %d pixels, %zu segments\n", width, height,
                segments);
    print_ratio("nullclines / formula at the grid points", rounds,
                1.0 / ((width + 1.0) * (height + 1.0)) * 1e9, 0);
    const double best = *std::min_element(times.begin(), times.end()), median = median_of(times);
    std::printf("nullclines: best %.2f ms, median %.2f ms (%.2f..%.2f)  target < 20 ms\n",
                best * 1e3, median * 1e3, times.front() * 1e3, times.back() * 1e3);
}

}  // namespace

int main()
{
    if (!bench_start("analysis_bench"))
        return 1;
    std::printf("%d alternating rounds; best ns per step (per grid point for the nullclines)\n",
                ROUNDS);
    lyapunov_rounds();
    nullcline_rounds();
    return 0;
}
