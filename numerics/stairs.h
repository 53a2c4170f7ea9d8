// The 1d Stairs picture of a one-dimensional map: the graph of f^n over the
// window and the cobweb of the first initial condition between that graph
// and the diagonal. Times count iterations; step size and jumps play no part.
#pragma once

#include <cstdint>

// The current point of the cobweb, kept so that Xtend can continue it.
extern double stairs_x;

// The 1d Stairs part of Go: nothing unless the 1d Stairs view is open;
// refuses all but one-dimensional difference equations. Leaves
// extend_allowed at 1, also after an abort.
void draw_stairs();
// Cobweb steps from trunc |from_time| up to trunc |t_end|, from stairs_x.
void extend_stairs(double from_time);

// For tests: the transient and the cobweb call every formula through its
// address and each cobweb step takes the whole plot road (the direct
// road's steps are counted).
extern bool cobweb_road_off;
extern int64_t cobweb_road_steps;

// stairs_x back to program start. For tests.
void reset_stairs();
