// The four step methods: one step of the current equation for the set
// orbit_run.current_ic, from x into out (never overlapping). They know
// nothing of time, views or messages; allocation-free.
#pragma once

// On return with ic_out_of_bounds[current_ic] set, out is meaningless.
void step_difference(double *x, double *out);
void step_euler(double *x, double *out);
void step_improved_euler(double *x, double *out);
void step_runge_kutta(double *x, double *out);

using StepMethod = void (*)(double *x, double *out);

// The method of algorithm 0..3 (Difference, Euler, Improved Euler,
// Runge-Kutta); nullptr for any other number.
StepMethod step_method(int algorithm);
// One step with the method of setup.algorithm.
void step_current_method(double *x, double *out);
// "Difference", "Euler", "Improved-Euler", "Runge-Kutta"; "" otherwise.
const char *algorithm_name(int algorithm);
