// PostfixCode rows turned into machine code: one function that writes the
// value of every row, computing what the compiled rows compute, operation
// for operation and in the same order. Where the build or the processor has
// no JIT, nothing is made and the caller keeps the compiled rows.
// Pure computation on a record; no files, no state beyond the code made.
#pragma once

#include "equations/records/equation_table.h"

// r[0..count-1] at state x. Reads x[0..dimension-1] before it writes r, so
// r may be x. Parameter and constant values are read from the record at
// every call.
using NativeRows = void (*)(const double *x, double *r);

// 1 when this build can make native rows on this processor.
int native_rows_available();

// Translates rows 0..count-1 (count 0..9) as compile_rows reads them, the
// operands resolved in record with the given dimension; the record must
// stay where it is while the function is in use. nullptr when a row is
// damaged, when no JIT is available or when the JIT fails; nothing is
// shown either way. Division by 0, the logarithm of a number <= 0 and every
// power go to the evaluator's apply_binary and apply_unary, so the messages
// and results are theirs.
NativeRows compile_native_rows(const char (*rows)[POSTFIX_LENGTH + 1], int count,
                               const EquationRecord &record, int dimension);

// Frees the code of f (nullptr is allowed); f must not be called after.
void release_native_rows(NativeRows f);
