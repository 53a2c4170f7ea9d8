// Screenshots: the framebuffer as a 640 x 350 PNG in the palette's colours.
// The pixels come from gk_screen_rgb; the PNG file is the platform's
// (graphics/kernel/platform/png_file.cpp).
#include "graphics/kernel/gk.h"
#include "graphics/kernel/image_files.h"

#include <vector>

static_assert(GK_PIXELS == GK_WIDTH * GK_HEIGHT, "image size");

int gk_write_png(const char *path)
{
    if (!path || !*path)
        return 0;
    std::vector<uint32_t> rgb(GK_PIXELS);
    gk_screen_rgb(rgb.data());
    return write_png_file(path, rgb.data());
}
