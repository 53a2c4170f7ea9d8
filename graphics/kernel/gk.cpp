// The kernel's state and its coordinate systems: graphics on and off,
// viewports, world windows and device coordinates. Knows nothing of
// back-ends; the drawing primitives live in raster.cpp and text.cpp.
//
// Pixel rules. A viewport (x1, y1)-(x2, y2) in normalized coordinates covers
// the pixel columns floor(x1*640) .. ceil(x2*640)-1 and the rows
// floor(y1*350) .. ceil(y2*350)-1. A world window puts (xmin, ymin) on the
// viewport's bottom-left pixel and (xmax, ymax) on its top-right pixel;
// positions in between round to the nearest pixel.
#include "graphics/kernel/gk.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/kernel/kernel_state.h"
#include "graphics/kernel/overlay.h"

// The standard 16-colour EGA palette.
#define EGA_COLOURS                                                                                \
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA, 0x555555,      \
        0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF

namespace {

constexpr uint32_t EGA_PALETTE[16] = {EGA_COLOURS};
constexpr int DEFAULT_WINDOW_SCALE = 2;

}  // namespace

uint8_t gk_framebuffer[GK_HEIGHT][GK_WIDTH];
// Until the display driver file says otherwise.
uint32_t gk_palette[16] = {EGA_COLOURS};
int gk_window_scale = DEFAULT_WINDOW_SCALE;
uint32_t gk_frame_serial = 0;
uint32_t gk_selection_serial = 0;

KernelState gk_state;

