// The equilibrium of a flow, or the fixed point of a map, nearest to a
// starting state: Newton's method on the current equation through
// evaluate_rhs with a finite-difference Jacobian, and the point's linear
// stability from the Jacobian's eigenvalues. Computes and formats only; no
// drawing, no keys.
#pragma once

#include "shell/records/setup_state.h"

constexpr int NEWTON_ITERATIONS = 50;

struct Equilibrium {
    int dimension = 0;
    double x[MAX_DIMENSION] = {};
    // Eigenvalues of the Jacobian of the right-hand side (of the map itself
    // for a map), real part descending, then imaginary part descending.
    double re[MAX_DIMENSION] = {};
    double im[MAX_DIMENSION] = {};
    // vector_re[i] + i vector_im[i]: the unit eigenvector of eigenvalue i,
    // its component of largest modulus real and positive.
    double vector_re[MAX_DIMENSION][MAX_DIMENSION] = {};
    double vector_im[MAX_DIMENSION][MAX_DIMENSION] = {};
    // Directions by the eigenvalues: a flow's by the sign of the real part,
    // a map's by the modulus against 1; neutral ones are counted in neither.
    int stable = 0;
    int unstable = 0;
};

// Newton from start (setup.dimension coordinates) on f(x) = 0, or on
// f(x) = x when is_map. 1 with the point, its eigenvalues, eigenvectors and
// counts when
// the steps have shrunk to nothing within NEWTON_ITERATIONS at a point
// where the residual vanishes; 0 on no convergence, a singular Jacobian, a
// value beyond the bounds or not a number.
int find_equilibrium(const double *start, int is_map, Equilibrium &out);

// saddle, stable node, unstable node, stable focus, unstable focus, centre
// for a 2-d flow; otherwise stable, unstable, "saddle (k unstable)", or
// "non-hyperbolic (k stable)" when neutral directions leave it open.
void equilibrium_kind(const Equilibrium &e, int is_map, char *out, int size);

// "Equilibrium x1 = %f x2 = %f ...: KIND; eigenvalues: a+bi ..."
void format_equilibrium_notice(const Equilibrium &e, int is_map, char *out, int size);
