// The baselines of the benchmarks: the loops a good C++ programmer writes
// for the work a run of the program does, each formula inlined, the state
// and parameters in locals, coordinate loops written out, drawing through
// the kernel where the program draws. Built with the fastest flags found.
#pragma once

// Classic Runge-Kutta steps of step h, in place on the state x.
void lorenz_loop(double *x, double s, double r, double b, double h, long steps);
// Six Lorenz states x[k][0..2] in lockstep, as a Go of six sets runs them.
void lorenz_six_loop(double (*x)[3], double s, double r, double b, double h, long steps);
void pendulum_loop(double *x, const double *p, double h, long steps);
void twoosc_loop(double *x, double a, double b, double h, long steps);
// x_i' = (x_{i+1} - x_{i-2}) x_{i-1} - x_i + f on nine coordinates.
void lorenz96_loop(double *x, double f, double h, long steps);

// Lorenz steps with a line drawn in the kernel's current window and colour
// from the last shown (x1, x2) to the new one every `jumps` steps, from a
// dot at the start: the picture of a Go in the PhasePort.
void lorenz_drawn_loop(double *x, double s, double r, double b, double h, long steps, int jumps);
// Orbits of x' = a x + b y, y' = c x + d y, one from each point of an n x n
// grid over x0 + column dx, y0 - row dy (1..n), each a dot then a line per
// step: the picture of a Flow.
void linear_flow_loop(const double *p, double x0, double y0, double dx, double dy, int n, double h,
                      int steps);
// The logistic map x -> r x (1 - x): its graph over `graph_points` + 1
// points from x_min in colour 4, then the cobweb from (x, 0) in colour 3,
// two lines per iterate, stopped by a value beyond +-1e7. Returns the last
// iterate.
double logistic_cobweb_loop(double x, double r, double x_min, double x_max, int graph_points,
                            long iterates);
