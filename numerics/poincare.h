// The Poincare cut: the plane A x + B y + C z + D = 0 in picture coordinates,
// the side colours of the Cut Plane view, the interpolated crossings, the
// records of the counted ones (MapPoinca points, the ValuPoinc table, the Prt
// Poinc lines). Fed by the orbit driver in RunModes 3 and 6; allocates nothing.
#pragma once

#include <cstdint>

#include "graphics/projection.h"
#include "shell/records/setup_state.h"

constexpr int POINCARE_RING_SIZE = 20;

// One counted crossing: set (0-based), the time of the step after it, and
// the in-plane coordinates of the crossing point.
struct CrossingRecord {
    int16_t set = 0;
    double time = 0.0, u = 0.0, v = 0.0;
};

// Aligned to a cache line: its previous points are written on every shown
// step, and placed where the linker happened to put it the cut-plane Go
// measured a sixth slower (cut_plane_bench).
struct alignas(64) PoincareRun {
    double cut_prev_point[MAX_IC_SETS][4] = {};  // last shown point per set (x, y, z, w)
    double cut_prev_value[MAX_IC_SETS] = {};     // plane value of that point
    int cut_skip_first = 0;           // 1: the first shown step only sets the previous point
    int cut_listing = 0;              // 1 for Prt Poinc: nothing is drawn
    int32_t poincare_total = 0;       // crossings recorded since the last start
    int16_t poincare_last_slot = -1;  // ring slot of the newest record
    CrossingRecord poincare_ring[POINCARE_RING_SIZE];
    // The plane frame: (A, B, C).Fz.Fy lies along +z.
    double frame_z[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double frame_y[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
extern PoincareRun poincare_run;

// Back to program-start state. For tests.
void reset_poincare_run();

// How a cut run shows its crossings: plotted (Go) or listed (Prt Poinc).
enum CutStart { CUT_PLOTTING = 1, CUT_LISTING = 4 };

// Start of a cut run. Resets the records and pens, computes the frame, sets
// each set's side colour and, plotting with t_start 0, draws the initial
// points.
void poincare_start(CutStart mode);
// One shown step of set orbit_run.current_ic: state is its new state, t the
// time of the step.
void poincare_step(const double *state, double t);
// After every set still running has had its shown step: from now on the
// previous points are real predecessors.
void poincare_end_shown_step();

// A x + B y + C z + D.
double plane_value(const ViewPoint &p);
// The point where the segment p0-p1 meets the plane; the plane values of p0
// and p1 must differ. w = 1.
ViewPoint crossing_point(const ViewPoint &p0, const ViewPoint &p1);
// Turns q so that the plane's normal points along +z: q.x, q.y become the
// in-plane coordinates u, v.
void to_plane_coordinates(ViewPoint &q);
void record_crossing(int k, double t, const ViewPoint &q);

// The ValuPoinc rows, oldest first: the newest 20 in the big view, the
// newest 8 in a half slot. Only with dimension >= 3 and a flow method.
void show_poincare_values();
