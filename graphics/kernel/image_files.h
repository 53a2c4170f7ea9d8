// Image files of the screen. The kernel expands the framebuffer to RGB
// pixels; writing them is the platform's job, done by separate libraries
// (kalivo_png, kalivo_pdf, with cairo) linked only into the program and the
// tests that write images. The core library never sees cairo.
#pragma once

#include <cstdint>

// Pixels are 0xRRGGBB, GK_WIDTH x GK_HEIGHT, row by row, top row first.
constexpr int GK_PIXELS = 640 * 350;

// 1 when the PNG was written; 0 without a message (the caller reports).
int write_png_file(const char *path, const uint32_t *rgb);
// One PDF page of page_w x page_h points showing the pixels at the 4:3 shape
// of the display, as wide as margin points on each side allow. 1 on success.
int write_pdf_page(const char *path, const uint32_t *rgb, double page_w, double page_h,
                   double margin);
