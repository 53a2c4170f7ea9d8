// The one palette expansion of the framebuffer, for the window, the PNG
// file and the printed page. Its own file, so that a back-end showing frames
// links no image writer.
#include "graphics/kernel/gk.h"

void gk_screen_rgb(uint32_t *rgb)
{
    const uint8_t *src = &gk_framebuffer[0][0];
    for (int i = 0; i < GK_WIDTH * GK_HEIGHT; ++i)
        rgb[i] = gk_palette[src[i] & 15] & 0xFFFFFFu;
}
