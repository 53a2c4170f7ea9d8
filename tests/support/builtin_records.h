// Test support: the equation table and SetupState as the built-in formula
// and step tests need them, with no library file read. Depends on the
// equation table, the built-in catalogue and SetupState only.
#pragma once

#include <initializer_list>

// The equation table and SetupState at start-up, the fixed records counted
// as present (last_equation is the last fixed one).
void reset_builtin_records();

// Makes built-in k current: its record gets parameters a, b, c, ... with
// the values p in order, and its catalogue dimension and kind; SetupState's
// current equation and dimension follow.
void make_builtin_current(int k, std::initializer_list<double> p);

// The first user record (FIXED_EQUATIONS) as built-in 16, the Lorenz system,
// typed as rows: a copy of record 16 named "lorenz2" with parameter letters
// s, r, b, and its three rows in current_postfix; last_equation counts it.
// Make built-in 16 current with its parameters first; the current equation
// is left as it is.
void add_lorenz_as_user_rows();

// The first user record (FIXED_EQUATIONS) as a copy of record `like` named
// `name`, current, with `rows` (PostfixCode) as its loaded formulas.
void make_user_rows_current(int like, const char *name, std::initializer_list<const char *> rows);
