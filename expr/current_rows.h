// The current user-defined equation's rows in their compact form and, where
// the JIT can make it, as machine code that computes the same bits; compiled
// again when the current equation or the dimension changes or when the rows
// or records are said to have changed. Used by user_rhs; loads the rows
// from files/postfix, and is told of changes by whoever edits the table.
#pragma once

#include "equations/records/equation_table.h"
#include "shell/records/setup_state.h"

// Reads the current user-defined equation's rows from files/postfix into
// current_postfix: the lines of the user records before it are skipped,
// then one word per coordinate. 0 when the file is missing or a row is too
// long (the rows then stay as they were); 1 otherwise, rows past the end of
// the file keeping their old text. Tells the evaluator what it read.
int load_current_postfix();

// What load_current_postfix reads, without taking it: the rows of user
// equation `equation` with `dimension` coordinates into rows. The number of
// rows read (fewer than dimension at the end of the file), or -1 when the
// file is missing, a row is too long or the dimension is outside 1..9.
int read_postfix_rows(int equation, int dimension, char rows[][POSTFIX_LENGTH + 1]);

// 1 while the library files may be half renamed (an equation edit that
// could not be finished): no user equation's rows are read or run until the
// next start; load_current_postfix returns 0, every result is 0 and the
// evaluator says why. 0 lets them run again.
void hold_user_rows(int held);
int user_rows_held();

// Whoever loads or writes current_postfix says so here: complete is 1 when
// rows 0..dimension-1 now hold the current equation's formulas, 0 when they
// could not all be read (the rows then hold nothing of this equation, and
// every result is 0 until the next complete load). load_current_postfix
// makes this call; code that writes the rows itself calls it with 1.
void note_postfix_rows(int complete);

// The records have changed (an equation added or deleted): compile the rows
// again before the next evaluation. The rows themselves are as they were.
void forget_compiled_rows();

// r[i] = row i of current_postfix evaluated at x, for i < dimension. Rows
// that cannot be used (not loaded, damaged) give 0 for every component,
// with a message once per change of the rows.
void evaluate_current_rows(const double *x, double *r);

// The current rows' compact form, compiled again if need be, for
// evaluations on other numbers than doubles; nullptr when the rows cannot
// be used. A fault is told as evaluate_current_rows tells it.
struct CompiledRows;
const CompiledRows *current_compiled_rows();

// 1 (the start): the rows run as machine code where it can be made; 0: they
// always run in their compact form. For tests and measurements that need
// one of the two; the results are the same.
void use_native_rows(int allowed);

// 1 when the current rows run as machine code.
int native_rows_in_use();

// What the machine code of the current rows was made from, for code that
// builds more machine code on them (the step blocks): a copy of the rows,
// their record and dimension, and a serial that moves on at every new
// compilation. nullptr when the current rows do not run as machine code.
struct NativeRowsSource {
    char rows[MAX_DIMENSION][POSTFIX_LENGTH + 1];
    int count;
    const EquationRecord *record;
    unsigned serial;
};
const NativeRowsSource *native_rows_source();

// Back to program start: no rows compiled, no fault owed, machine code
// allowed. For reset_program_state.
void reset_current_rows();
