// evaluate_rhs: the current equation's formula followed by the blow-up
// check for the set being advanced. Knows no step method and no view.
#include "equations/rhs.h"

#include "equations/builtins.h"
#include "shell/records/setup_state.h"

void evaluate_rhs(double *x, double *r, RhsCheck check)
{
    rhs_function(setup.current_equation)(x, r);
    if (check != RHS_MARKS_SET)
        return;
    // r holds at most MAX_DIMENSION results, whatever dimension says.
    const int n = setup.dimension < MAX_DIMENSION ? setup.dimension : MAX_DIMENSION;
    for (int i = 0; i < n; i++)
        if (beyond_blowup_limit(r[i]))
            orbit_run.ic_out_of_bounds[orbit_run.current_ic] = 1;
}