namespace {

int clamp_int(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Drawing defaults of a freshly set-up driver: whole screen, device
// coordinates, white lines and text on black, no cursor, no cross-hair.
void set_drawing_defaults()
{
    gk_state = KernelState{};
    ++gk_selection_serial;
}

}  // namespace

uint8_t gk_clamp_colour(int colour)
{
    return uint8_t(clamp_int(colour, 0, 15));
}

void gk_update_world_mapping()
{
    KernelState &s = gk_state;
    s.x_scale = (s.view.right - s.view.left) / (double(s.wx_max) - s.wx_min);
    s.y_scale = (s.view.bottom - s.view.top) / (double(s.wy_max) - s.wy_min);
}

namespace {

// n bytes of c from p. A short row, such as a step's segment of the
// progress bar, in two overlapping stores of a pattern rather than a call.
inline void fill_row(uint8_t *p, uint8_t c, size_t n)
{
    const uint64_t pattern = 0x0101010101010101ull * c;
    if (n >= 8 && n <= 16) {
        std::memcpy(p, &pattern, 8);
        std::memcpy(p + n - 8, &pattern, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(p, &pattern, 4);
        std::memcpy(p + n - 4, &pattern, 4);
    } else if (n > 0 && n < 4) {
        p[0] = c;
        p[n / 2] = c;
        p[n - 1] = c;
    } else {
        std::memset(p, c, n);
    }
}

}  // namespace

// gk_fill_rect on its edges as values: the byte stores could alias a
// rectangle in memory, whose edges would then be loaded again for every row.
static inline void fill_pixels(const int left, const int top, const int right, const int bottom,
                               uint8_t c)
{
    if (left > right)
        return;
    // With no overlay shown every pixel goes to the framebuffer: whole rows.
    if (!gk_overlays.shown) {
        const size_t width = size_t(right - left + 1);
        for (int y = top; y <= bottom; ++y)
            fill_row(&gk_framebuffer[y][left], c, width);
        return;
    }
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            gk_put_pixel(x, y, c);
}

void gk_fill_rect(const PixelRect &r, uint8_t c)
{
    fill_pixels(r.left, r.top, r.right, r.bottom, c);
}

void gk_init_graphics(GraphicsMode mode)
{
    (void)mode;  // only the EGA mode exists here
    overlay_reset_all();
    std::memset(gk_framebuffer, 0, sizeof gk_framebuffer);
    set_drawing_defaults();
    ++gk_frame_serial;
}

void gk_driver_setup(int a, int b)
{
    (void)a;
    (void)b;
    gk_crosshair_off();
    gk_set_text_cursor(1, 1, gk_state.text_bg);
    set_drawing_defaults();
}

void gk_close_graphics()
{
    // The last screen stays in the framebuffer for the back-end and a final
    // screenshot; only the cursors go, as leaving graphics mode removes them.
    gk_crosshair_off();
    gk_set_text_cursor(1, 1, gk_state.text_bg);
}

void gk_reset()
{
    std::memcpy(gk_palette, EGA_PALETTE, sizeof gk_palette);
    gk_window_scale = DEFAULT_WINDOW_SCALE;
    gk_init_graphics(GK_EGA_640X350);
}

static bool same_rect(const PixelRect &a, const PixelRect &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The pixel rectangle of a normalized viewport; false when it is empty.
static bool find_viewport_pixels(float x1, float y1, float x2, float y2, PixelRect &v)
{
    // Written so that NaN fails the test.
    if (!(x1 < x2 && y1 < y2))
        return false;
    double nx1 = std::fmax(0.0, x1), ny1 = std::fmax(0.0, y1);
    double nx2 = std::fmin(1.0, x2), ny2 = std::fmin(1.0, y2);
    if (!(nx1 < nx2 && ny1 < ny2))
        return false;

    v.left = int(std::floor(nx1 * GK_WIDTH));
    v.top = int(std::floor(ny1 * GK_HEIGHT));
    v.right = clamp_int(int(std::ceil(nx2 * GK_WIDTH)) - 1, v.left, GK_WIDTH - 1);
    v.bottom = clamp_int(int(std::ceil(ny2 * GK_HEIGHT)) - 1, v.top, GK_HEIGHT - 1);
    // A frame lies one pixel outside its viewport. A viewport that ends
    // inside the screen's last column or row (the layout's 0.999) leaves
    // that line to its frame, so the frame's right and bottom edges are on
    // the screen and nothing drawn or cleared inside covers them.
    if (nx2 < 1.0 && v.right == GK_WIDTH - 1 && v.left < v.right)
        --v.right;
    if (ny2 < 1.0 && v.bottom == GK_HEIGHT - 1 && v.top < v.bottom)
        --v.bottom;
    return true;
}

// The viewports lately found, a pure function of their corners: views
// select the same few for every point they plot, and a run's steps and
// their bar and panels take turns among a handful.
struct ViewportMemo {
    float corners[4] = {NAN, NAN, NAN, NAN};  // no viewport has NaN corners
    PixelRect rect{};
};
constexpr int VIEWPORT_MEMOS = 8;
struct ViewportMemos {
    ViewportMemo entry[VIEWPORT_MEMOS];
    int last = 0;  // the one found last, looked at first
    int next = 0;  // the one a new viewport replaces
};
static ViewportMemos viewport_memos;

static bool same_corners(const ViewportMemo &m, float x1, float y1, float x2, float y2)
{
    return x1 == m.corners[0] && y1 == m.corners[1] && x2 == m.corners[2] && y2 == m.corners[3];
}

static bool viewport_pixels(float x1, float y1, float x2, float y2, PixelRect &v)
{
    ViewportMemos &memos = viewport_memos;
    if (same_corners(memos.entry[memos.last], x1, y1, x2, y2)) {
        v = memos.entry[memos.last].rect;
        return true;
    }
    for (int i = 0; i < VIEWPORT_MEMOS; i++)
        if (same_corners(memos.entry[i], x1, y1, x2, y2)) {
            memos.last = i;
            v = memos.entry[i].rect;
            return true;
        }
    if (!find_viewport_pixels(x1, y1, x2, y2, v))
        return false;
    memos.last = memos.next;
    memos.entry[memos.next] = ViewportMemo{{x1, y1, x2, y2}, v};
    memos.next = (memos.next + 1) % VIEWPORT_MEMOS;
    return true;
}

void gk_set_viewport(float x1, float y1, float x2, float y2, int frame_colour, int clear_colour)
{
    PixelRect v;
    if (!viewport_pixels(x1, y1, x2, y2, v))
        return;
    if (!same_rect(v, gk_state.view)) {
        gk_state.view = v;
        gk_state.view_left = v.left;
        gk_state.view_top = v.top;
        gk_state.view_right = v.right;
        gk_state.view_bottom = v.bottom;
        ++gk_selection_serial;
        if (gk_state.world_on)
            gk_update_world_mapping();
    }

    if (clear_colour != GK_NO_COLOUR)
        gk_fill_rect(v, gk_clamp_colour(clear_colour));
    if (frame_colour != GK_NO_COLOUR) {
        // An edge beyond the screen's first column or row is drawn on it.
        uint8_t c = gk_clamp_colour(frame_colour);
        int l = std::max(v.left - 1, 0), t = std::max(v.top - 1, 0);
        int r = std::min(v.right + 1, GK_WIDTH - 1), b = std::min(v.bottom + 1, GK_HEIGHT - 1);
        // Edges as rows and columns: one colour, so the order is free.
        fill_pixels(l, t, r, t, c);
        fill_pixels(l, b, r, b, c);
        fill_pixels(l, t, l, b, c);
        fill_pixels(r, t, r, b, c);
    }
    if (frame_colour != GK_NO_COLOUR || clear_colour != GK_NO_COLOUR)
        ++gk_frame_serial;
}

void gk_set_world(float xmin, float ymin, float xmax, float ymax)
{
    KernelState &s = gk_state;
    double w = double(xmax) - xmin, h = double(ymax) - ymin;
    // A window of no width or height, or not finite, has no mapping.
    if (!(std::isfinite(w) && std::isfinite(h) && w != 0 && h != 0)) {
        s.world_on = false;
        ++gk_selection_serial;
        return;
    }
    // Plotting selects the same window for every point: nothing to re-map.
    if (s.world_on && s.wx_min == xmin && s.wy_min == ymin && s.wx_max == xmax && s.wy_max == ymax)
        return;
    s.world_on = true;
    s.wx_min = xmin;
    s.wy_min = ymin;
    s.wx_max = xmax;
    s.wy_max = ymax;
    ++gk_selection_serial;
    gk_update_world_mapping();
}

void gk_device_coords()
{
    gk_state.world_on = false;
    ++gk_selection_serial;
}

int gk_pixel_to_world(int px, int py, double *x, double *y)
{
    const KernelState &s = gk_state;
    if (!s.world_on || px < s.view.left || px > s.view.right || py < s.view.top ||
        py > s.view.bottom)
        return 0;
    *x = s.wx_min + (px - s.view.left) / s.x_scale;
    *y = s.wy_min + (s.view.bottom - py) / s.y_scale;
    return 1;
}

int gk_world_to_pixel(float x, float y, int *px, int *py)
{
    double fx, fy;
    if (!gk_to_pixel(x, y, fx, fy))
        return 0;
    int ix = gk_round(fx), iy = gk_round(fy);
    if (ix < 0 || ix >= GK_WIDTH || iy < 0 || iy >= GK_HEIGHT)
        return 0;
    *px = ix;
    *py = iy;
    return 1;
}

void gk_set_colour(int colour)
{
    gk_state.colour = gk_clamp_colour(colour);
}

// The mapping of viewport and world, a function of the two alone: a bar's
// is kept for the next bar of the same two, and taken so that the
// selection, its serial and whatever was cached under the serial stay as
// they were.
static const KernelState &aside_mapping(const float viewport[4], const float world[4])
{
    static float last[8] = {NAN};
    static KernelState mapped;
    if (std::memcmp(last, viewport, sizeof(float) * 4) != 0 ||
        std::memcmp(last + 4, world, sizeof(float) * 4) != 0) {
        const KernelState kept = gk_state;
        const uint32_t serial = gk_selection_serial;
        gk_set_viewport(viewport[0], viewport[1], viewport[2], viewport[3], GK_NO_COLOUR,
                        GK_NO_COLOUR);
        gk_set_world(world[0], world[1], world[2], world[3]);
        mapped = gk_state;
        gk_state = kept;
        gk_selection_serial = serial;
        std::memcpy(last, viewport, sizeof(float) * 4);
        std::memcpy(last + 4, world, sizeof(float) * 4);
    }
    return mapped;
}

void gk_bar_aside(const float viewport[4], const float world[4], int colour, float x1, float y1,
                  float x2, float y2)
{
    gk_bar_in(aside_mapping(viewport, world), gk_clamp_colour(colour), x1, y1, x2, y2);
}

int gk_bar_aside_box(const float viewport[4], const float world[4], float x1, float y1, float x2,
                     float y2, GkPixelBox *box)
{
    PixelRect r;
    if (!gk_bar_rect(aside_mapping(viewport, world), x1, y1, x2, y2, r))
        return 0;
    *box = GkPixelBox{r.left, r.top, r.right, r.bottom};
    return 1;
}

void gk_fill_box_aside(const GkPixelBox &box, int colour)
{
    if (box.left < 0 || box.top < 0 || box.right >= GK_WIDTH || box.bottom >= GK_HEIGHT)
        return;
    fill_pixels(box.left, box.top, box.right, box.bottom, gk_clamp_colour(colour));
    ++gk_frame_serial;
}
