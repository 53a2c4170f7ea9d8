// The nullclines of the current flow in the PhasePort window: the curves
// where the derivative of the horizontal axis's coordinate is 0 and where
// the vertical one's is, the other coordinates from the first set. Found by
// sign changes on a grid and traced between grid points (marching squares);
// a sign change through a huge value (a pole) is no zero. Computes only.
#pragma once

#include <vector>

#include "graphics/analysis_curves.h"

// Segments of both nullclines, in window coordinates, on a grid of
// columns x rows cells over x_min..x_max, y_min..y_max (at least 1 each).
void find_nullclines(int columns, int rows, std::vector<NullclineSegment> &out);
