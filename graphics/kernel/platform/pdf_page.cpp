// The PDF writer of the platform, with cairo: one page showing the screen.
// Part of kalivo_pdf, not of the core.
#include <cairo-pdf.h>

#include "graphics/kernel/image_files.h"
#include "graphics/kernel/platform/cairo_image.h"
#include "graphics/kernel/platform/cut_off_file.h"

#include <cstdio>

int write_pdf_page(const char *path, const uint32_t *rgb, double page_w, double page_h,
                   double margin)
{
    cairo_surface_t *img = cairo_image_of(rgb);
    if (!img)
        return 0;
    // The file is ours, so that its close is checked too: on a full disk
    // the last bytes are lost only there.
    std::FILE *file = std::fopen(path, "wb");
    if (!file) {
        cairo_surface_destroy(img);
        return 0;
    }
    cairo_surface_t *pdf =
        cairo_pdf_surface_create_for_stream(cairo_write_to_file, file, page_w, page_h);
    // A surface that cannot be made ends here: cairo's calls on a context in
    // error would each make an error object that is never freed.
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pdf);
        cairo_surface_destroy(img);
        std::fclose(file);
        remove_cut_off_file(path);
        return 0;
    }
    cairo_t *cr = cairo_create(pdf);
    double width = page_w - 2 * margin, height = width * 3 / 4;
    if (height > page_h - 2 * margin) {
        height = page_h - 2 * margin;
        width = height * 4 / 3;
    }
    cairo_translate(cr, (page_w - width) / 2, margin);
    cairo_scale(cr, width / 640, height / 350);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_show_page(cr);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(pdf);
    cairo_surface_destroy(pdf);
    cairo_surface_destroy(img);
    const int flushed = std::fflush(file) == 0 && !std::ferror(file);
    const int written = std::fclose(file) == 0 && flushed && status == CAIRO_STATUS_SUCCESS;
    // No cut-off page is left behind.
    if (!written)
        remove_cut_off_file(path);
    return written;
}
