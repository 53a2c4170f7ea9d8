// The cache of compiled rows behind user_rhs: when to compile again, which
// form runs (machine code where it could be made, else the compiled rows)
// and what a failed compilation yields. Reads SetupState, the EquationTable
// and current_postfix, which it also loads from files/postfix; messages
// through the prompt line only.
#include "expr/current_rows.h"

#include <cstdio>
#include <cstring>

#include "dialogue/console/prompt_line.h"
#include "equations/records/equation_table.h"
#include "equations/records/library_reader.h"
#include "expr/compiled_rows.h"
#include "expr/native_rows.h"
#include "graphics/kernel/regular_file.h"
#include "shell/records/setup_state.h"

namespace {

// What the compiled form was made from.
struct RowsKey {
    int equation = -1;
    int dimension = 0;
    unsigned generation = 0;
};

// Why the rows cannot be used, told at the first evaluation after a build.
enum RowsFault { FAULT_NONE, FAULT_NOT_LOADED, FAULT_DAMAGED, FAULT_HELD };

// The cache of the current rows: the forms that run, what they were made
// from, and the fault owed. generation and source.serial only ever grow,
// so that nothing made from older rows is taken for the current ones.
struct RowsCache {
    CompiledRows compiled;
    NativeRows native = nullptr;  // the same rows as machine code, when made
    int native_allowed = 1;
    NativeRowsSource source;  // what native was made from
    RowsKey key;
    int usable = 0;  // 0: every result is 0
    RowsFault fault = FAULT_NONE;
    int fault_pending = 0;    // the fault is yet to be told
    unsigned generation = 1;  // moves on at every change told
    int rows_complete = 1;    // 0 after a load that could not read every row
    int rows_held = 0;        // 1 while an equation edit is unfinished
};
RowsCache cache;

int clamped_dimension()
{
    const int n = setup.dimension;
    return n < 0 ? 0 : n > MAX_DIMENSION ? MAX_DIMENSION : n;
}

int key_matches()
{
    return cache.key.equation == setup.current_equation && cache.key.dimension == setup.dimension &&
           cache.key.generation == cache.generation;
}

void remember_key()
{
    cache.key.equation = setup.current_equation;
    cache.key.dimension = setup.dimension;
    cache.key.generation = cache.generation;
}

// Compiles the rows for the current key, silently; a fault is told at the
// next evaluation. The machine code is made only from rows that compiled,
// and a failure to make it leaves the compiled rows to run.
void rebuild()
{
    remember_key();
    const int k = setup.current_equation;
    const int n = clamped_dimension();
    cache.usable = 0;
    cache.fault_pending = 1;
    release_native_rows(cache.native);
    cache.native = nullptr;
    if (cache.rows_held) {
        cache.fault = FAULT_HELD;
        return;
    }
    if (!cache.rows_complete) {
        cache.fault = FAULT_NOT_LOADED;
        return;
    }
    if (k < 0 || k >= MAX_EQUATIONS || n != setup.dimension ||
        !compile_rows(current_postfix, n, equation_table[k], n, cache.compiled)) {
        cache.fault = FAULT_DAMAGED;
        return;
    }
    cache.fault = FAULT_NONE;
    cache.usable = 1;
    if (!cache.native_allowed)
        return;
    cache.native = compile_native_rows(current_postfix, n, equation_table[k], n);
    for (int i = 0; i < n; i++)
        std::memcpy(cache.source.rows[i], current_postfix[i], sizeof cache.source.rows[i]);
    cache.source.count = n;
    cache.source.record = &equation_table[k];
    cache.source.serial++;
}

void tell_fault()
{
    cache.fault_pending = 0;
    if (cache.fault == FAULT_DAMAGED)
        show_message("ERROR detected!!!");
    if (cache.fault != FAULT_NONE)
        show_message("ERROR - check postfix file!!!");
    if (cache.fault == FAULT_HELD)
        show_message("An equation edit is unfinished!");
}

// The rows are compiled as soon as a user equation's rows are told, so that
// no run begins with a compilation.
void rebuild_for_user_equation()
{
    if (setup.current_equation >= FIXED_EQUATIONS)
        rebuild();
}

}  // namespace

