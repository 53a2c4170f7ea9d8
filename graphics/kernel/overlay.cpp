// Overlays on top of the framebuffer (cross-hair, text cursor) and the
// pixels they hide. Depends only on the framebuffer.
#include "graphics/kernel/overlay.h"


OverlayPixels gk_overlays;

Overlay gk_crosshair_overlay(OVERLAY_CROSSHAIR);
Overlay gk_cursor_overlay(OVERLAY_CURSOR);

namespace {

// Colour an overlay pixel shows when the overlay given by `bits` is on it.
uint8_t colour_of(uint8_t bits)
{
    return (bits & OVERLAY_CROSSHAIR) ? gk_crosshair_overlay.colour : gk_cursor_overlay.colour;
}

}  // namespace

void overlay_begin(Overlay &o, uint8_t colour)
{
    o.colour = colour;
    o.count = 0;
}

void overlay_show(Overlay &o)
{
    // Locals: byte stores may alias anything, so fields would be reloaded.
    const int count = o.count;
    const uint8_t bit = o.bit, colour = o.colour;
    const int16_t *xs = o.x, *ys = o.y;
    if (count == 0)
        return;
    for (int i = 0; i < count; ++i) {
        int x = xs[i], y = ys[i];
        uint8_t m = gk_overlays.mask[y][x];
        if (m == 0)
            gk_overlays.under[y][x] = gk_framebuffer[y][x];
        gk_overlays.mask[y][x] = uint8_t(m | bit);
        gk_framebuffer[y][x] = colour;
    }
    ++gk_overlays.shown;
    ++gk_frame_serial;
}

void overlay_hide(Overlay &o)
{
    const int count = o.count;
    const uint8_t bit = o.bit;
    const int16_t *xs = o.x, *ys = o.y;
    if (count == 0)
        return;
    for (int i = 0; i < count; ++i) {
        int x = xs[i], y = ys[i];
        uint8_t rest = uint8_t(gk_overlays.mask[y][x] & ~bit);
        gk_overlays.mask[y][x] = rest;
        gk_framebuffer[y][x] = rest ? colour_of(rest) : gk_overlays.under[y][x];
    }
    o.count = 0;
    --gk_overlays.shown;
    ++gk_frame_serial;
}

// Mask bits lie only under the pixels of the two overlays, so clearing
// those is clearing the mask, without touching (and at start-up faulting
// in) the whole 224 KB of it.
static void clear_mask_of(const Overlay &o)
{
    for (int i = 0; i < o.count; ++i)
        gk_overlays.mask[o.y[i]][o.x[i]] = 0;
}

void overlay_reset_all()
{
    clear_mask_of(gk_crosshair_overlay);
    clear_mask_of(gk_cursor_overlay);
    gk_crosshair_overlay.count = 0;
    gk_cursor_overlay.count = 0;
    gk_overlays.shown = 0;
}
