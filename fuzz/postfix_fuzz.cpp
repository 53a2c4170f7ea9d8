// The postfix loader on any bytes as files/postfix, for the second of two
// user equations, then both evaluators on the rows it read, compared bit
// for bit. Input: a byte for the dimensions, 72 bytes of state (nine raw
// doubles), then the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "equations/records/equation_table.h"
#include "expr/compiled_rows.h"
#include "expr/current_rows.h"
#include "fuzz/fuzz_support.h"
#include "graphics/kernel/gk.h"
#include "shell/records/setup_state.h"

namespace {

constexpr size_t STATE_BYTES = MAX_DIMENSION * sizeof(double);

// Parameters a, s, i, n (three of which spell a keyword) and constants
// c1..c3, for either record.
void fill_record(EquationRecord &r, const char *name, int dimension)
{
    r = EquationRecord();
    std::strcpy(r.name, name);
    r.kind = 1;
    r.dimension = dimension;
    const char letters[] = "asin";
    for (int k = 0; k < 4; k++)
        r.parameters[k] = {letters[k], 0.5 * (k + 1) - 1.0};
    r.constant_count = 3;
    r.constants[0] = 2.0;
    r.constants[1] = -3.0;
    r.constants[2] = 0.0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silence_stdout();
    work_in_copy_of_files();
    gk_reset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 + STATE_BYTES)
        return 0;
    double x[MAX_DIMENSION];
    std::memcpy(x, data + 1, STATE_BYTES);
    write_file("files/postfix", data + 1 + STATE_BYTES, size - 1 - STATE_BYTES);

    reset_equation_table();
    fill_record(equation_table[FIXED_EQUATIONS], "first", 1 + data[0] % 9);
    fill_record(equation_table[FIXED_EQUATIONS + 1], "second", 1 + (data[0] / 9) % 9);
    setup.last_equation = FIXED_EQUATIONS + 1;
    setup.current_equation = FIXED_EQUATIONS + 1;
    setup.dimension = equation_table[FIXED_EQUATIONS + 1].dimension;
    const int n = setup.dimension;

    if (!load_current_postfix())
        return 0;
    double r[MAX_DIMENSION];
    evaluate_current_rows(x, r);  // the cache the right-hand side goes through
    static CompiledRows compiled;
    if (compile_rows(current_postfix, n, equation_table[setup.current_equation], n, compiled))
        compare_evaluators(compiled, n, x);
    return 0;
}
