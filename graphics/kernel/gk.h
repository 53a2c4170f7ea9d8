// The graphics kernel: every gk_ operation, drawing in software into one
// 640 x 350 framebuffer of palette indices. Knows nothing of views, menus or
// back-ends; a back-end only presents the finished framebuffer.
#pragma once

#include <cstdint>

constexpr int GK_WIDTH = 640;
constexpr int GK_HEIGHT = 350;

// Palette indices, row by row; written only by the gk_ operations.
extern uint8_t gk_framebuffer[GK_HEIGHT][GK_WIDTH];
// RGB of the 16 palette entries (0xRRGGBB), as the display driver file sets them.
extern uint32_t gk_palette[16];
// Starting scale of the window, from the display driver file.
extern int gk_window_scale;
// Bumped by every operation that changes a pixel, so back-ends present only
// changed frames.
extern uint32_t gk_frame_serial;
// Changes whenever the viewport, the world window or the choice of device
// coordinates changes: a caller that selected them and finds the same
// serial later may draw without selecting them again.
extern uint32_t gk_selection_serial;

// Reads the display driver file. 0 (and one line on stderr naming the file)
// when it is missing or malformed; then nothing of it is taken. The file
// format is described in graphics/kernel/driver_file.cpp.
int gk_load_device_driver(const char *file_name);
// Screen black, whole-screen viewport, device coordinates, colour 15, text
// (1, 1) in 15 on 0, no cursor, no cross-hair. Keeps the palette.
// The one graphics mode: EGA, 640 x 350 in 16 colours.
enum GraphicsMode { GK_EGA_640X350 = 4 };
void gk_init_graphics(GraphicsMode mode);
// Back to those drawing defaults without clearing the screen.
void gk_driver_setup(int a, int b);
// Takes the cursor and cross-hair off; the last screen stays in the
// framebuffer for the back-end and a final screenshot.
void gk_close_graphics();

// Viewport in normalized coordinates (y down); a 1-pixel frame outside it in
// frame_colour and a fill in clear_colour, each unless GK_NO_COLOUR. World coordinates
// are re-mapped onto the new viewport. It covers the pixel columns
// floor(x1*640) .. ceil(x2*640)-1 and rows floor(y1*350) .. ceil(y2*350)-1;
// a world window puts (xmin, ymin) on its bottom-left pixel and (xmax, ymax)
// on its top-right pixel, rounding to the nearest pixel in between.
// Degenerate (x2 <= x1, y2 <= y1, NaN): no effect.
// A frame or fill colour that leaves the pixels alone.
constexpr int GK_NO_COLOUR = -1;
void gk_set_viewport(float x1, float y1, float x2, float y2, int frame_colour, int clear_colour);
// A window of no width or height turns world coordinates off.
void gk_set_world(float xmin, float ymin, float xmax, float ymax);
// Coordinates are absolute screen pixels, y down, until the next gk_set_world.
void gk_device_coords();
// The world point under screen pixel (px, py), the inverse of the mapping
// above: 1 when a world window is set and the pixel lies inside the viewport.
int gk_pixel_to_world(int px, int py, double *x, double *y);
// The screen pixel of (x, y) in the current coordinates; 0 when it maps off
// the screen or the point is not finite.
int gk_world_to_pixel(float x, float y, int *px, int *py);

// The whole screen with its overlays and the drawing state, put aside and
// put back exactly: for a picture laid over the screen for a while. One
// copy is kept; each save replaces it.
void gk_save_screen();
void gk_restore_screen();

