// The cobweb's direct step: while a 1d Stairs run keeps its selection and
// the pen has its point, each step goes straight to the figure record and
// the kernel, the same lines and points plot_cobweb_step draws.
#pragma once

#include <cstdint>

#include "graphics/figure_record.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"

// Whether the next steps may be direct, and under which kernel selection:
// the Stairs view selected and open in the run's kept selection, the pen
// with a point, Flash off. Anything that selects anew changes the serial.
struct CobwebRoad {
    bool open = false;
    uint32_t serial = 0;
};
CobwebRoad cobweb_road();

inline bool cobweb_road_holds(const CobwebRoad &road)
{
    return road.open && road.serial == gk_selection_serial;
}

// plot_cobweb_step(x, y) where cobweb_road_holds: up (or down) to the graph
// at (x, y), then across to the diagonal. Inline: a cobweb draws it once an
// iterate.
inline void cobweb_step_direct(double x, double y)
{
    Pen &pen = plot_pens.stairs;
    const float px = float(x), py = float(y);
    figure_line_to(VIEW_STAIRS, FIGURE_COBWEB, 0, px, py, false);
    figure_line_to(VIEW_STAIRS, FIGURE_COBWEB, 0, py, py, false);
    gk_set_colour(3);
    gk_lines_from(pen.x, pen.y, px, py, py, py);
    pen.x = py;
    pen.y = py;
}
