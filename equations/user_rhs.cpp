// The user right-hand side: evaluates the current user-defined equation's
// compiled rows. Knows nothing of dialogs or drawing.
#include "equations/rhs.h"

#include "shell/setup_state.h"

// Placeholder until the compiled rows are wired in: every result is 0.
void user_rhs(double *x, double *r)
{
    (void)x;
    for (int i = 0; i < setup.dimension; ++i)
        r[i] = 0.0;
}
