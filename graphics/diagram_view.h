// The orbit diagram's picture over the whole view area: its frame, title,
// axes with numbered ticks at round values, the columns of hit counts in
// grey levels, the strip under it for one value per column, and the
// mapping from screen pixels back to the parameter and the coordinate.
// Draws what it is handed; computes no orbit.
#pragma once

#include <cstdint>

// Screen pixels, both corners inclusive.
struct PixelRect {
    int x1, y1, x2, y2;
    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
};

struct DiagramAxes {
    double first, last;  // horizontal: the swept parameter
    double low, high;    // vertical: the plotted coordinate
    char x_name[16];     // "r"
    char y_name[16];     // "x1"
    char title[80];
    bool strip;  // room for the strip under the plot
};

// The plot area of the diagram inside the view area.
PixelRect diagram_plot_rect(bool strip);
// The strip under it (with strip only).
PixelRect diagram_strip_rect();

// Clears the view area and draws the frame, title, axes, ticks and names.
void draw_diagram_frame(const DiagramAxes &axes);
// Column c of the plot from its rows (hits[0] at the top, rect.height() of
// them): a pixel hit more often is drawn brighter, relative to points, the
// column's number of plotted points.
void draw_diagram_column(const PixelRect &plot, int c, const uint16_t *hits, int points);
// The grey levels of hit counts: a pixel hit at least thresholds[l] times
// (of points plotted in its column) is drawn at level l, the brightest last.
constexpr int DIAGRAM_LEVELS = 3;
void diagram_level_thresholds(int points, int thresholds[DIAGRAM_LEVELS]);
// The level of a pixel hit that often; -1 for none (not drawn).
int diagram_hit_level(int hits, const int thresholds[DIAGRAM_LEVELS]);
// The value of the tick step for a range: 1, 2 or 5 times a power of ten,
// giving about `wanted` ticks.
double round_tick_step(double lo, double hi, int wanted);
// The parameter and the coordinate under screen pixel (px, py); 0 when the
// pixel lies outside the plot area.
int diagram_value_at_pixel(const DiagramAxes &axes, int px, int py, double *p, double *v);

// The strip: values[c] for each column c (NaN: none), on a vertical range
// [lo, hi], with a dotted line at zero and the range's ends numbered.
void draw_diagram_strip(const double *values, int columns, double lo, double hi, const char *name);
