// The pixels of the screen as a cairo image, shared by the PNG and PDF
// writers of the platform. Only those two files include it.
#pragma once

#include <cairo.h>
#include <cstdint>

// A new 640 x 350 RGB24 image of 0xRRGGBB pixels; the caller destroys it.
// nullptr when cairo cannot make one.
cairo_surface_t *cairo_image_of(const uint32_t *rgb);
// A cairo write function onto the FILE * given as its closure: the writers
// open and close the file themselves, so that the close is checked.
cairo_status_t cairo_write_to_file(void *file, const unsigned char *data, unsigned int length);
