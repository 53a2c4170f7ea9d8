// Test support: the user record under test.
#include "tests/support/user_equation.h"

#include <cstring>

#include "equations/records/equation_table.h"
#include "expr/compiler.h"
#include "shell/records/setup_state.h"
#include "tests/support/key_feed.h"

// Fills the process-wide records in a fixed order: feed_keys resets them, so it comes before any
// field is set, and the symbol table is built last, once the record and setup are complete.
void make_user_current(const Equation &e)
{
    feed_keys("");
    reset_equation_table();
    EquationRecord &record = equation_table[FIXED_EQUATIONS];
    std::strcpy(record.name, "user");
    record.kind = 1;
    record.dimension = e.dimension;
    // Stops at the null that ends letters; parameter_values needs a value for each letter.
    for (int k = 0; e.letters[k]; k++)
        record.parameters[k] = {e.letters[k], e.parameter_values[k]};
    record.constant_count = (int)e.constants.size();
    for (size_t k = 0; k < e.constants.size(); k++)
        record.constants[k] = e.constants[k];
    setup.last_equation = FIXED_EQUATIONS;
    setup.current_equation = FIXED_EQUATIONS;
    setup.dimension = e.dimension;
    build_symbol_table();
}
