// The PNG writer of the platform, with cairo. Part of kalivo_png, not of the
// core: includes nothing of the program but the image header.
#include <cstdio>
#include <cstring>

#include "graphics/kernel/image_files.h"
#include "graphics/kernel/platform/cairo_image.h"
#include "graphics/kernel/platform/cut_off_file.h"

namespace {
constexpr int WIDTH = 640, HEIGHT = 350;
}

cairo_status_t cairo_write_to_file(void *file, const unsigned char *data, unsigned int length)
{
    return std::fwrite(data, 1, length, static_cast<std::FILE *>(file)) == length
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
}

cairo_surface_t *cairo_image_of(const uint32_t *rgb)
{
    cairo_surface_t *img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, WIDTH, HEIGHT);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        return nullptr;
    }
    cairo_surface_flush(img);
    unsigned char *data = cairo_image_surface_get_data(img);
    int stride = cairo_image_surface_get_stride(img);
    for (int y = 0; y < HEIGHT; ++y)
        std::memcpy(data + y * stride, rgb + y * WIDTH, WIDTH * sizeof(uint32_t));
    cairo_surface_mark_dirty(img);
    return img;
}

// The file is ours, so that its close is checked too, and a file that was
// not written whole is removed rather than left cut off.
int write_png_file(const char *path, const uint32_t *rgb)
{
    cairo_surface_t *img = cairo_image_of(rgb);
    if (!img)
        return 0;
    std::FILE *file = std::fopen(path, "wb");
    if (!file) {
        cairo_surface_destroy(img);
        return 0;
    }
    cairo_status_t status = cairo_surface_write_to_png_stream(img, cairo_write_to_file, file);
    cairo_surface_destroy(img);
    const int flushed = std::fflush(file) == 0 && !std::ferror(file);
    const int written = std::fclose(file) == 0 && flushed && status == CAIRO_STATUS_SUCCESS;
    if (!written)
        remove_cut_off_file(path);
    return written;
}
