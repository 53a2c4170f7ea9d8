// The one entry through which every numerical method obtains the right-hand
// side of the current equation: a built-in formula by index, or the user
// right-hand side for user-defined equations.
#pragma once

constexpr double BLOWUP_LIMIT = 1e7;

// x: dimension coordinates (built-ins 23..26 rewrite x3); r: dimension results.
// Whether evaluate_rhs marks ic_out_of_bounds[current_ic] when a result
// leaves the bounds.
enum RhsCheck { RHS_UNCHECKED = 0, RHS_MARKS_SET = 1 };
void evaluate_rhs(double *x, double *r, RhsCheck check);
// The current user-defined equation's rows evaluated at x.
void user_rhs(double *x, double *r);