int read_postfix_rows(int equation, int dimension, char rows[][POSTFIX_LENGTH + 1])
{
    // Rows exist for 9 coordinates only; a dimension read back unchecked
    // from elsewhere must not index past them.
    if (dimension < 1 || dimension > MAX_DIMENSION)
        return -1;
    std::FILE *file = cache.rows_held ? nullptr : open_regular_file("files/postfix");
    if (!file)
        return -1;
    // A word that does not fit is damaged, among the skipped rows too: the
    // rows after it would be read out of step.
    char word[POSTFIX_LENGTH + 1];
    int fits = 1;
    for (int k = FIXED_EQUATIONS; k < equation && k < MAX_EQUATIONS; k++)
        for (int i = 0; i < equation_table[k].dimension; i++)
            fits &= read_word(file, word, sizeof word) <= POSTFIX_LENGTH;
    int rows_read = 0;
    for (; rows_read < dimension; rows_read++) {
        int length = read_word(file, rows[rows_read], POSTFIX_LENGTH + 1);
        if (length < 0)
            break;
        if (length > POSTFIX_LENGTH)
            fits = 0;
    }
    // A read that failed is not the end of the file.
    fits = !std::ferror(file) && fits;
    std::fclose(file);
    return fits ? rows_read : -1;
}

int load_current_postfix()
{
    char rows[MAX_DIMENSION][POSTFIX_LENGTH + 1];
    const int rows_read = read_postfix_rows(setup.current_equation, setup.dimension, rows);
    // The evaluator is told whether the rows are now wholly this equation's;
    // rows are replaced only when every word read fits.
    if (rows_read < 0) {
        note_postfix_rows(0);
        return 0;
    }
    for (int i = 0; i < rows_read; i++)
        std::strcpy(current_postfix[i], rows[i]);
    note_postfix_rows(rows_read == setup.dimension);
    return 1;
}

void hold_user_rows(int held)
{
    cache.rows_held = held ? 1 : 0;
    cache.generation++;
    rebuild_for_user_equation();
}

int user_rows_held()
{
    return cache.rows_held;
}

void note_postfix_rows(int complete)
{
    cache.generation++;
    cache.rows_complete = complete ? 1 : 0;
    rebuild_for_user_equation();
}

void reset_current_rows()
{
    release_native_rows(cache.native);
    cache.native = nullptr;
    cache.usable = 0;
    cache.fault = FAULT_NONE;
    cache.fault_pending = 0;
    cache.rows_complete = 1;
    cache.rows_held = 0;
    cache.native_allowed = 1;
    cache.generation++;
}

void forget_compiled_rows()
{
    cache.generation++;
    rebuild_for_user_equation();
}

void use_native_rows(int allowed)
{
    cache.native_allowed = allowed ? 1 : 0;
    cache.generation++;
}

int native_rows_in_use()
{
    if (!key_matches())
        rebuild();
    return cache.native != nullptr;
}

const NativeRowsSource *native_rows_source()
{
    return native_rows_in_use() ? &cache.source : nullptr;
}

const CompiledRows *current_compiled_rows()
{
    if (!key_matches())
        rebuild();
    if (cache.fault_pending)
        tell_fault();
    return cache.usable ? &cache.compiled : nullptr;
}

void evaluate_current_rows(const double *x, double *r)
{
    if (!key_matches())
        rebuild();
    if (cache.fault_pending)
        tell_fault();
    if (cache.native) {
        cache.native(x, r);
        return;
    }
    if (cache.usable) {
        run_rows(cache.compiled, x, r);
        return;
    }
    for (int i = 0; i < clamped_dimension(); i++)
        r[i] = 0.0;
}
