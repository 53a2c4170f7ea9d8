// The formula compiler on any text, for an equation whose dimension and
// parameter count come from the first byte. Whatever compiles is at most
// 79 characters of PostfixCode; what also reads back as rows gives the
// same value in both evaluators.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "equations/records/equation_table.h"
#include "expr/compiled_rows.h"
#include "expr/compiler.h"
#include "fuzz/fuzz_support.h"
#include "graphics/kernel/gk.h"
#include "shell/records/setup_state.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    gk_reset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    char formula[POSTFIX_LENGTH + 1] = {};
    const size_t length = size - 1 < POSTFIX_LENGTH ? size - 1 : POSTFIX_LENGTH;
    std::memcpy(formula, data + 1, length);

    reset_equation_table();
    EquationRecord &r = equation_table[FIXED_EQUATIONS];
    std::strcpy(r.name, "typed");
    r.kind = 1;
    r.dimension = 1 + data[0] % 9;
    const char letters[] = "asinxcSEfl";
    const int n = (data[0] / 9) % 11;
    for (int k = 0; k < n; k++)
        r.parameters[k] = {letters[k], 0.25 * k - 1.0};
    r.constant_count = 2;
    r.constants[0] = 1.5;
    r.constants[1] = -2.0;
    setup.last_equation = FIXED_EQUATIONS;
    setup.current_equation = FIXED_EQUATIONS;
    setup.dimension = r.dimension;

    build_symbol_table();
    char code[POSTFIX_LENGTH + 1];
    if (!compile_expression(formula, code))
        return 0;
    if (strnlen(code, sizeof code) > POSTFIX_LENGTH)
        __builtin_trap();
    std::memcpy(current_postfix[0], code, sizeof code);
    static CompiledRows compiled;
    if (!compile_rows(current_postfix, 1, r, r.dimension, compiled))
        return 0;
    const double states[][MAX_DIMENSION] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
        {1, -2, 0.5, 3, -0.25, 7, 1e-3, -1e3, 2},
        {-1.5, 2.5, -3.5, 1e300, -1e-300, 0, 1, 2, 3},
    };
    for (const double *x : states)
        compare_evaluators(compiled, 1, x);
    return 0;
}
