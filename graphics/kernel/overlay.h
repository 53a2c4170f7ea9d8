// Overlays: the cross-hair and the text cursor lie on top of the picture and
// keep the pixels they hide, so that removing them brings the picture back.
// Every pixel write of the kernel goes through gk_put_pixel. Kernel-private.
#pragma once

#include <cstdint>

#include "graphics/kernel/gk.h"

enum OverlayBit : uint8_t { OVERLAY_CROSSHAIR = 1, OVERLAY_CURSOR = 2 };

// Pixels covered by any overlay have a non-zero mask; for them the picture's
// own colour lives in under and the framebuffer shows the overlay.
struct OverlayPixels {
    uint8_t mask[GK_HEIGHT][GK_WIDTH];
    uint8_t under[GK_HEIGHT][GK_WIDTH];
    int shown;  // overlays currently on the screen
};
extern OverlayPixels gk_overlays;

// Pixels drawn under an overlay update the hidden picture, so the overlay
// stays on top and the new pixel appears when it goes. x, y inside the screen.
inline void gk_put_pixel(int x, int y, uint8_t c)
{
    if (gk_overlays.shown && gk_overlays.mask[y][x])
        gk_overlays.under[y][x] = c;
    else
        gk_framebuffer[y][x] = c;
}

// Largest overlay: a 64 x 64 cursor block; a clipped cross-hair has fewer
// than GK_WIDTH + GK_HEIGHT pixels.
constexpr int OVERLAY_MAX_PIXELS = 64 * 64;

struct Overlay {
    explicit Overlay(OverlayBit b) : bit(b) {}
    OverlayBit bit;
    uint8_t colour = 0;
    int count = 0;  // pixels covered; 0 = not shown
    int16_t x[OVERLAY_MAX_PIXELS];
    int16_t y[OVERLAY_MAX_PIXELS];
};

// Starts an empty overlay of the given colour (it must be hidden).
void overlay_begin(Overlay &o, uint8_t colour);
// Adds one pixel, inside the screen and not yet in o.
inline void overlay_add(Overlay &o, int x, int y)
{
    if (o.count >= OVERLAY_MAX_PIXELS)
        return;
    o.x[o.count] = int16_t(x);
    o.y[o.count] = int16_t(y);
    ++o.count;
}
// Puts the added pixels on the screen.
void overlay_show(Overlay &o);
// Brings back what the overlay hid; count becomes 0.
void overlay_hide(Overlay &o);
// Forgets every overlay without touching the framebuffer (screen cleared).
void overlay_reset_all();

extern Overlay gk_crosshair_overlay;
extern Overlay gk_cursor_overlay;
