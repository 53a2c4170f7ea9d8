// The rasterizer: moves, lines, points, boxes and bars, each clipped to the
// viewport here and nowhere else. Called up to a million times per orbit run:
// no allocation, no per-pixel bounds test inside a clipped primitive.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/kernel/gk.h"
#include "graphics/kernel/kernel_state.h"
#include "graphics/kernel/overlay.h"

namespace {

// Bresenham between two pixels that both lie inside the screen. From a
// 64-byte boundary: a long line's time otherwise changed by 7 % with where
// the linker happened to put the loop.
[[gnu::noinline, gnu::aligned(64)]] void bresenham(int x0, int y0, int x1, int y1, uint8_t c)
{
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        gk_put_pixel(x0, y0, c);
        if (x0 == x1 && y0 == y1)
            return;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// A segment between two pixels inside the screen. Orbits with small steps
// draw mostly segments between neighbouring pixels, which are just both
// ends: drawn without the loop's unpredictable exits.
inline void draw_segment(int x0, int y0, int x1, int y1, uint8_t c)
{
    if (unsigned(x1 - x0 + 1) <= 2u && unsigned(y1 - y0 + 1) <= 2u) {
        gk_put_pixel(x0, y0, c);
        gk_put_pixel(x1, y1, c);
        return;
    }
    bresenham(x0, y0, x1, y1, c);
}

// Liang-Barsky: narrows the parameter range [t0, t1] of p + t*d to the part
// where p + t*d >= lo (sign 1) or <= hi (sign -1). 0 when nothing is left.
int clip_edge(double p, double d, double bound, int sign, double &t0, double &t1)
{
    double num = sign * (p - bound);  // >= 0 inside
    double den = -sign * d;           // rate at which the point leaves
    if (den == 0)
        return num >= 0;
    double t = num / den;
    if (den < 0) {
        if (t > t1)
            return 0;
        if (t > t0)
            t0 = t;
    } else {
        if (t < t0)
            return 0;
        if (t < t1)
            t1 = t;
    }
    return 1;
}

// The part of the segment (pixel space) inside the viewport, for a segment
// that does not lie wholly inside.
[[gnu::noinline]] void clipped_part(double ax, double ay, double bx, double by, uint8_t c)
{
    const PixelRect &v = gk_state.view;
    double dx = bx - ax, dy = by - ay, t0 = 0, t1 = 1;
    if (!clip_edge(ax, dx, v.left, 1, t0, t1) || !clip_edge(ax, dx, v.right, -1, t0, t1) ||
        !clip_edge(ay, dy, v.top, 1, t0, t1) || !clip_edge(ay, dy, v.bottom, -1, t0, t1))
        return;
    // Clamping guards the rounding of the clipped ends against the edges.
    int x0 = std::clamp(gk_round(ax + t0 * dx), v.left, v.right);
    int y0 = std::clamp(gk_round(ay + t0 * dy), v.top, v.bottom);
    int x1 = std::clamp(gk_round(ax + t1 * dx), v.left, v.right);
    int y1 = std::clamp(gk_round(ay + t1 * dy), v.top, v.bottom);
    draw_segment(x0, y0, x1, y1, c);
    ++gk_frame_serial;
}

// Whether both ends (pixel space) lie inside the viewport; false for NaN.
inline bool wholly_inside(double ax, double ay, double bx, double by)
{
    const KernelState &s = gk_state;
    return ax >= s.view_left && ax <= s.view_right && bx >= s.view_left && bx <= s.view_right &&
           ay >= s.view_top && ay <= s.view_bottom && by >= s.view_top && by <= s.view_bottom;
}

// A segment wholly inside the viewport. There every coordinate is at least
// 0, where truncating v + 0.5 is gk_round's floor.
inline void draw_inside(double ax, double ay, double bx, double by, uint8_t c)
{
    draw_segment(int(ax + 0.5), int(ay + 0.5), int(bx + 0.5), int(by + 0.5), c);
    ++gk_frame_serial;
}

// Draws the part of the segment (pixel space) inside the viewport. Inline:
// most orbit segments lie wholly inside and need no clipping.
inline void clipped_line(double ax, double ay, double bx, double by, uint8_t c)
{
    if (wholly_inside(ax, ay, bx, by))
        draw_inside(ax, ay, bx, by, c);
    else
        clipped_part(ax, ay, bx, by, c);
}

void line_between(float x1, float y1, float x2, float y2)
{
    double ax, ay, bx, by;
    if (gk_to_pixel(x1, y1, ax, ay) && gk_to_pixel(x2, y2, bx, by))
        clipped_line(ax, ay, bx, by, gk_state.colour);
}

}  // namespace

void gk_move_to(float x, float y)
{
    KernelState &s = gk_state;
    s.cur_valid = gk_to_pixel(x, y, s.cur_x, s.cur_y);
}

void gk_line_to(float x, float y)
{
    KernelState &s = gk_state;
    double px, py;
    int valid = gk_to_pixel(x, y, px, py);
    if (valid && s.cur_valid)
        clipped_line(s.cur_x, s.cur_y, px, py, s.colour);
    s.cur_x = px;
    s.cur_y = py;
    s.cur_valid = valid;
}

namespace {

// The segment between two mapped points, tested after: a segment wholly
// inside the viewport has both ends within the limit, so only the others
// need the test. Whether the second end is a valid current point.
inline int segment_from(double ax, double ay, double bx, double by)
{
    const uint8_t c = gk_state.colour;
    if (wholly_inside(ax, ay, bx, by)) {
        draw_inside(ax, ay, bx, by, c);
        return 1;
    }
    const int valid = gk_pixel_within_limit(bx, by);
    if (valid && gk_pixel_within_limit(ax, ay))
        clipped_part(ax, ay, bx, by, c);
    return valid;
}

}  // namespace

void gk_line_from(float x1, float y1, float x2, float y2)
{
    KernelState &s = gk_state;
    double ax, ay, bx, by;
    gk_map_to_pixel(x1, y1, ax, ay);
    gk_map_to_pixel(x2, y2, bx, by);
    s.cur_valid = segment_from(ax, ay, bx, by);
    s.cur_x = bx;
    s.cur_y = by;
}

// Each point mapped once; the same pixels and current point as the two
// gk_line_from calls.
void gk_lines_from(float x1, float y1, float x2, float y2, float x3, float y3)
{
    KernelState &s = gk_state;
    double ax, ay, bx, by, cx, cy;
    gk_map_to_pixel(x1, y1, ax, ay);
    gk_map_to_pixel(x2, y2, bx, by);
    gk_map_to_pixel(x3, y3, cx, cy);
    segment_from(ax, ay, bx, by);
    s.cur_valid = segment_from(bx, by, cx, cy);
    s.cur_x = cx;
    s.cur_y = cy;
}

void gk_point(float x, float y)
{
    KernelState &s = gk_state;
    double px, py;
    s.cur_valid = gk_to_pixel(x, y, px, py);
    s.cur_x = px;
    s.cur_y = py;
    if (!s.cur_valid)
        return;
    int ix = gk_round(px), iy = gk_round(py);
    const PixelRect &v = s.view;
    if (ix < v.left || ix > v.right || iy < v.top || iy > v.bottom)
        return;
    gk_put_pixel(ix, iy, s.colour);
    ++gk_frame_serial;
}

// The outline leaves the current point where it was.
void gk_box(float x1, float y1, float x2, float y2)
{
    line_between(x1, y1, x2, y1);
    line_between(x2, y1, x2, y2);
    line_between(x2, y2, x1, y2);
    line_between(x1, y2, x1, y1);
}

// Every pixel whose centre the rectangle's rounded corners enclose, clipped.
void gk_bar(float x1, float y1, float x2, float y2)
{
    gk_bar_in(gk_state, gk_state.colour, x1, y1, x2, y2);
}

bool gk_bar_rect(const KernelState &s, float x1, float y1, float x2, float y2, PixelRect &r)
{
    double ax, ay, bx, by;
    if (!gk_to_pixel(x1, y1, ax, ay, s) || !gk_to_pixel(x2, y2, bx, by, s))
        return false;
    const PixelRect &v = s.view;
    // Clamp in floating point first: the corners may lie far off the screen.
    auto clamp_x = [&](double p) { return gk_round(std::clamp(p, v.left - 1.0, v.right + 1.0)); };
    auto clamp_y = [&](double p) { return gk_round(std::clamp(p, v.top - 1.0, v.bottom + 1.0)); };
    r.left = std::max(clamp_x(std::min(ax, bx)), v.left);
    r.right = std::min(clamp_x(std::max(ax, bx)), v.right);
    r.top = std::max(clamp_y(std::min(ay, by)), v.top);
    r.bottom = std::min(clamp_y(std::max(ay, by)), v.bottom);
    return r.left <= r.right && r.top <= r.bottom;
}

void gk_bar_in(const KernelState &s, uint8_t c, float x1, float y1, float x2, float y2)
{
    PixelRect r;
    if (!gk_bar_rect(s, x1, y1, x2, y2, r))
        return;
    gk_fill_rect(r, c);
    ++gk_frame_serial;
}
