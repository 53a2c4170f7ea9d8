// The equation switch shared by the Dimension, Equation and Algorithm
// dialogs, and the lookups that keep the current equation of the dimension
// and algorithm class in use. Draws only through the view and panel redraws.
#pragma once

// Which dialog runs the switch: the three columns of its table.
enum SwitchCaller { SWITCH_DIMENSION, SWITCH_EQUATION, SWITCH_ALGORITHM };

// 1 when the record at index fits the dimension and the algorithm's class
// (Difference with a map's record, the other algorithms with any other).
int equation_fits(int index, int dimension, int algorithm);
// The number of records a table scan looks at: up to the first empty name.
int scanned_equation_count();
// First fitting record in table order, or -1.
int first_fitting_equation(int dimension, int algorithm);
// "There are no %d-d difference equations!" or the differential one.
void show_no_equations(int dimension, int algorithm);

// Makes equation e current and redraws what the caller's column names.
// old_algorithm is the algorithm before the Algorithm dialog changed it
// (its step rule; the other callers pass setup.algorithm). 0 when e is user-defined and its
// rows could not be loaded: "ERROR - check postfix file!!!" was shown and e
// stays current, its right-hand side 0 until its rows load (never the rows of
// another equation).
// Axes x1, x2, x3 again, with the axis fields and the window labels that
// a new dimension changes.
void reset_projection_axes();
// The Xi vs. T view must show a coordinate the dimension has: a Xi index
// beyond it becomes 1, with the Xi labels redrawn.
void keep_xi_index_in_dimension();

int switch_equation(int e, SwitchCaller caller, int old_algorithm);

// Back to the default equation (record 0, dimension 2, Runge-Kutta) after
// the current equation was deleted, with every field and view that shows it
// (dialogue/default_equation.cpp).
void reset_to_default_equation();
