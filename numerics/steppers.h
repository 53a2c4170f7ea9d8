// The four step methods: one step of the current equation for the set
// orbit_run.current_ic, from x into out (never overlapping). They know
// nothing of time, views or messages; allocation-free.
#pragma once

#include "shell/records/setup_state.h"

// On return with ic_out_of_bounds[current_ic] set, out is meaningless.
void step_difference(double *x, double *out);
void step_euler(double *x, double *out);
void step_improved_euler(double *x, double *out);
void step_runge_kutta(double *x, double *out);

using StepMethod = void (*)(double *x, double *out);

// The method of algorithm 0..3 (Difference, Euler, Improved Euler,
// Runge-Kutta); nullptr for any other number.
StepMethod step_method(int algorithm);
// Up to n steps of one set, in place: x is the state of the set
// orbit_run.current_ic (MAX_DIMENSION doubles), next a scratch vector the
// caller keeps for the whole run (entries past the dimension start at 0).
// Returns the steps taken. When all n were taken, x and next hold the new
// state. Fewer means the step after them left the bounds:
// ic_out_of_bounds[current_ic] is set, x is the last good state and next is
// meaningless. Each step gives exactly the result of the single step.
using StepBlock = int (*)(double *x, double *next, int n);

// The block of method algorithm 0..3 for the current equation and
// dimension: compiled per built-in, with the state in registers, or single
// steps through the run-time right-hand side. nullptr for another number.
StepBlock step_block_method(int algorithm);
// Up to n steps of every set 0..sets-1 of orbit_run still within the
// bounds, in lockstep (step by step, set by set), in place in orbit_state;
// next[k] as next of StepBlock for set k. done[k] gets the steps set k took:
// n, or fewer when the step after them left the bounds (its flag is then
// set), or 0 for a set already out of bounds. The same results as a
// StepBlock per set.
using StepSetsBlock = void (*)(int sets, double (*next)[MAX_DIMENSION], int n, int *done);

// The lockstep block of algorithm 0..3 for a built-in at its own
// dimension, compiled per built-in; nullptr for other equations and numbers
// (their sets take a StepBlock each).
StepSetsBlock step_sets_block_method(int algorithm);

// Tests: every equation takes the single-step road of the run-time
// right-hand side.
extern bool step_blocks_generic_only;

// One step with the method of setup.algorithm.
void step_current_method(double *x, double *out);
// "Difference", "Euler", "Improved-Euler", "Runge-Kutta"; "" otherwise.
const char *algorithm_name(int algorithm);
