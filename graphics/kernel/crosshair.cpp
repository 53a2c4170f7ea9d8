// The cross-hair: a horizontal and a vertical stroke through one pixel,
// clipped to the viewport, laid over the picture as an overlay.
#include <algorithm>
#include <cmath>

#include "graphics/kernel/gk.h"
#include "graphics/kernel/kernel_state.h"
#include "graphics/kernel/overlay.h"

namespace {

void draw_cross(int cx, int cy)
{
    const KernelState &s = gk_state;
    const PixelRect &v = s.view;
    Overlay &o = gk_crosshair_overlay;
    overlay_begin(o, s.cross_colour);
    if (cy >= v.top && cy <= v.bottom)
        for (int x = std::max(cx - s.cross_half_width, v.left);
             x <= std::min(cx + s.cross_half_width, v.right); ++x)
            overlay_add(o, x, cy);
    if (cx >= v.left && cx <= v.right)
        for (int y = std::max(cy - s.cross_half_height, v.top);
             y <= std::min(cy + s.cross_half_height, v.bottom); ++y)
            if (y != cy)
                overlay_add(o, cx, y);
    overlay_show(o);
}

}  // namespace

// Half sizes in pixels. A cross-hair on the screen takes the new shape at
// once, in its old place.
void gk_set_crosshair(int half_height, int half_width, int colour)
{
    KernelState &s = gk_state;
    s.cross_half_height = std::clamp(half_height, 0, GK_HEIGHT);
    s.cross_half_width = std::clamp(half_width, 0, GK_WIDTH);
    s.cross_colour = gk_clamp_colour(colour);
    if (s.cross_on) {
        overlay_hide(gk_crosshair_overlay);
        s.cross_view = s.view;
        draw_cross(s.cross_x, s.cross_y);
    }
}

// (x, y) in the current coordinates. A position that cannot be mapped takes
// the cross-hair off.
void gk_crosshair_at(float x, float y)
{
    KernelState &s = gk_state;
    double px, py;
    if (!gk_to_pixel(x, y, px, py)) {
        gk_crosshair_off();
        return;
    }
    int cx = gk_round(px), cy = gk_round(py);
    // Small orbit steps often stay on the same pixel: nothing to redraw.
    const PixelRect &v = s.view, &w = s.cross_view;
    if (s.cross_on && cx == s.cross_x && cy == s.cross_y && v.left == w.left && v.top == w.top &&
        v.right == w.right && v.bottom == w.bottom)
        return;
    gk_crosshair_off();
    s.cross_on = true;
    s.cross_x = cx;
    s.cross_y = cy;
    s.cross_view = v;
    draw_cross(cx, cy);
}

void gk_crosshair_off()
{
    gk_state.cross_on = false;
    overlay_hide(gk_crosshair_overlay);
}
