// The framebuffer as a cairo image, shared by the screenshot and the printer
// code of the kernel. Kernel-private; only kernel files include cairo.
#pragma once

#include <cairo.h>

// A new 640 x 350 RGB24 image of the framebuffer in the palette's colours;
// the caller destroys it. nullptr when cairo cannot make one.
cairo_surface_t *gk_screen_image();
