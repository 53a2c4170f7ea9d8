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

// What the characters of one string share, read once: the byte stores of
// the glyphs could alias the kernel state, which would otherwise be loaded
// again for every character.
struct TextRun {
    PixelRect view;
    int text_width, text_height;
    int cell_w, cell_h;
    uint8_t fg;
    bool direct;       // an unscaled cell under no overlay: straight into the framebuffer
    bool rows_inside;  // the cell's rows lie inside the viewport
    int top;           // the cell's top row
};

TextRun text_run(double y)
{
    const KernelState &s = gk_state;
    TextRun r;
    r.view = s.view;
    r.text_width = s.text_width;
    r.text_height = s.text_height;
    r.cell_w = 8 * s.text_width;
    r.cell_h = 8 * s.text_height;
    r.fg = s.text_fg;
    r.direct = s.text_width == 1 && s.text_height == 1 && !gk_overlays.shown;
    const double fy = std::floor(y + 0.5);
    // Also false for NaN.
    r.rows_inside = fy - r.cell_h + 1 >= r.view.top && fy <= r.view.bottom;
    r.top = r.rows_inside ? int(fy) - r.cell_h + 1 : 0;
    return r;
}

// The glyph's pixels blended into the framebuffer at (left, top), a row in
// one load and one store; a blank glyph changes nothing.
void blend_glyph(const uint8_t *glyph, int left, int top, uint8_t colour)
{
    uint8_t rows[8];
    std::memcpy(rows, glyph, 8);
    uint64_t any;
    std::memcpy(&any, rows, 8);
    if (any == 0)
        return;
    const uint64_t fg = 0x0101010101010101ull * colour;
    for (int row = 0; row < 8; ++row) {
        uint8_t *line = &gk_framebuffer[top + row][left];
        const uint64_t mask = GLYPH_ROW_MASKS.mask[rows[row]];
        uint64_t pixels;
        std::memcpy(&pixels, line, 8);
        pixels = (pixels & ~mask) | (fg & mask);
        std::memcpy(line, &pixels, 8);
    }
}

// Draws one character with its bottom-left pixel at (x, the run's row) if
// the whole cell lies inside the viewport; 1 when drawn.
int draw_char(const TextRun &r, unsigned char code, double x)
{
    const PixelRect &v = r.view;
    // The cell's left pixel is floor(u); the test on u is the test on
    // it for integer edges, and is false for NaN. u is at least v.left >= 0
    // once it passes, so truncation is the floor.
    const double u = x + 0.5;
    if (!(r.rows_inside && u >= v.left && u < double(v.right - r.cell_w + 2)))
        return 0;
    int left = int(u), top = r.top;
    const uint8_t *glyph = gk_font[code];
    if (r.direct) {
        blend_glyph(glyph, left, top, r.fg);
        return 1;
    }
    for (int row = 0; row < 8; ++row) {
        uint8_t bits = glyph[row];
        for (int col = 0; col < 8; ++col) {
            if (!(bits & (0x80 >> col)))
                continue;
            int px = left + col * r.text_width, py = top + row * r.text_height;
            for (int dy = 0; dy < r.text_height; ++dy)
                for (int dx = 0; dx < r.text_width; ++dx)
                    gk_put_pixel(px + dx, py + dy, r.fg);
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
    const TextRun run = text_run(s.text_y);
    // The position in a register: drawing does not move it.
    double x = s.text_x;
    int drawn = 0;
    for (const char *p = text; *p; ++p) {
        drawn |= draw_char(run, (unsigned char)*p, x);
        x += run.cell_w;
    }
    s.text_x = x;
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
