// A copy of the whole screen: the framebuffer, the overlays with the pixels
// they hide, and the drawing state, so that a picture laid over the screen
// for a while leaves no trace. Kernel-only state; no allocation.
#include <cstring>

#include "graphics/kernel/gk.h"
#include "graphics/kernel/kernel_state.h"
#include "graphics/kernel/overlay.h"

namespace {

struct ScreenCopy {
    uint8_t framebuffer[GK_HEIGHT][GK_WIDTH];
    uint8_t mask[GK_HEIGHT][GK_WIDTH];
    uint8_t under[GK_HEIGHT][GK_WIDTH];
    int overlays_shown = 0;
    Overlay crosshair{OVERLAY_CROSSHAIR};
    Overlay cursor{OVERLAY_CURSOR};
    KernelState state;
};

ScreenCopy saved;

}  // namespace

void gk_save_screen()
{
    std::memcpy(saved.framebuffer, gk_framebuffer, sizeof gk_framebuffer);
    std::memcpy(saved.mask, gk_overlays.mask, sizeof gk_overlays.mask);
    std::memcpy(saved.under, gk_overlays.under, sizeof gk_overlays.under);
    saved.overlays_shown = gk_overlays.shown;
    saved.crosshair = gk_crosshair_overlay;
    saved.cursor = gk_cursor_overlay;
    saved.state = gk_state;
}

void gk_restore_screen()
{
    std::memcpy(gk_framebuffer, saved.framebuffer, sizeof gk_framebuffer);
    std::memcpy(gk_overlays.mask, saved.mask, sizeof gk_overlays.mask);
    std::memcpy(gk_overlays.under, saved.under, sizeof gk_overlays.under);
    gk_overlays.shown = saved.overlays_shown;
    gk_crosshair_overlay = saved.crosshair;
    gk_cursor_overlay = saved.cursor;
    gk_state = saved.state;
    ++gk_frame_serial;
}
