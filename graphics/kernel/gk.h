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

// Reads the display driver file. 0 (and one line on stderr naming the file)
// when it is missing or malformed.
int gk_load_device_driver(const char *file_name);
void gk_init_graphics(int mode);
void gk_driver_setup(int a, int b);
void gk_close_graphics();

// Viewport in normalized coordinates (y down); a 1-pixel frame outside it in
// frame_colour and a fill in clear_colour, each unless -1. World coordinates
// are re-mapped onto the new viewport.
void gk_set_viewport(float x1, float y1, float x2, float y2, int frame_colour, int clear_colour);
void gk_set_world(float xmin, float ymin, float xmax, float ymax);
void gk_device_coords();

void gk_set_colour(int colour);
void gk_move_to(float x, float y);
void gk_line_to(float x, float y);
void gk_point(float x, float y);
void gk_box(float x1, float y1, float x2, float y2);
void gk_bar(float x1, float y1, float x2, float y2);

void gk_set_crosshair(int half_height, int half_width, int colour);
void gk_crosshair_at(float x, float y);
void gk_crosshair_off();

void gk_set_text_style(int height_mult, int width_mult, int path, int flag);
void gk_set_text_colours(int foreground, int background);
void gk_text_move_to(float x, float y);
void gk_text_move_by(float dx, float dy);
void gk_text(const char *text);
void gk_set_text_cursor(int height, int width, int colour);

int gk_load_printer_driver(const char *file_name);
void gk_set_printer_params(const int16_t *words);
void gk_print_screen();

// Writes the framebuffer as a 640 x 350 PNG in the palette's colours; 1 on success.
int gk_write_png(const char *path);

// Back to the state right after gk_init_graphics, screen black. For tests.
void gk_reset();
