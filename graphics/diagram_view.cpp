// The orbit diagram's picture, drawn in screen pixels over the view area
// (the caller keeps the screen that it covers). Round ticks, numbered, on
// both axes; grey levels for how often a pixel was hit.
#include "graphics/diagram_view.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/kernel/gk.h"
#include "graphics/layout.h"

namespace {

constexpr int FRAME_COLOUR = 7, TITLE_COLOUR = 15, AXIS_COLOUR = 7, LABEL_COLOUR = 7,
              NAME_COLOUR = 14, STRIP_COLOUR = 10, ZERO_COLOUR = 8;
// The grey levels, dimmest first (dark grey, light grey, white).
constexpr int LEVEL_COLOURS[DIAGRAM_LEVELS] = {8, 7, 15};
// Room around the plot for the tick labels, the names and the title.
constexpr int LEFT_ROOM = 60, RIGHT_ROOM = 10, TOP_ROOM = 16, BOTTOM_ROOM = 26;
constexpr int STRIP_HEIGHT = 48, STRIP_GAP = 8;
constexpr int CHAR_WIDTH = 8;

// The view area in pixels, as the viewport covers it.
PixelRect view_area()
{
    const ScreenRect &r = VIEW_AREA_RECT;
    return {(int)std::floor(r.x1 * GK_WIDTH), (int)std::floor(r.y1 * GK_HEIGHT),
            (int)std::ceil(r.x2 * GK_WIDTH) - 1, (int)std::ceil(r.y2 * GK_HEIGHT) - 1};
}

void select_view_area()
{
    const ScreenRect &r = VIEW_AREA_RECT;
    gk_set_viewport(r.x1, r.y1, r.x2, r.y2, GK_NO_COLOUR, GK_NO_COLOUR);
    gk_device_coords();
}

void text_at(int x, int baseline, int colour, const char *text)
{
    gk_set_text_colours(colour, 0);
    gk_text_move_to((float)x, (float)baseline);
    gk_text(text);
}

int text_width(const char *text)
{
    return CHAR_WIDTH * (int)std::strlen(text);
}

// A tick value as few characters as shows it at this step.
void tick_label(double v, double step, char *out, size_t size)
{
    if (std::fabs(v) < step * 1e-9)
        v = 0.0;
    const int decimals = step >= 1 ? 0 : (int)std::ceil(-std::log10(step) - 1e-9);
    std::snprintf(out, size, "%.*f", decimals > 8 ? 8 : decimals, v);
}

void line(int x1, int y1, int x2, int y2, int colour)
{
    gk_set_colour(colour);
    gk_line_from((float)x1, (float)y1, (float)x2, (float)y2);
}

// Ticks and numbers along the bottom edge of the lowest box (the plot's
// columns, the plot above it).
void horizontal_ticks(const PixelRect &plot, double first, double last)
{
    const double lo = first < last ? first : last, hi = first < last ? last : first;
    const double step = round_tick_step(lo, hi, 6);
    for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + step * 1e-9; v += step) {
        const int x = plot.x1 + (int)std::lround((v - first) / (last - first) * (plot.width() - 1));
        line(x, plot.y2 + 1, x, plot.y2 + 4, AXIS_COLOUR);
        char label[32];
        tick_label(v, step, label, sizeof label);
        // The last label ends inside the view area.
        int left = x - text_width(label) / 2;
        if (left + text_width(label) > plot.x2 + RIGHT_ROOM - 1)
            left = plot.x2 + RIGHT_ROOM - 1 - text_width(label);
        text_at(left, plot.y2 + 13, LABEL_COLOUR, label);
    }
}

// Ticks and numbers along the left edge, between top and bottom.
void vertical_ticks(int x, int top, int bottom, double low, double high, int wanted)
{
    const double step = round_tick_step(low, high, wanted);
    for (double v = std::ceil(low / step - 1e-9) * step; v <= high + step * 1e-9; v += step) {
        const int y = bottom - (int)std::lround((v - low) / (high - low) * (bottom - top));
        line(x - 4, y, x - 1, y, AXIS_COLOUR);
        char label[32];
        tick_label(v, step, label, sizeof label);
        text_at(x - 6 - text_width(label), y + 4, LABEL_COLOUR, label);
    }
}

void box(const PixelRect &r, int colour)
{
    line(r.x1 - 1, r.y1 - 1, r.x2 + 1, r.y1 - 1, colour);
    line(r.x2 + 1, r.y1 - 1, r.x2 + 1, r.y2 + 1, colour);
    line(r.x2 + 1, r.y2 + 1, r.x1 - 1, r.y2 + 1, colour);
    line(r.x1 - 1, r.y2 + 1, r.x1 - 1, r.y1 - 1, colour);
}

}  // namespace

