// Text in 8 x 8 font cells and the text cursor block that follows the text
// position. Draws through gk_put_pixel; uses the font table, nothing else.
//
// A cell of multipliers (h, w) is 8w pixels wide and 8h high; its bottom-left
// pixel is the text position. The cursor block of height h and width w has
// its bottom-left pixel at the text position too.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/kernel/font.h"
#include "graphics/kernel/gk.h"
#include "graphics/kernel/kernel_state.h"
#include "graphics/kernel/overlay.h"

namespace {

constexpr int MAX_TEXT_MULT = 64;    // a cell of 512 pixels exceeds the screen
constexpr int MAX_CURSOR_SIZE = 64;  // 64 x 64 fills the overlay

// The cursor is shown when it differs from the text background: a cursor in
// the background colour would be invisible, so it hides nothing either.
void place_cursor()
{
    KernelState &s = gk_state;
    overlay_hide(gk_cursor_overlay);
    if (s.cursor_colour == s.text_bg)
        return;
    const PixelRect &v = s.view;
    double fx = std::floor(s.text_x + 0.5), fy = std::floor(s.text_y + 0.5);
    // Refuses NaN and positions far off the screen before converting.
    if (!(std::fabs(fx) <= GK_COORD_LIMIT && std::fabs(fy) <= GK_COORD_LIMIT))
        return;
    int x0 = int(fx), y0 = int(fy);
    overlay_begin(gk_cursor_overlay, s.cursor_colour);
    for (int y = std::max(y0 - s.cursor_height + 1, v.top); y <= std::min(y0, v.bottom); ++y)
        for (int x = std::max(x0, v.left); x <= std::min(x0 + s.cursor_width - 1, v.right); ++x)
            overlay_add(gk_cursor_overlay, x, y);
    overlay_show(gk_cursor_overlay);
}

// Per glyph row (bit 0x80 the leftmost pixel), the eight bytes of its cell
// row that the glyph sets, 0xFF each, in memory order: a row is blended in
// one load and one store instead of a test per pixel.
struct GlyphRowMasks {
    uint64_t mask[256];
};
constexpr GlyphRowMasks make_glyph_row_masks()
{
    GlyphRowMasks m{};
    for (int bits = 0; bits < 256; ++bits)
        for (int col = 0; col < 8; ++col)
            if (bits & (0x80 >> col))
                m.mask[bits] |= uint64_t(0xFF) << (8 * col);
    return m;
}
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the masks are in memory order");
constexpr GlyphRowMasks GLYPH_ROW_MASKS = make_glyph_row_masks();

// Draws one character with its bottom-left pixel at (x, y) if the whole cell
// lies inside the viewport; 1 when drawn.
int draw_char(unsigned char code, double x, double y)
{
    const KernelState &s = gk_state;
    const PixelRect &v = s.view;
    int cell_w = 8 * s.text_width, cell_h = 8 * s.text_height;
    double fx = std::floor(x + 0.5), fy = std::floor(y + 0.5);
    // Also false for NaN.
    if (!(fx >= v.left && fx + cell_w - 1 <= v.right && fy - cell_h + 1 >= v.top && fy <= v.bottom))
        return 0;
    int left = int(fx), top = int(fy) - cell_h + 1;
    const uint8_t *glyph = gk_font[code];
    // The common cell, unscaled and under no overlay: straight into the
    // framebuffer, the same pixels.
    if (s.text_width == 1 && s.text_height == 1 && !gk_overlays.shown) {
        const uint64_t fg = 0x0101010101010101ull * s.text_fg;
        for (int row = 0; row < 8; ++row) {
            uint8_t *line = &gk_framebuffer[top + row][left];
            const uint64_t mask = GLYPH_ROW_MASKS.mask[glyph[row]];
            uint64_t pixels;
            std::memcpy(&pixels, line, 8);
            pixels = (pixels & ~mask) | (fg & mask);
            std::memcpy(line, &pixels, 8);
        }
        return 1;
    }
    for (int row = 0; row < 8; ++row) {
        uint8_t bits = glyph[row];
        for (int col = 0; col < 8; ++col) {
            if (!(bits & (0x80 >> col)))
                continue;
            int px = left + col * s.text_width, py = top + row * s.text_height;
            for (int dy = 0; dy < s.text_height; ++dy)
                for (int dx = 0; dx < s.text_width; ++dx)
                    gk_put_pixel(px + dx, py + dy, s.text_fg);
        }
    }
    return 1;
}

}  // namespace

// Path and flag: only left to right (0, 0) exists.
void gk_set_text_style(int height_mult, int width_mult, int path, int flag)
{
    (void)path;
    (void)flag;
    gk_state.text_height = std::clamp(height_mult, 1, MAX_TEXT_MULT);
    gk_state.text_width = std::clamp(width_mult, 1, MAX_TEXT_MULT);
}

void gk_set_text_colours(int foreground, int background)
{
    gk_state.text_fg = gk_clamp_colour(foreground);
    uint8_t bg = gk_clamp_colour(background);
    if (bg == gk_state.text_bg)
        return;
    gk_state.text_bg = bg;
    place_cursor();
}

void gk_text_move_to(float x, float y)
{
    KernelState &s = gk_state;
    if (!gk_to_pixel(x, y, s.text_x, s.text_y))
        s.text_x = s.text_y = NAN;
    place_cursor();
}

// The offset is in the current coordinates: world units scale to pixels,
// with y up in a world window.
void gk_text_move_by(float dx, float dy)
{
    KernelState &s = gk_state;
    if (s.world_on) {
        s.text_x += dx * s.x_scale;
        s.text_y -= dy * s.y_scale;
    } else {
        s.text_x += dx;
        s.text_y += dy;
    }
    place_cursor();
}

void gk_text(const char *text)
{
    if (!text || !*text)
        return;
    KernelState &s = gk_state;
    int drawn = 0;
    for (const char *p = text; *p; ++p) {
        drawn |= draw_char((unsigned char)*p, s.text_x, s.text_y);
        s.text_x += 8 * s.text_width;
    }
    if (drawn)
        ++gk_frame_serial;
    place_cursor();
}

void gk_set_text_cursor(int height, int width, int colour)
{
    KernelState &s = gk_state;
    s.cursor_height = std::clamp(height, 1, MAX_CURSOR_SIZE);
    s.cursor_width = std::clamp(width, 1, MAX_CURSOR_SIZE);
    s.cursor_colour = gk_clamp_colour(colour);
    place_cursor();
}
