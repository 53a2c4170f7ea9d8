// Files the function keys write for use elsewhere: numbered names in the
// working directory, and the last run's data as CSV (RFC 4180, numbers as
// %.17g so that they read back to the same doubles).
#pragma once

#include <cstddef>

// The first N from 1 for which every name made by the patterns ("printf"
// formats with one %d, such as "kalivo-orbit-%d.csv") is free, the names
// written into paths; N, or 0 when all up to 9999 are taken.
int next_free_names(const char *const *patterns, int count, char (*paths)[64]);

// Writes a header "t,set,x1,...,xn" and the rows (each t, set, x1..xn) of a
// run's list; 1 when the whole file was written.
int write_run_csv(const char *path, const double *rows, size_t count, int dimension);
