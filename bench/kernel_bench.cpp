// Cost of the kernel's hot primitives as an orbit run calls them: gk_point
// and gk_line_to on short orbit-like segments, with and without the Flash
// cross-hair, against a bare framebuffer store. On Google Benchmark's
// interleaved repetitions; prints the ratios with their spread at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "bench/repetition_report.h"
#include "graphics/kernel/gk.h"

namespace {

constexpr int PATH_LEN = 4096;
float path_x[PATH_LEN], path_y[PATH_LEN];

// A slowly turning spiral in the world window (-1, -1)-(1, 1): steps of a
// pixel or two, like an orbit with a small step size.
void make_path()
{
    for (int i = 0; i < PATH_LEN; ++i) {
        double t = i * 0.01, r = 0.3 + 0.6 * (i % 1000) / 1000.0;
        path_x[i] = float(r * std::cos(t));
        path_y[i] = float(r * std::sin(t));
    }
}

void plot_view()
{
    gk_reset();
    gk_set_viewport(0.125f, 0.005f, 0.999f, 0.463f, 7, 0);
    gk_set_world(-1, -1, 1, 1);
    gk_set_colour(10);
}

void BM_RawStore(benchmark::State &state)
{
    plot_view();
    int i = 0;
    for (auto _ : state) {
        int x = 100 + int((path_x[i] + 1) * 200), y = 10 + int((path_y[i] + 1) * 70);
        gk_framebuffer[y][x] = 10;
        benchmark::ClobberMemory();
        i = (i + 1) & (PATH_LEN - 1);
    }
}

void BM_Point(benchmark::State &state)
{
    plot_view();
    int i = 0;
    for (auto _ : state) {
        gk_point(path_x[i], path_y[i]);
        i = (i + 1) & (PATH_LEN - 1);
    }
}

void BM_LineTo(benchmark::State &state)
{
    plot_view();
    gk_move_to(path_x[0], path_y[0]);
    int i = 0;
    for (auto _ : state) {
        gk_line_to(path_x[i], path_y[i]);
        i = (i + 1) & (PATH_LEN - 1);
    }
}

void BM_LineToWithCrosshair(benchmark::State &state)
{
    plot_view();
    gk_set_crosshair(5, 5, 14);
    gk_move_to(path_x[0], path_y[0]);
    int i = 0;
    for (auto _ : state) {
        gk_line_to(path_x[i], path_y[i]);
        gk_crosshair_at(path_x[i], path_y[i]);
        i = (i + 1) & (PATH_LEN - 1);
    }
    gk_crosshair_off();
}

BENCHMARK(BM_RawStore);
BENCHMARK(BM_Point);
BENCHMARK(BM_LineTo);
BENCHMARK(BM_LineToWithCrosshair);

}  // namespace

int main(int argc, char **argv)
{
    make_path();
    initialize_repetitions(&argc, argv, 5);
    RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nper call / one bare framebuffer store:\n");
    for (const char *name : {"BM_Point", "BM_LineTo", "BM_LineToWithCrosshair"})
        print_ratio(name, reporter.rounds(name, "BM_RawStore"), 1, 0);
    return 0;
}
