// The current equation's right-hand side on dual numbers, for its exact
// Jacobian: a built-in's formula on Dual, or the compiled rows of a typed
// equation walked on Dual. Values as evaluate_rhs computes them, no bounds.
#pragma once

#include "equations/builtins.h"
#include "expr/current_rows.h"
#include "expr/rows_dual.h"
#include "shell/records/setup_state.h"

// x and r hold MAX_DIMENSION entries (a built-in of another dimension may
// read and write past setup.dimension); x[2] may be rewritten as by
// evaluate_rhs. Rows that cannot be used give 0 with no derivative.
template <int N>
void rhs_dual(Dual<N> *x, Dual<N> *r)
{
    const int k = setup.current_equation;
    if (k >= 0 && k < FIXED_EQUATIONS) {
        BUILTIN_FORMULAS<Dual<N>>[k](x, r);
        return;
    }
    if (const CompiledRows *rows = current_compiled_rows()) {
        run_rows_dual(*rows, x, r);
        return;
    }
    for (int i = 0; i < setup.dimension && i < MAX_DIMENSION; i++)
        r[i] = Dual<N>();
}
