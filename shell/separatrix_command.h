// S in the equilibrium panel of a saddle: every separatrix branch traced,
// kept in analysis_curves and drawn in the open PhasePort and Cut Plane as
// the orbits are drawn there (rotated and in perspective too).
#pragma once

#include "numerics/equilibrium.h"

// The computing notice and bar while it runs; Escape asks as in a Go and
// stops the drawing, the branches drawn so far staying.
void run_separatrices(const Equilibrium &e, int is_map);
