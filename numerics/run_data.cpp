// The record of the last run's shown steps and crossings. The vectors get
// their whole bound at the first run's start and keep it, so no run
// allocates while it steps; past the bound rows are only counted.
#include "numerics/run_data.h"

RunData run_data;

void reset_run_data() { run_data = RunData{}; }

void begin_run_data(int dimension, bool cut)
{
    if (run_data.held && run_data.any && run_data.dimension == dimension) {
        run_data.cut = run_data.cut || cut;
        return;
    }
    bool held = run_data.held;
    // Address space only: pages are touched as rows arrive.
    run_data.orbit.reserve(RUN_DATA_MAX_DOUBLES);
    run_data.crossings.reserve(RUN_DATA_MAX_DOUBLES);
    run_data.orbit.clear();
    run_data.crossings.clear();
    run_data.orbit_dropped = run_data.crossings_dropped = 0;
    run_data.dimension = dimension;
    run_data.cut = cut;
    run_data.held = held;
    run_data.any = true;
}

void hold_run_data(bool held) { run_data.held = held; }

namespace {

bool valid(int k) { return k >= 0 && k < MAX_IC_SETS && run_data.dimension > 0; }

void append_row(std::vector<double> &list, int64_t &dropped, int k, double t, const double *x)
{
    const size_t width = size_t(run_data.dimension) + 2;
    if (list.size() + width > RUN_DATA_MAX_DOUBLES) {
        ++dropped;
        return;
    }
    list.push_back(t);
    list.push_back(double(k + 1));
    list.insert(list.end(), x, x + run_data.dimension);
}

} // namespace

void record_run_step(int k, double t, const double *x)
{
    if (!valid(k)) return;
    append_row(run_data.orbit, run_data.orbit_dropped, k, t, x);
    for (int i = 0; i < run_data.dimension; ++i) run_data.last_state[k][i] = x[i];
    run_data.last_time[k] = t;
}

void record_run_crossing(int k, double t, const double *x, double fraction)
{
    if (!valid(k)) return;
    double q[MAX_DIMENSION];
    const double *from = run_data.last_state[k];
    for (int i = 0; i < run_data.dimension; ++i) q[i] = from[i] + fraction * (x[i] - from[i]);
    const double t0 = run_data.last_time[k];
    append_row(run_data.crossings, run_data.crossings_dropped, k, t0 + fraction * (t - t0), q);
}
