// Screenshots: the framebuffer as a 640 x 350 PNG in the palette's colours,
// written with cairo. Reads the framebuffer and palette only.
#include <cairo.h>

#include "graphics/kernel/gk.h"
#include "graphics/kernel/screen_image.h"

cairo_surface_t *gk_screen_image() {
    cairo_surface_t *img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, GK_WIDTH, GK_HEIGHT);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        return nullptr;
    }
    cairo_surface_flush(img);
    unsigned char *data = cairo_image_surface_get_data(img);
    int stride = cairo_image_surface_get_stride(img);
    for (int y = 0; y < GK_HEIGHT; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(data + y * stride);
        for (int x = 0; x < GK_WIDTH; ++x) row[x] = gk_palette[gk_framebuffer[y][x] & 15];
    }
    cairo_surface_mark_dirty(img);
    return img;
}

// 0 without a message when the file cannot be written: the caller reports.
int gk_write_png(const char *path) {
    if (!path || !*path) return 0;
    cairo_surface_t *img = gk_screen_image();
    if (!img) return 0;
    cairo_status_t status = cairo_surface_write_to_png(img, path);
    cairo_surface_destroy(img);
    return status == CAIRO_STATUS_SUCCESS;
}
