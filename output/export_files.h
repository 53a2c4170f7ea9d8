// Files the function keys write for use elsewhere: numbered names in the
// working directory, and the last run's data as CSV (RFC 4180, numbers as
// %.17g so that they read back to the same doubles).
#pragma once

#include <cstddef>
#include <vector>

// The first N from 1 for which every "BASE-N.EXT" of the bases is free,
// written into paths[i]; N, or 0 when all up to 9999
// are taken.
int next_free_names(const char *const *bases, int count, const char *ext, char (*paths)[64]);

// Writes a header "t,set,x1,...,xn" and the rows (each t, set, x1..xn) of a
// run's list; 1 when the whole file was written.
int write_run_csv(const char *path, const std::vector<double> &rows, int dimension);
