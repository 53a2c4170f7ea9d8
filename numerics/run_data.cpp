// The record of the last run's shown steps and crossings. The lists get
// their whole bound at the first run's start and keep it, so no run
// allocates while it steps; past the bound rows are only counted.
#include "numerics/run_data.h"

RunData run_data;

void reset_run_data()
{
    run_data = RunData{};
}

void reserve_run_data()
{
    // Address space only: pages are touched as rows arrive.
    RunRows *const lists[2] = {&run_data.orbit, &run_data.crossings};
    for (RunRows *list : lists)
        if (!list->values)
            list->values.reset(new double[RUN_DATA_MAX_DOUBLES]);
}

void begin_run_data(int dimension, bool cut)
{
    if (run_data.held && run_data.any && run_data.dimension == dimension) {
        run_data.cut = run_data.cut || cut;
        return;
    }
    bool held = run_data.held;
    reserve_run_data();
    run_data.orbit.count = run_data.crossings.count = 0;
    run_data.orbit_dropped = run_data.crossings_dropped = 0;
    run_data.dimension = dimension;
    run_data.cut = cut;
    run_data.held = held;
    run_data.any = true;
}

void hold_run_data(bool held)
{
    run_data.held = held;
}

namespace {

bool valid(int k)
{
    return k >= 0 && k < MAX_IC_SETS && run_data.dimension > 0;
}

void append_row(RunRows &list, int64_t &dropped, int k, double t, const double *x)
{
    const int dimension = run_data.dimension;
    const size_t used = list.count;
    if (used + size_t(dimension) + 2 > RUN_DATA_MAX_DOUBLES) {
        ++dropped;
        return;
    }
    double *row = list.values.get() + used;
    row[0] = t;
    row[1] = double(k + 1);
    for (int i = 0; i < dimension; ++i)
        row[2 + i] = x[i];
    list.count = used + size_t(dimension) + 2;
}

}  // namespace

void record_run_crossing(int k, double t, const double *x, double fraction)
{
    if (!valid(k))
        return;
    double q[MAX_DIMENSION];
    const double *from = run_data.last_state[k];
    for (int i = 0; i < run_data.dimension; ++i)
        q[i] = from[i] + fraction * (x[i] - from[i]);
    const double t0 = run_data.last_time[k];
    append_row(run_data.crossings, run_data.crossings_dropped, k, t0 + fraction * (t - t0), q);
}
