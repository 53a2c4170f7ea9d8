// The figure record against the loop a C++ programmer writes for the same
// job: one million points of a Lorenz-like spiral fed to the PhasePort's
// record (figure_line_to, a quarter-pixel merge against the strand's last
// point, the bound checked) and to a hand-written loop doing the same merge
// into one preallocated array of floats. The two alternate over several
// rounds, the record wiped before each; prints the ratio with its spread
// and the heap allocations of the recording rounds after the first.
#include <cmath>
#include <cstdio>
#include <vector>

#include "tests/support/alloc_counter.h"
#include "bench/bench_report.h"
#include "bench/bench_start.h"
#include "graphics/figure_record.h"
#include "graphics/layout.h"

namespace {

constexpr int POINTS = 1000000;
constexpr int ROUNDS = 9;
constexpr double TARGET = 2.0;

std::vector<double> xs, ys;

// A spiral that moves about a pixel per point, so few points merge and the
// bound is reached late.
void make_points()
{
    for (int i = 0; i < POINTS; ++i) {
        const double a = i * 0.01, r = 5 + 4 * std::sin(i * 0.0007);
        xs.push_back(r * std::cos(a));
        ys.push_back(r * std::sin(a));
    }
}

void record()
{
    figure_clear(VIEW_PHASE_PORT);
    for (int i = 0; i < POINTS; ++i)
        figure_line_to(VIEW_PHASE_PORT, FIGURE_ORBIT, 0, xs[size_t(i)], ys[size_t(i)], i == 0);
}

std::vector<float> kept;

void baseline(double qx, double qy)
{
    kept.clear();
    float lx = float(xs[0]), ly = float(ys[0]);
    kept.push_back(lx);
    kept.push_back(ly);
    for (int i = 1; i < POINTS; ++i) {
        const double x = xs[size_t(i)], y = ys[size_t(i)];
        if (std::fabs(x - lx) < qx && std::fabs(y - ly) < qy)
            continue;
        if (kept.size() >= 2 * FIGURE_MAX_POINTS)
            continue;
        lx = float(x);
        ly = float(y);
        kept.push_back(lx);
        kept.push_back(ly);
    }
    keep_alive(kept.back());
}

}  // namespace

int main()
{
    if (!bench_start("figure_record_bench"))
        return 1;
    set_defaults();
    init_screen();
    make_points();
    kept.reserve(2 * FIGURE_MAX_POINTS);
    double w[4], pw, ph;
    if (!figure_view_window(VIEW_PHASE_PORT, w, &pw, &ph))
        return 1;
    const double qx = std::fabs(w[2] - w[0]) / (4 * pw), qy = std::fabs(w[3] - w[1]) / (4 * ph);
    std::printf(
        "Figure record, %d points into the PhasePort / hand-written merging loop, %d alternating "
        "rounds; best ns per point\n",
        POINTS, ROUNDS);
    RatioRounds rounds;
    record();  // the first recording takes the record's memory
    for (int round = 0; round < ROUNDS; ++round) {
        const double road = seconds_of([] {
            alloc_counting = true;
            record();
            alloc_counting = false;
        });
        rounds.add(road, seconds_of([&] { baseline(qx, qy); }));
    }
    std::printf("points kept: %zu of %d (baseline %zu)\n",
                figure_views[VIEW_PHASE_PORT].points.size(), POINTS, kept.size() / 2);
    print_ratio("figure_line_to", rounds, 1e9 / POINTS, TARGET);
    std::printf("heap allocations while recording: %ld (target 0)\n", alloc_count);
    return 0;
}
