// The cache of compiled rows behind user_rhs: when to compile again and
// what a failed compilation yields. Reads SetupState, the EquationTable and
// current_postfix; messages through the prompt line only.
#include "expr/current_rows.h"

#include "dialogue/prompt_line.h"
#include "equations/equation_table.h"
#include "expr/compiled_rows.h"
#include "shell/setup_state.h"

namespace {

// What the compiled form was made from.
struct RowsKey {
    int equation = -1;
    int dimension = 0;
    unsigned generation = 0;
};

CompiledRows compiled;
RowsKey key;
int usable = 0;             // 0: every result is 0
unsigned generation = 1;    // moves on at every change told
int rows_complete = 1;      // 0 after a load that could not read every row

int clamped_dimension()
{
    const int n = setup.dimension;
    return n < 0 ? 0 : n > MAX_DIMENSION ? MAX_DIMENSION : n;
}

int key_matches()
{
    return key.equation == setup.current_equation && key.dimension == setup.dimension
           && key.generation == generation;
}

void remember_key()
{
    key.equation = setup.current_equation;
    key.dimension = setup.dimension;
    key.generation = generation;
}

void recompile()
{
    remember_key();
    const int k = setup.current_equation;
    const int n = clamped_dimension();
    usable = 0;
    if (!rows_complete) {
        show_message("ERROR - check postfix file!!!");
        return;
    }
    if (k < 0 || k >= MAX_EQUATIONS || n != setup.dimension
        || !compile_rows(current_postfix, n, equation_table[k], n, compiled)) {
        show_message("ERROR detected!!!");
        show_message("ERROR - check postfix file!!!");
        return;
    }
    usable = 1;
}

} // namespace

void note_postfix_rows(int complete)
{
    generation++;
    rows_complete = complete ? 1 : 0;
}

void forget_compiled_rows()
{
    generation++;
}

void evaluate_current_rows(const double *x, double *r)
{
    if (!key_matches())
        recompile();
    if (usable) {
        run_rows(compiled, x, r);
        return;
    }
    for (int i = 0; i < clamped_dimension(); i++)
        r[i] = 0.0;
}
