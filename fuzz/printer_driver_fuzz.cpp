// The printer driver reader on any bytes, then the printer's parameters
// set as the print command sets them: from each printer's own word block,
// and from the rest of the input as a block of 64 words.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "graphics/kernel/gk.h"
#include "output/print_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = scratch_path("halo.prn");
    write_file(path, data, size);
    if (gk_load_printer_driver(path.c_str())) {
        for (PrinterKind kind : {PRINTER_EPSON, PRINTER_LASERJET}) {
            int count = 0;
            const int16_t *block = printer_words(kind, &count);
            gk_set_printer_params(block, count);
        }
        int16_t words[64] = {};
        std::memcpy(words, data, size < sizeof words ? size : sizeof words);
        gk_set_printer_params(words, 64);
    }
    return 0;
}
