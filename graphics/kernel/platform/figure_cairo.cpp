// The figure writers of the platform: a FigureScene drawn with cairo on its
// SVG and PDF surfaces. Part of kalivo_figure, not of the core.
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>

#include "graphics/kernel/figure_scene.h"

namespace {

void set_colour(cairo_t *cr, const FigureRgb &c)
{
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

void clip_to(cairo_t *cr, const FigureScene &s, int clip)
{
    if (clip < 0 || clip >= int(s.clips.size()))
        return;
    const FigureClip &c = s.clips[size_t(clip)];
    cairo_rectangle(cr, c.x, c.y, c.w, c.h);
    cairo_clip(cr);
}

void draw_lines(cairo_t *cr, const FigureScene &s)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const FigurePolyline &l : s.lines) {
        if (l.xy.size() < 4)
            continue;
        cairo_save(cr);
        clip_to(cr, s, l.clip);
        set_colour(cr, l.colour);
        cairo_set_line_width(cr, l.width);
        cairo_move_to(cr, l.xy[0], l.xy[1]);
        for (size_t i = 2; i + 1 < l.xy.size(); i += 2)
            cairo_line_to(cr, l.xy[i], l.xy[i + 1]);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void draw_dots(cairo_t *cr, const FigureScene &s)
{
    for (const FigureDots &d : s.dots) {
        cairo_save(cr);
        clip_to(cr, s, d.clip);
        set_colour(cr, d.colour);
        for (size_t i = 0; i + 1 < d.xy.size(); i += 2) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, d.xy[i], d.xy[i + 1], d.radius, 0, 2 * M_PI);
        }
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void draw_texts(cairo_t *cr, const FigureScene &s)
{
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (const FigureText &t : s.texts) {
        cairo_save(cr);
        cairo_set_font_size(cr, t.size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, t.text.c_str(), &e);
        cairo_translate(cr, t.x, t.y);
        if (t.vertical)
            cairo_rotate(cr, -M_PI / 2);
        const double shift = t.anchor == ANCHOR_MIDDLE ? e.x_advance / 2
                             : t.anchor == ANCHOR_END  ? e.x_advance
                                                       : 0;
        cairo_move_to(cr, -shift, 0);
        set_colour(cr, t.colour);
        cairo_show_text(cr, t.text.c_str());
        cairo_restore(cr);
    }
}

// Draws the scene on a fresh vector surface and finishes it; 1 on success.
int draw_on(cairo_surface_t *surface, const FigureScene &s)
{
    // A file that cannot be made ends here: calls on a context in error
    // would each make an error object that is never freed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return 0;
    }
    cairo_t *cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    draw_lines(cr, s);
    draw_dots(cr, s);
    draw_texts(cr, s);
    cairo_show_page(cr);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS;
}

}  // namespace

int write_figure_svg(const char *path, const FigureScene &scene)
{
    return draw_on(cairo_svg_surface_create(path, scene.width, scene.height), scene);
}

int write_figure_pdf(const char *path, const FigureScene &scene)
{
    return draw_on(cairo_pdf_surface_create(path, scene.width, scene.height), scene);
}
