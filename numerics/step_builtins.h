// The pieces the step files share for the built-ins: a built-in as a
// callable the stages inline, the table of one entry per built-in, and the
// choice between a built-in's entry and the run-time road.
#pragma once

#include "equations/builtins.h"
#include "numerics/steppers.h"
#include "shell/records/setup_state.h"

namespace step_builtins {

// One step method per built-in, indexed by equation.
template <class Entry>
struct BuiltinTable {
    Entry entry[FIXED_EQUATIONS];
};

// A built-in known at compile time, as a callable the stages can inline.
template <int K>
struct Builtin {
    void operator()(double *x, double *r) const { BUILTINS[K].rhs(x, r); }
};

inline bool builtin_at_own_dimension()
{
    const int k = setup.current_equation;
    return k >= 0 && k < FIXED_EQUATIONS && BUILTINS[k].dimension == setup.dimension;
}

// The current built-in's entry of table, or other for any other equation
// (and for every equation while tests ask for the single-step road).
template <class Entry>
Entry builtin_block(const BuiltinTable<Entry> &table, Entry other)
{
    if (builtin_at_own_dimension() && !step_blocks_generic_only)
        return table.entry[setup.current_equation];
    return other;
}

}  // namespace step_builtins
