// The user right-hand side: the current user-defined equation's rows,
// evaluated through their compiled form. Knows nothing of dialogs or drawing.
#include "equations/rhs.h"

#include "expr/current_rows.h"

void user_rhs(double *x, double *r)
{
    evaluate_current_rows(x, r);
}
