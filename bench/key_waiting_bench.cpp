// Cost of the keyboard poll a computation makes once per step: kb_key_waiting
// over the script back-end and, when a display is reachable, over the window
// (with and without a frame changing every step), against a bare orbit step.
// On Google Benchmark's interleaved repetitions; prints the ratios with
// their spread at the end.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/repetition_report.h"
#include "graphics/kernel/gk.h"
#include "graphics/kernel/keyboard.h"
#include "graphics/kernel/platform/sdl_backend.h"

namespace {

// Both stay null until main fills them in. The benchmarks are registered before main runs, so they
// take the address of these pointers and read the value only when they start; a window still null
// then means no display.
Backend *script = nullptr;
Backend *window = nullptr;

// One Runge-Kutta step of the Lorenz system: a cheap, typical step.
struct State3 {
    double x = 1, y = 1, z = 1;
};

void lorenz(const State3 &s, State3 &d)
{
    d.x = 10 * (s.y - s.x);
    d.y = s.x * (28 - s.z) - s.y;
    d.z = s.x * s.y - 8.0 / 3.0 * s.z;
}

// Advances s in place by h: t holds the trial state for each slope, two at the half step and one
// at the full step, and s itself changes only after k4 is known.
void rk4_step(State3 &s, double h)
{
    State3 k1, k2, k3, k4, t;
    lorenz(s, k1);
    t = {s.x + h / 2 * k1.x, s.y + h / 2 * k1.y, s.z + h / 2 * k1.z};
    lorenz(t, k2);
    t = {s.x + h / 2 * k2.x, s.y + h / 2 * k2.y, s.z + h / 2 * k2.z};
    lorenz(t, k3);
    t = {s.x + h * k3.x, s.y + h * k3.y, s.z + h * k3.z};
    lorenz(t, k4);
    s.x += h / 6 * (k1.x + 2 * k2.x + 2 * k3.x + k4.x);
    s.y += h / 6 * (k1.y + 2 * k2.y + 2 * k3.y + k4.y);
    s.z += h / 6 * (k1.z + 2 * k2.z + 2 * k3.z + k4.z);
}

// Points of the attractor, so that every benchmark steps and draws the same.
constexpr int PATH_LEN = 4096;
State3 path[PATH_LEN];

void make_path()
{
    State3 s;
    // Drops the first 20 time units (20000 steps of 0.001), so the start at (1, 1, 1) has settled
    // onto the attractor before points are kept.
    for (int i = 0; i < 20000; i++)
        rk4_step(s, 0.001);
    for (State3 &p : path) {
        // Keeps every tenth step, so neighbouring points lie 0.01 time units apart and the 4096
        // points span about 41.
        for (int k = 0; k < 10; k++)
            rk4_step(s, 0.001);
        p = s;
    }
}

// A step from path point i, drawn at its end.
inline void step_and_draw(int i)
{
    // Works on a copy, so the path stays unchanged and each pass over it draws the same points.
    State3 s = path[i];
    rk4_step(s, 0.001);
    gk_point((float)s.x, (float)s.z);
}

void plot_view()
{
    gk_reset();
    gk_set_viewport(0.125f, 0.005f, 0.999f, 0.463f, 7, 0);
    // Fits the x and z that step_and_draw plots: x within -25..25, z within 0..50.
    gk_set_world(-25, 0, 25, 50);
    gk_set_colour(10);
}

void BM_Step(benchmark::State &state)
{
    State3 s;
    for (auto _ : state) {
        rk4_step(s, 0.001);
        benchmark::DoNotOptimize(s);
    }
}

void BM_StepPoll(benchmark::State &state, Backend **backend)
{
    if (!*backend) {
        state.SkipWithError("no display");
        return;
    }
    current_backend = *backend;
    State3 s;
    int seen = 0;
    for (auto _ : state) {
        rk4_step(s, 0.001);
        benchmark::DoNotOptimize(s);
        // Summing the results uses each poll's answer and shows afterwards whether a key came in,
        // which would spoil the timing.
        seen += kb_key_waiting();
    }
    if (seen)
        state.SkipWithError("a key arrived during the run");
}

void BM_StepPoint(benchmark::State &state)
{
    plot_view();
    int i = 0;
    for (auto _ : state) {
        step_and_draw(i);
        // The mask wraps the index only because PATH_LEN is a power of two: 4095 + 1 = 4096, and
        // 4096 & 4095 = 0.
        i = (i + 1) & (PATH_LEN - 1);
    }
}

// Drawing every step: the window also presents a frame about 60 times a second.
void BM_StepPointPoll(benchmark::State &state, Backend **backend)
{
    if (!*backend) {
        state.SkipWithError("no display");
        return;
    }
    plot_view();
    current_backend = *backend;
    int seen = 0, i = 0;
    for (auto _ : state) {
        step_and_draw(i);
        i = (i + 1) & (PATH_LEN - 1);
        seen += kb_key_waiting();
    }
    if (seen)
        state.SkipWithError("a key arrived during the run");
}

BENCHMARK(BM_Step);
// The capture name becomes part of the benchmark name, "BM_StepPoll/script", which main looks up
// for the ratios.
BENCHMARK_CAPTURE(BM_StepPoll, script, &script);
BENCHMARK_CAPTURE(BM_StepPoll, window, &window);
BENCHMARK(BM_StepPoint);
BENCHMARK_CAPTURE(BM_StepPointPoll, window, &window);

}  // namespace

int main(int argc, char **argv)
{
    const char *script_path = "/tmp/kalivo-bench-empty.keys";
    if (std::FILE *f = std::fopen(script_path, "w"))
        std::fclose(f);
    script = make_script_backend(script_path, nullptr);
    make_path();
    window = make_sdl_backend();
    initialize_repetitions(&argc, argv, 5);
    RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nkb_key_waiting once per step, no key due, per step / without the poll:\n");
    print_ratio("BM_StepPoll/script", reporter.rounds("BM_StepPoll/script", "BM_Step"), 1, 0);
    print_ratio("BM_StepPoll/window", reporter.rounds("BM_StepPoll/window", "BM_Step"), 1, 0);
    print_ratio("BM_StepPointPoll/window",
                reporter.rounds("BM_StepPointPoll/window", "BM_StepPoint"), 1, 0);
    current_backend = nullptr;
    delete script;
    delete window;
    return 0;
}