PixelRect diagram_plot_rect(bool strip)
{
    const PixelRect a = view_area();
    PixelRect p = {a.x1 + LEFT_ROOM, a.y1 + TOP_ROOM, a.x2 - RIGHT_ROOM, a.y2 - BOTTOM_ROOM};
    if (strip)
        p.y2 -= STRIP_HEIGHT + STRIP_GAP;
    return p;
}

PixelRect diagram_strip_rect()
{
    const PixelRect p = diagram_plot_rect(true);
    return {p.x1, p.y2 + STRIP_GAP + 1, p.x2, p.y2 + STRIP_GAP + STRIP_HEIGHT};
}

double round_tick_step(double lo, double hi, int wanted)
{
    const double span = std::fabs(hi - lo);
    if (!(span > 0) || !std::isfinite(span))
        return 1.0;
    const double raw = span / (wanted > 1 ? wanted : 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double m = raw / power;
    return (m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10) * power;
}

void draw_diagram_frame(const DiagramAxes &axes)
{
    const ScreenRect &r = VIEW_AREA_RECT;
    gk_set_viewport(r.x1, r.y1, r.x2, r.y2, FRAME_COLOUR, 0);
    select_view_area();
    gk_set_text_style(1, 1, 0, 0);
    gk_set_text_cursor(1, 1, 0);
    const PixelRect a = view_area();
    const PixelRect plot = diagram_plot_rect(axes.strip);
    text_at(a.x1 + 4, a.y1 + 11, TITLE_COLOUR, axes.title);
    box(plot, AXIS_COLOUR);
    PixelRect lowest = plot;
    if (axes.strip) {
        lowest = diagram_strip_rect();
        box(lowest, AXIS_COLOUR);
    }
    horizontal_ticks(lowest, axes.first, axes.last);
    vertical_ticks(plot.x1, plot.y1, plot.y2, axes.low, axes.high, 8);
    text_at((plot.x1 + plot.x2) / 2 - text_width(axes.x_name) / 2, a.y2 - 2, NAME_COLOUR,
            axes.x_name);
    text_at(a.x1 + 4, plot.y1 + 10, NAME_COLOUR, axes.y_name);
}

void diagram_level_thresholds(int points, int thresholds[DIAGRAM_LEVELS])
{
    thresholds[0] = 1;
    thresholds[1] = points / 200 > 2 ? points / 200 : 2;
    thresholds[2] = points / 40 > 3 ? points / 40 : 3;
}

int diagram_hit_level(int hits, const int thresholds[DIAGRAM_LEVELS])
{
    int level = -1;
    for (int l = 0; l < DIAGRAM_LEVELS; l++)
        if (hits >= thresholds[l])
            level = l;
    return level;
}

void draw_diagram_column(const PixelRect &plot, int c, const uint16_t *hits, int points)
{
    select_view_area();
    int thresholds[DIAGRAM_LEVELS];
    diagram_level_thresholds(points, thresholds);
    const int x = plot.x1 + c;
    for (int row = 0; row < plot.height(); row++) {
        const int level = diagram_hit_level(hits[row], thresholds);
        if (level < 0)
            continue;
        gk_set_colour(LEVEL_COLOURS[level]);
        gk_point((float)x, (float)(plot.y1 + row));
    }
}

int diagram_value_at_pixel(const DiagramAxes &axes, int px, int py, double *p, double *v)
{
    const PixelRect plot = diagram_plot_rect(axes.strip);
    if (px < plot.x1 || px > plot.x2 || py < plot.y1 || py > plot.y2)
        return 0;
    *p = axes.first + (axes.last - axes.first) * ((px - plot.x1 + 0.5) / plot.width());
    *v = axes.high - (axes.high - axes.low) * ((py - plot.y1 + 0.5) / plot.height());
    return 1;
}

void draw_diagram_strip(const double *values, int columns, double lo, double hi, const char *name)
{
    select_view_area();
    const PixelRect s = diagram_strip_rect();
    auto row_of = [&](double v) {
        const double y = s.y2 - (v - lo) / (hi - lo) * (s.height() - 1);
        return y < s.y1 ? s.y1 : y > s.y2 ? s.y2 : (int)std::lround(y);
    };
    if (lo < 0 && hi > 0)
        for (int x = s.x1; x <= s.x2; x += 3) {
            gk_set_colour(ZERO_COLOUR);
            gk_point((float)x, (float)row_of(0.0));
        }
    vertical_ticks(s.x1, s.y1, s.y2, lo, hi, 2);
    // The name inside the strip's top-left corner: its ticks fill the room left of it.
    text_at(s.x1 + 3, s.y1 + 9, NAME_COLOUR, name);
    int previous = -1;
    for (int c = 0; c < columns && c < s.width(); c++) {
        if (!std::isfinite(values[c])) {
            previous = -1;
            continue;
        }
        const int y = row_of(values[c]);
        if (previous >= 0)
            line(s.x1 + c - 1, previous, s.x1 + c, y, STRIP_COLOUR);
        else
            line(s.x1 + c, y, s.x1 + c, y, STRIP_COLOUR);
        previous = y;
    }
}
