// The one dispatch from an equation index to its right-hand side.
// The formulas themselves live inline in builtins.h.
#include "equations/builtins.h"

RhsFunction rhs_function(int k)
{
    if (k >= 0 && k < FIXED_EQUATIONS)
        return BUILTINS[k].rhs;
    return user_rhs;
}
