// Test support: reads back the kernel's framebuffer. Pixel boxes of
// normalized rectangles, colour counts inside a box, a copy of the whole
// screen for before/after comparisons, and where a window point lands in a
// plot box. Depends on the kernel and the SetupState window only.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/kernel/gk.h"

// Inclusive pixel box: columns left..right, rows top..bottom.
struct Box {
    int left, top, right, bottom;
};

// The whole 640 x 350 screen as a box.
constexpr Box SCREEN = {0, 0, GK_WIDTH - 1, GK_HEIGHT - 1};

// Pixel box of the normalized rectangle (x1, y1)-(x2, y2), by the kernel's
// rule: floor of the low edges, ceil of the high edges less one, kept on
// the screen; a last column or row only partly covered belongs to the frame.
Box pixels_of(float x1, float y1, float x2, float y2);

// Pixels of colour `colour` inside b.
int count_colour(const Box &b, int colour);
// Pixels of any colour but 0 inside b.
int count_lit(const Box &b);

// Every framebuffer pixel, row by row.
std::vector<uint8_t> screen_pixels();

// colour within one pixel of (x, y): lines round their halfway pixels either way.
bool near_pixel(int x, int y, int colour);

// Pixel of window point (x, y) of the SetupState window in a plot box,
// mapped as the kernel maps it: the window's corners on the box's corner
// pixels, floats in between.
int pixel_x(const Box &b, double x);
int pixel_y(const Box &b, double y);
