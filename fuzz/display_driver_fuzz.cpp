// The display driver reader on any bytes: a file it takes sets all 16
// colours and a scale of 1..8; a file it refuses changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "graphics/kernel/gk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = scratch_path("haloibme.dev");
    write_file(path, data, size);
    gk_reset();
    uint32_t palette[16];
    std::memcpy(palette, gk_palette, sizeof palette);
    const int scale = gk_window_scale;
    if (gk_load_device_driver(path.c_str())) {
        if (gk_window_scale < 1 || gk_window_scale > 8)
            __builtin_trap();
        for (uint32_t rgb : gk_palette)
            if (rgb > 0xFFFFFF)
                __builtin_trap();
    } else if (std::memcmp(palette, gk_palette, sizeof palette) != 0 || scale != gk_window_scale) {
        __builtin_trap();
    }
    return 0;
}
