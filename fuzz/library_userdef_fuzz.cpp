// The library loader on any bytes as files/userdef, behind the shipped
// fixed library, as start-up reads it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "equations/records/equation_table.h"
#include "fuzz/fuzz_support.h"
#include "shell/records/setup_state.h"

static EquationRecord fixed_table[MAX_EQUATIONS];

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silence_stdout();
    reset_equation_table();
    if (!load_library_file((shipped_files() + "/equation").c_str()) ||
        setup.last_equation != FIXED_EQUATIONS - 1)
        std::abort();
    std::memcpy(fixed_table, equation_table, sizeof fixed_table);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = scratch_path("userdef");
    write_file(path, data, size);
    std::memcpy(equation_table, fixed_table, sizeof fixed_table);
    setup.last_equation = FIXED_EQUATIONS - 1;
    load_library_file(path.c_str());
    check_equation_table();
    // The fixed library is never touched by the user file.
    if (std::memcmp(equation_table, fixed_table, FIXED_EQUATIONS * sizeof(EquationRecord)) != 0)
        __builtin_trap();
    return 0;
}
