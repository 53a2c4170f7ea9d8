// The printer driver reader on any bytes, then the printer's parameters
// set from the rest of the input as the print command sets them.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "graphics/kernel/gk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = scratch_path("halo.prn");
    write_file(path, data, size);
    if (gk_load_printer_driver(path.c_str())) {
        int16_t words[64] = {};
        std::memcpy(words, data, size < sizeof words ? size : sizeof words);
        gk_set_printer_params(words);
    }
    return 0;
}
