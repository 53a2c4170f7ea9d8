// The largest Lyapunov exponent of each column of the orbit diagram: the
// same orbit as the column's (start, transient, plotted iterates or time).
// The workers compute them with the columns for a built-in at its own
// dimension (start_diagram); for the other equations, here, through the
// Lyapunov code, on the calling thread, a few columns at a time between the
// picture's frames. Knows nothing of drawing or the keyboard.
#pragma once

#include "numerics/orbit_diagram.h"

// Per column: per iterate for a map, per unit of time for a flow; NaN where
// the orbit left the bounds or none was computed.
extern double diagram_exponents[DIAGRAM_MAX_COLUMNS];

// Starts the exponents of the columns of d (copied), none computed yet.
// poll is asked every few thousand steps; nonzero stops them (nullptr: never).
void start_diagram_exponents(const OrbitDiagram &d, int columns, int (*poll)() = nullptr);
// Computes columns for about ms milliseconds (at least one); the number of
// columns done so far.
int compute_diagram_exponents(int ms);
// 1 when every column has its exponent, or they were stopped.
int diagram_exponents_done();
// A vertical range for the strip: from the lowest to the highest finite
// exponent, zero inside it, the deepest dips (a superstable orbit's
// exponent goes to minus infinity) cut at twice the height above zero.
void diagram_exponent_range(int columns, double *lo, double *hi);
