// Flow and direction field of a planar system in the PhasePort view: an
// n x n grid strictly inside the window, visited row by row from the top,
// each row from the left. The caller has checked dimension 2, the open
// PhasePort and (for the flow) the step and time settings.
#pragma once

// Grid spacings (x_max - x_min) / (n + 1) and (y_max - y_min) / (n + 1):
// the grid x_min + i dx, y_max - j dy (i, j = 1..n) lies inside the window
// also when a saved screen reversed it (the spacing is then negative).
void grid_spacing(int n, double *dx, double *dy);

// The orbit of every grid point, each an ordinary run in RunMode 5 carried
// by the first initial-condition set (ic_count 1, x1 and x2 of set 0 left at
// the last grid point run). Stops at the first aborted orbit.
void run_flow(int n);
// A short segment along the field at every grid point (for a map along
// F(x) - x, where the map moves the point), 0.42 of the smaller spacing
// long; nothing where the field vanishes. Any key stops it.
void run_direction_field(int n);
