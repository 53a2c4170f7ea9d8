// The separatrices of a saddle. For a flow, the orbits from x* +- eps v along
// each real eigenvector v, forward for an unstable eigenvalue and backward
// for a stable one, with the current method and step; for a map, the
// unstable manifold grown from a fundamental domain along v by the map, and
// the stable one by its inverse, found by Newton's method. Computes only.
#pragma once

#include "graphics/analysis_curves.h"
#include "numerics/equilibrium.h"

// Polled every so many steps; nonzero stops the branch being traced.
using CurvePoll = int (*)();

// The branches of e: two for each real eigenvalue off the neutral line
// (real part 0 for a flow, modulus 1 for a map); 0 for any other point.
int separatrix_branch_count(const Equilibrium &e, int is_map);

// Branch b (0 .. count - 1) into out, from the saddle outwards: 1 when it
// ended by itself (left the window by a margin, came near an equilibrium,
// ran for the time span, left the bounds, or for a map's stable branch
// where Newton failed), 0 when the poll stopped it (out holds what was
// traced so far).
int trace_separatrix(const Equilibrium &e, int is_map, int b, CurvePoll poll,
                     SeparatrixBranch &out);

// The distance from the saddle at which a branch starts: a thousandth of
// the PhasePort window's smaller side.
double separatrix_offset();
