// The four step methods: steps of the current equation with step size h,
// from x into out (never overlapping). Each returns whether the step left
// the bounds and leaves the set's record to its caller. They know nothing
// of time, views or messages; allocation-free.
#pragma once

#include <cstdint>

#include "shell/records/setup_state.h"

// One step; true when a stage left the bounds (out is then meaningless).
bool step_difference(double *x, double *out, double h);
bool step_euler(double *x, double *out, double h);
bool step_improved_euler(double *x, double *out, double h);
bool step_runge_kutta(double *x, double *out, double h);

using StepMethod = bool (*)(double *x, double *out, double h);

// The method of algorithm 0..3 (Difference, Euler, Improved Euler,
// Runge-Kutta); nullptr for any other number.
StepMethod step_method(int algorithm);
// Up to n steps of size h of one set, in place: x is the state of the set
// (MAX_DIMENSION doubles), next a scratch vector the caller keeps for the
// whole run (entries past the dimension start at 0). Returns the steps
// taken. When all n were taken, x and next hold the new state. Fewer means
// the step after them left the bounds: x is the last good state and next
// is meaningless. Each step gives exactly the result of the single step.
using StepBlock = int (*)(double *x, double *next, int n, double h);

// The block of method algorithm 0..3 for the current equation and
// dimension: compiled per built-in, with the state in registers, or single
// steps through the run-time right-hand side. nullptr for another number.
StepBlock step_block_method(int algorithm);

struct BlockClock;
// A StepBlock of two or more steps that also makes the time walk of its
// steps (see BlockClock): clock ticks once after each step but the last.
// -1, with x, next and clock unchanged, when the last step's time lies past
// the end of the run; otherwise what the StepBlock returns.
using TimedBlock = int (*)(double *x, double *next, int n, double h, BlockClock &clock);

// The TimedBlock of flow method algorithm for a built-in at its own
// dimension; nullptr for other equations, for Difference and for another
// number.
TimedBlock timed_block_method(int algorithm);

// The sets of a lockstep block: sets 0..sets-1 with their states, those
// with out_of_bounds[k] set taking no step; next[k] as next of StepBlock for
// set k; done[k] gets the steps set k took: n, or fewer when the step after
// them left the bounds, or 0 for a set already out of bounds.
struct SetsBlockArgs {
    int sets;
    const uint8_t *out_of_bounds;
    double (*state)[MAX_DIMENSION];
    double (*next)[MAX_DIMENSION];
    int *done;
};
// Up to n steps of size h of every set still within the bounds, in
// lockstep (step by step, set by set), in place in state. The same results
// as a StepBlock per set.
using StepSetsBlock = void (*)(const SetsBlockArgs &sets, int n, double h);

// The lockstep block of algorithm 0..3 for a built-in at its own
// dimension, compiled per built-in; nullptr for other equations and numbers
// (their sets take a StepBlock each).
StepSetsBlock step_sets_block_method(int algorithm);

// Tests: every equation takes the single-step road of the run-time
// right-hand side.
extern bool step_blocks_generic_only;

// One step with the method and step size of SetupState; true when it left the bounds.
bool step_current_method(double *x, double *out);
// "Difference", "Euler", "Improved-Euler", "Runge-Kutta"; "" otherwise.
const char *algorithm_name(int algorithm);
