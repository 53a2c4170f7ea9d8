// The library loader on any bytes as files/equation, into an empty table.
#include <cstddef>
#include <cstdint>

#include "equations/records/equation_table.h"
#include "fuzz/fuzz_support.h"
#include "shell/records/setup_state.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silence_stdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = scratch_path("equation");
    write_file(path, data, size);
    reset_equation_table();
    load_library_file(path.c_str());
    check_equation_table();
    return 0;
}
