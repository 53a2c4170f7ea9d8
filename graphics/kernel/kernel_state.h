// The kernel's private drawing state and the mapping from the caller's
// coordinates to screen pixels, shared by the kernel's own files only.
// Nothing outside graphics/kernel/ includes this header.
#pragma once

#include <cmath>
#include <cstdint>

#include "graphics/kernel/gk.h"

// Inclusive rectangle of screen pixels.
struct PixelRect {
    int left, top, right, bottom;
};

struct KernelState {
    PixelRect view{0, 0, GK_WIDTH - 1, GK_HEIGHT - 1};  // clip rectangle
    // The same edges as doubles, for the mapping and clipping of every point.
    double view_left = 0, view_top = 0, view_right = GK_WIDTH - 1, view_bottom = GK_HEIGHT - 1;

    // World window; while off, coordinates are absolute screen pixels.
    bool world_on = false;
    float wx_min = 0, wy_min = 0, wx_max = 1, wy_max = 1;
    double x_scale = 1, y_scale = 1;  // pixels per world unit

    uint8_t colour = 15;  // lines, points, boxes, bars

    // Current point in pixel space; invalid after a NaN or huge coordinate.
    double cur_x = 0, cur_y = 0;
    bool cur_valid = true;

    // Text: position (bottom-left pixel of the next cell) in pixel space.
    int text_height = 1, text_width = 1;  // multipliers of the 8 x 8 cell
    uint8_t text_fg = 15, text_bg = 0;
    double text_x = 0, text_y = 0;
    int cursor_height = 1, cursor_width = 1;
    uint8_t cursor_colour = 0;

    int cross_half_height = 5, cross_half_width = 5;
    uint8_t cross_colour = 15;
    bool cross_on = false;
    int cross_x = 0, cross_y = 0;      // centre pixel while on
    PixelRect cross_view{0, 0, 0, 0};  // the viewport it was clipped to
};

extern KernelState gk_state;

// Pixel coordinates beyond this are refused before integer conversion.
constexpr double GK_COORD_LIMIT = 1e9;

uint8_t gk_clamp_colour(int colour);

// Maps (x, y) in the current coordinates (world or device) to pixel space,
// unrounded. 0 when a coordinate is NaN, infinite or maps beyond the limit.
// Inline: every plotted point goes through it.
inline int gk_to_pixel(float x, float y, double &px, double &py, const KernelState &s = gk_state);

// gk_to_pixel without the test of the result, in the mapping of state s
// (gk_state unless said).
inline void gk_map_to_pixel(float x, float y, double &px, double &py,
                            const KernelState &s = gk_state)
{
    if (s.world_on) {
        px = s.view_left + (double(x) - s.wx_min) * s.x_scale;
        py = s.view_bottom - (double(y) - s.wy_min) * s.y_scale;
    } else {
        px = x;
        py = y;
    }
}

// Whether a mapped pixel-space point may be rounded: the comparisons are
// false for NaN, so NaN is refused too.
inline int gk_pixel_within_limit(double px, double py)
{
    return std::fabs(px) <= GK_COORD_LIMIT && std::fabs(py) <= GK_COORD_LIMIT;
}

inline int gk_to_pixel(float x, float y, double &px, double &py, const KernelState &s)
{
    gk_map_to_pixel(x, y, px, py, s);
    return gk_pixel_within_limit(px, py);
}

// Rounds a valid pixel-space coordinate to its pixel: truncation corrected
// downwards, floor without a library call, for |v| far below the range of
// long long (the coordinate limit guarantees it).
inline int gk_round(double v)
{
    double h = v + 0.5;
    long long t = (long long)h;
    return int(t > h ? t - 1 : t);
}

// Re-derives the pixel scale of the world window for the current viewport.
void gk_update_world_mapping();

// The pixels gk_bar fills with the viewport and window of state s; false
// when it fills none.
bool gk_bar_rect(const KernelState &s, float x1, float y1, float x2, float y2, PixelRect &r);
// gk_bar in colour c with the viewport and window of state s.
void gk_bar_in(const KernelState &s, uint8_t c, float x1, float y1, float x2, float y2);

// Fills r (already inside the screen) in colour c.
void gk_fill_rect(const PixelRect &r, uint8_t c);
