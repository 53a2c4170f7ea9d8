// The data of the last run for export: every shown step of every set (time,
// set, state) and every counted crossing of the cut plane, in memory up to a
// fixed bound. Fed by the orbit driver and the Poincare cut; read by F6.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "shell/records/setup_state.h"

// Doubles kept per list; past it rows are counted but dropped.
constexpr size_t RUN_DATA_MAX_DOUBLES = size_t(1) << 21;

// A list of rows stored flat in one block of the whole bound, taken at the
// first run's start and kept: a row is appended with a bounds test and its
// stores, as a run that shows every step appends one per step.
struct RunRows {
    std::unique_ptr<double[]> values;
    size_t count = 0;  // doubles in use

    size_t size() const { return count; }
    const double &operator[](size_t i) const { return values[i]; }
    const double *data() const { return values.get(); }
};

// Rows are stored flat, each t, set, x1..x_dimension.
struct RunData {
    int dimension = 0;
    RunRows orbit;              // shown steps
    RunRows crossings;          // counted crossings, state interpolated
    int64_t orbit_dropped = 0;  // rows past the bound, not kept
    int64_t crossings_dropped = 0;
    bool cut = false;   // the run cut a plane
    bool held = false;  // a new start keeps adding (Orbit's second half)
    bool any = false;   // some run has started since program start
    // The last shown state and time of each set, for interpolating crossings.
    double last_state[MAX_IC_SETS][MAX_DIMENSION] = {};
    double last_time[MAX_IC_SETS] = {};
};
extern RunData run_data;

// Back to program start. For tests.
void reset_run_data();
// Gives both lists their whole bound now (address space only), so that not
// even the first run allocates; a list without it gets it at its first run.
void reserve_run_data();
// A run starts: the lists empty, unless held.
void begin_run_data(int dimension, bool cut);
// While held, begin_run_data keeps what is there (both halves of Orbit make one run).
void hold_run_data(bool held);
// Shown step of set k at time t; past the bound the row is only counted.
// Inline: a run that shows every step records a row a step.
inline void record_run_step(int k, double t, const double *x)
{
    RunRows &list = run_data.orbit;
    const int dimension = run_data.dimension;
    if (k < 0 || k >= MAX_IC_SETS || dimension <= 0)
        return;
    double *const last = run_data.last_state[k];
    if (list.count + size_t(dimension) + 2 > RUN_DATA_MAX_DOUBLES) {
        ++run_data.orbit_dropped;
        for (int i = 0; i < dimension; ++i)
            last[i] = x[i];
    } else {
        double *const row = list.values.get() + list.count;
        row[0] = t;
        row[1] = double(k + 1);
        for (int i = 0; i < dimension; ++i)
            row[2 + i] = last[i] = x[i];
        list.count += size_t(dimension) + 2;
    }
    run_data.last_time[k] = t;
}
// Counted crossing of set k: fraction of the way from its last shown step to
// the state x at time t.
void record_run_crossing(int k, double t, const double *x, double fraction);
// Rows of a list.
inline size_t run_data_rows(const RunRows &list)
{
    return run_data.dimension > 0 ? list.size() / size_t(run_data.dimension + 2) : 0;
}
