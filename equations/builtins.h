// The catalogue of the 62 built-in right-hand sides, in library order, and
// the one dispatch that picks the formula of an equation index. Formulas
// read SetupState and the EquationTable only; no drawing, no files.
#pragma once

#include <cmath>

#include "equations/equation_table.h"
#include "equations/rhs.h"

// Reads the state x (built-ins 23..26 also reduce x[2]) and writes every
// component of the result r.
using RhsFunction = void (*)(double *x, double *r);

// What the catalogue fixes for each index: the library record of that index
// must agree on kind and dimension and declare at least `parameters`.
struct BuiltinEquation {
    RhsFunction rhs;
    int kind;        // 0 map, 1 vector field
    int dimension;   // components read and written
    int parameters;  // p1 .. pk read by the formula
};

// Sized by its definition, where a static_assert checks the count.
extern const BuiltinEquation BUILTINS[];

// The formula of equation index k: the built-in for 0..61, user_rhs for
// every other index.
RhsFunction rhs_function(int k);

// The blow-up rule: beyond +-BLOWUP_LIMIT, with infinities and NaN beyond.
inline bool beyond_blowup_limit(double v)
{
    return !(std::fabs(v) <= BLOWUP_LIMIT);
}
