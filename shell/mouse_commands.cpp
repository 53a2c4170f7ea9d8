// Clicks at the menu prompt: starting an orbit at the clicked point, and
// looking for the equilibrium nearest to it. The views turn the pixel into
// window coordinates; the run-control commands and the Newton search do
// the rest.
#include "shell/mouse_commands.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "dialogue/console/prompt_line.h"
#include "dialogue/setup_dialogs.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/text_panels.h"
#include "numerics/equilibrium.h"
#include "shell/equilibrium_panel.h"
#include "shell/records/setup_state.h"
#include "shell/run_control.h"
#include "shell/separatrix_command.h"

namespace {

constexpr int MARK_COLOUR = 14;     // yellow
constexpr double IC_LIMIT = 1e6;    // the InitConds range
constexpr int NOTICE_SIZE = 1024;   // nine coordinates and eigenvalues fit
constexpr int MIN_DRAG_PIXELS = 2;  // a smaller rectangle sets no window

// The view whose plot area holds the pixel, with the window point there;
// 0 when none does, or when the picture is not the plain window (rotated
// or in perspective), so that the pixel names no point of the window.
int clicked_view(int px, int py, double *x, double *y)
{
    if (setup.rotated || (setup.perspective_on && setup.dimension > 2))
        return 0;
    for (int kind : {VIEW_PHASE_PORT, VIEW_CUT_PLANE})
        if (phase_point_at_pixel(kind, px, py, x, y))
            return kind;
    return 0;
}

// Coordinate axis (1-based) of state, when the state has it.
void set_axis(double *state, int axis, double value)
{
    if (axis >= 1 && axis <= setup.dimension)
        state[axis - 1] = value;
}

double axis_value(const double *state, int axis)
{
    return axis >= 1 && axis <= setup.dimension ? state[axis - 1] : 0.0;
}

// The first set with (x, y) on the view's axes.
void clicked_state(double x, double y, double *state)
{
    for (int i = 0; i < MAX_DIMENSION; i++)
        state[i] = setup.ic_table[0][i];
    set_axis(state, setup.axis_x, x);
    set_axis(state, setup.axis_y, y);
}

}  // namespace

void click_orbit(int px, int py)
{
    double x, y;
    if (!clicked_view(px, py, &x, &y))
        return;
    // A window wider than the InitConds range cannot start an orbit there.
    if (!(x >= -IC_LIMIT && x <= IC_LIMIT && y >= -IC_LIMIT && y <= IC_LIMIT))
        return;
    clicked_state(x, y, setup.ic_table[0]);
    show_ic_field();
    setup.extend_allowed = 0;
    if (is_map())
        run_go();
    else
        run_orbit();
}

void drag_window(int px1, int py1, int px2, int py2)
{
    double x1, y1, x2, y2;
    const int kind = clicked_view(px1, py1, &x1, &y1);
    if (!kind || std::abs(px2 - px1) < MIN_DRAG_PIXELS || std::abs(py2 - py1) < MIN_DRAG_PIXELS)
        return;
    // The end comes back inside the plot area, a pixel at a time.
    while (!phase_point_at_pixel(kind, px2, py2, &x2, &y2)) {
        px2 += px2 < px1 ? 1 : px2 > px1 ? -1 : 0;
        py2 += py2 < py1 ? 1 : py2 > py1 ? -1 : 0;
        if (px2 == px1 && py2 == py1)
            return;
    }
    if (std::abs(px2 - px1) < MIN_DRAG_PIXELS || std::abs(py2 - py1) < MIN_DRAG_PIXELS)
        return;
    const double lo_x = x1 < x2 ? x1 : x2, hi_x = x1 < x2 ? x2 : x1;
    const double lo_y = y1 < y2 ? y1 : y2, hi_y = y1 < y2 ? y2 : y1;
    // The window's own range, as WindoSize asks it.
    if (!(lo_x >= -IC_LIMIT && hi_x <= IC_LIMIT && lo_y >= -IC_LIMIT && hi_y <= IC_LIMIT) ||
        !(hi_x > lo_x && hi_y > lo_y))
        return;
    setup.x_min = lo_x, setup.x_max = hi_x;
    setup.y_min = lo_y, setup.y_max = hi_y;
    show_window_labels();
    clear_views();
    setup.extend_allowed = 0;
    run_go();
}

void click_equilibrium(int px, int py)
{
    double x, y;
    if (!clicked_view(px, py, &x, &y))
        return;
    double start[MAX_DIMENSION];
    clicked_state(x, y, start);
    const int map = is_map();
    Equilibrium e;
    char text[NOTICE_SIZE];
    if (!find_equilibrium(start, map, e)) {
        std::snprintf(text, sizeof text, "No equilibrium found near (%f, %f)", x, y);
        show_notice_until_key(text);
        return;
    }
    for (int kind : {VIEW_PHASE_PORT, VIEW_CUT_PLANE})
        mark_phase_point(kind, axis_value(e.x, setup.axis_x), axis_value(e.x, setup.axis_y),
                         MARK_COLOUR);
    format_equilibrium_notice(e, map, text, sizeof text);
    show_notice(text);
    if (show_equilibrium_panel(e, map))
        run_separatrices(e, map);
    else
        keep_notice_until_key();
}