// Colours outside 0..15 are clamped. Everything is clipped to the viewport;
// NaN and coordinates mapping beyond 1e9 pixels draw nothing and make the
// current point invalid (the next line_to only moves).
void gk_set_colour(int colour);
void gk_move_to(float x, float y);
void gk_line_to(float x, float y);
// gk_move_to(x1, y1) then gk_line_to(x2, y2), in one call: the orbits' pens.
void gk_line_from(float x1, float y1, float x2, float y2);
// gk_line_from(x1, y1, x2, y2) then gk_line_from(x2, y2, x3, y3): a cobweb step.
void gk_lines_from(float x1, float y1, float x2, float y2, float x3, float y3);
void gk_point(float x, float y);
// Outline; the current point stays where it was.
void gk_box(float x1, float y1, float x2, float y2);
void gk_bar(float x1, float y1, float x2, float y2);
// gk_bar in colour colour of the world window `world` (xmin, ymin, xmax,
// ymax) over the viewport `viewport` (x1, y1, x2, y2), the same pixels as
// selecting them first would give, with the selection, the colour and the
// selection serial left as they were: for a bar painted between the points
// of a run without costing the run its plot area.
void gk_bar_aside(const float viewport[4], const float world[4], int colour, float x1, float y1,
                  float x2, float y2);
// Screen pixels: columns left..right, rows top..bottom.
struct GkPixelBox {
    int left, top, right, bottom;
};
// The pixels gk_bar_aside fills for these arguments, into box; 0 when it
// fills none. With gk_fill_box_aside, a bar painted many times (a progress
// bar's segments, run after run) is mapped once.
int gk_bar_aside_box(const float viewport[4], const float world[4], float x1, float y1, float x2,
                     float y2, GkPixelBox *box);
// Fills box, as gk_bar_aside_box gave it, in colour: what gk_bar_aside paints.
void gk_fill_box_aside(const GkPixelBox &box, int colour);

// The cross-hair and the text cursor are overlays: drawing under them updates
// the hidden picture, which comes back when they move or go off.
// Half sizes in pixels; the cross is clipped to the viewport of the moment.
void gk_set_crosshair(int half_height, int half_width, int colour);
void gk_crosshair_at(float x, float y);
void gk_crosshair_off();

// Text cells are 8*width_mult x 8*height_mult pixels (multipliers 1..64);
// the text position is the bottom-left pixel of the next cell, kept in
// pixels, and advances one cell per character; a character not wholly
// inside the viewport is skipped. Only path 0, flag 0 exist.
void gk_set_text_style(int height_mult, int width_mult, int path, int flag);
void gk_set_text_colours(int foreground, int background);
void gk_text_move_to(float x, float y);
void gk_text_move_by(float dx, float dy);
void gk_text(const char *text);
// Block of height x width pixels (1..64) with its bottom-left pixel at the
// text position, following it. Not shown while its colour is the text
// background, so (1, 1, background) hides it.
void gk_set_text_cursor(int height, int width, int colour);

// Printing writes the screen as one PDF page to a numbered file named by the
// printer driver (format in graphics/kernel/printer.cpp). Failures are one
// line on stderr and a result of 0.
int gk_load_printer_driver(const char *file_name);
// Reads as many words as the loaded printer driver takes from the count
// words of the printer's block: 1, or 0 (a line on stderr, nothing read)
// when the driver takes more words than the block has.
int gk_set_printer_params(const int16_t *words, int count);
// The page file base of the loaded printer driver; "" when none is loaded.
const char *gk_printer_output();
// 1 when the page file was written.
int gk_print_screen();
// The page file the last gk_print_screen wrote or tried to write; "" when it
// named none (no printer loaded, every page number taken).
const char *gk_page_file();

// Writes the framebuffer as a 640 x 350 PNG in the palette's colours; 1 on
// success, 0 without a message (the caller reports).
int gk_write_png(const char *path);
// The framebuffer in the palette's colours: GK_WIDTH x GK_HEIGHT pixels
// 0xRRGGBB, row by row. The one palette expansion, for the window, the PNG
// file and the printed page.
void gk_screen_rgb(uint32_t *rgb);

// Back to the state right after gk_init_graphics, screen black, with the
// standard palette and scale 2. For tests.
void gk_reset();
