// The current equation's right-hand side and its Jacobian at a state, the
// derivatives exact by dual numbers (the formulas or the typed rows carried
// through Dual). Computes only.
#pragma once

#include "shell/records/setup_state.h"

// f gets the right-hand side at x (setup.dimension coordinates; x itself is
// not changed), j[i][k] = d f_i / d x_k. 0 for a dimension outside 1..9.
int exact_jacobian(const double *x, double *f, double (*j)[MAX_DIMENSION]);
