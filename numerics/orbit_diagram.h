// The orbit diagram of a swept parameter: its settings (the OrbitDiagram
// record) and the columns, one parameter value each, computed on the worker
// pool into a picture of hit counts. A column depends only on its own
// parameter value, so the picture is the same for any number of threads.
// Knows nothing of drawing or the keyboard.
#pragma once

#include <cstdint>

#include "shell/records/setup_state.h"

// The largest picture: the plot area never exceeds the screen.
constexpr int DIAGRAM_MAX_COLUMNS = 640;
constexpr int DIAGRAM_MAX_ROWS = 350;

struct OrbitDiagram {
    int equation = -1;               // the equation the settings were made for; -1 none yet
    int algorithm = -1;              // and its kind of method (maps 0, flows 1..3)
    int parameter = 0;               // 0-based slot of the swept parameter
    double first = 0.0, last = 1.0;  // its values at the left and the right edge
    int coordinate = 1;              // 1..dimension, plotted on the vertical axis
    double low = 0.0, high = 1.0;    // the vertical range
    double transient = 1000.0;       // iterates (map) or time (flow) dropped first
    double plotted_time = 300.0;     // flows: time of crossings after the transient
    int points = 1000;               // plotted iterates (map), most crossings (flow) per column
    // A column whose orbit from the first set of initial conditions leaves
    // the bounds starts again from here, when has_fallback is set (the
    // suggested start of a well-known diagram).
    bool has_fallback = false;
    double fallback[MAX_DIMENSION] = {};
    int threads = 0;  // 0: every core; tests ask for a number
};
extern OrbitDiagram orbit_diagram;

// Hit counts of one computed picture, column by column (column c's rows at
// hits[c * rows], row 0 at the top), saturating at 65535.
struct DiagramPicture {
    int columns = 0, rows = 0;
    uint16_t hits[DIAGRAM_MAX_COLUMNS * DIAGRAM_MAX_ROWS];
};
extern DiagramPicture diagram_picture;

// Back to program start. For reset_program_state.
void reset_orbit_diagram();

// The parameter value of column c of columns: the centre of its pixel.
double diagram_column_value(const OrbitDiagram &d, int c, int columns);

// Starts computing a columns x rows picture of the current equation, method
// and step from the first set of initial conditions, with the settings of
// d (copied), into diagram_picture. A flow's points are the crossings of the
// cut plane in its direction. Returns at once; the columns are computed on
// the workers (typed formulas and a built-in at another dimension than its
// own on the calling thread, inside wait_diagram).
// poll, for the columns on the calling thread: asked every few thousand
// steps, nonzero stops the computation (nullptr: never). With exponents,
// the workers also compute each column's largest Lyapunov exponent into
// diagram_exponents (numerics/diagram_exponents.h), after the columns.
void start_diagram(const OrbitDiagram &d, int columns, int rows, int (*poll)() = nullptr,
                   bool exponents = false);
// 1 when the exponents asked for are computed by the workers; 0 on the
// calling thread's road, where the caller computes them itself
// (start_diagram_exponents).
int diagram_exponents_on_workers();
// 1 when the exponent of column c is done (workers only).
int diagram_exponent_done(int c);
// Waits up to ms milliseconds; 1 when every column (and exponent) is done.
int wait_diagram(int ms);
// 1 when column c is done, whole, and may be drawn.
int diagram_column_done(int c);
// Stops the computation: no column is started any more.
void stop_diagram();
// Computes the whole picture before returning (start, wait, done).
void compute_diagram(const OrbitDiagram &d, int columns, int rows);
