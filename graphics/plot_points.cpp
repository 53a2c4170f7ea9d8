// The pens and the points the numerical engine hands to the plot views:
// PhasePort, Cut Plane, MapPoinca, Xi vs. T, 1d Stairs and the flow grid.
// Nothing is stored but each pen's last point; a closed view drops points.
#include "graphics/cobweb_step.h"
#include "graphics/figure_record.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/plot_window.h"
#include "shell/records/setup_state.h"

const int orbit_colour_bright[6] = {11, 12, 10, 15, 13, 9};
const int orbit_colour_dim[6] = {3, 4, 2, 7, 5, 1};

PlotPens plot_pens;

void reset_plot_pens()
{
    plot_pens = PlotPens{};
}

namespace {

constexpr int MARK_HALF = 3;  // pixels each way of a marked point's cross

int valid_orbit(int k)
{
    return k >= 0 && k < MAX_IC_SETS;
}

// The newest point under the cross-hair while Flash is on.
void follow(float x, float y)
{
    if (setup.flash_on)
        gk_crosshair_at(x, y);
}

// What the figure record keeps of a point: its view, role and set.
struct FigureTarget {
    int kind;
    FigureRole role;
    int set;
};

// A dot for the first point after a reset, else a line from the last one.
void draw_with_pen(Pen &pen, float x, float y, const FigureTarget &f)
{
    figure_line_to(f.kind, f.role, f.set, x, y, pen.first == 1);
    if (pen.first == 1) {
        gk_point(x, y);
        pen.first = 0;
    } else {
        gk_line_from(pen.x, pen.y, x, y);
    }
    pen.x = x;
    pen.y = y;
    follow(x, y);
}

// Maps (algorithm 0) show dots only and leave the pen alone.
void draw_orbit_point(Pen &pen, float x, float y, const FigureTarget &f)
{
    if (is_map()) {
        gk_point(x, y);
        figure_add_point(f.kind, f.role, f.set, x, y);
        follow(x, y);
    } else {
        draw_with_pen(pen, x, y, f);
    }
}

// The plot area and window of the latest point, while a run keeps them.
struct PointSelection {
    bool keep = false;   // a run is on
    bool valid = false;  // kind, serial and open describe the latest point
    int kind = 0;
    uint32_t serial = 0;  // gk_selection_serial after selecting
    int open = 0;         // begin_phase_plot's answer
    unsigned closed = 0;  // bit per kind found closed during the run
};
PointSelection point_selection;

int select_phase_plot(int kind)
{
    if (!view_is_open(kind))
        return 0;
    select_plot_area(kind, GK_NO_COLOUR);
    return set_phase_window();
}

// The plot area of kind with the window of the phase portrait; 0 when the
// kind is closed or the window empty.
int begin_phase_plot(int kind)
{
    PointSelection &s = point_selection;
    // Views cannot open during a run: a closed kind (the PhasePort beside
    // a Cut Plane) costs no selection and leaves the open one's standing.
    if (s.closed & (1u << kind))
        return 0;
    if (s.valid && s.kind == kind && s.serial == gk_selection_serial)
        return s.open;
    if (s.keep && !view_is_open(kind)) {
        s.closed |= 1u << kind;
        return 0;
    }
    const int open = select_phase_plot(kind);
    if (s.keep) {
        s.valid = true;
        s.kind = kind;
        s.serial = gk_selection_serial;
        s.open = open;
    }
    return open;
}

// The height at which kind shows a point of height y: a one-dimensional
// orbit runs along a line a tenth of the height above the middle of the
// PhasePort window.
double shown_y(int kind, double y)
{
    if (kind == VIEW_PHASE_PORT && setup.dimension == 1)
        return (setup.y_min + setup.y_max) / 2 + (setup.y_max - setup.y_min) / 10;
    return y;
}

}  // namespace

void keep_point_selection(bool keep)
{
    point_selection = PointSelection{};
    point_selection.keep = keep;
}

void plot_phase_point(int k, double x, double y)
{
    if (!valid_orbit(k) || !begin_phase_plot(VIEW_PHASE_PORT))
        return;
    gk_set_colour(is_map() ? orbit_colour_bright[k] : orbit_colour_dim[k]);
    draw_orbit_point(plot_pens.phase[k], float(x), float(shown_y(VIEW_PHASE_PORT, y)),
                     {VIEW_PHASE_PORT, FIGURE_ORBIT, k});
}

void plot_curve_point(int kind, Pen &pen, double x, double y, int colour, int role)
{
    if ((kind != VIEW_PHASE_PORT && kind != VIEW_CUT_PLANE) || !begin_phase_plot(kind))
        return;
    gk_set_colour(colour);
    const float px = float(x), py = float(shown_y(kind, y));
    const bool nullcline = role == FIGURE_NULLCLINE || role == FIGURE_NULLCLINE_2;
    const FigureRole r =
        nullcline || role == FIGURE_SEPARATRIX_STABLE ? FigureRole(role) : FIGURE_SEPARATRIX;
    figure_line_to(kind, r, nullcline ? 7 : 6, px, py, pen.first == 1);
    if (pen.first == 1) {
        gk_point(px, py);
        pen.first = 0;
    } else {
        gk_line_from(pen.x, pen.y, px, py);
    }
    pen.x = px;
    pen.y = py;
}

int phase_plot_pixels(int kind, int *width, int *height)
{
    if ((kind != VIEW_PHASE_PORT && kind != VIEW_CUT_PLANE) || !select_phase_plot(kind))
        return 0;
    int x1, y1, x2, y2;
    if (!gk_world_to_pixel(float(setup.x_min), float(setup.y_min), &x1, &y1) ||
        !gk_world_to_pixel(float(setup.x_max), float(setup.y_max), &x2, &y2))
        return 0;
    *width = x2 > x1 ? x2 - x1 : x1 - x2;
    *height = y2 > y1 ? y2 - y1 : y1 - y2;
    return 1;
}

int phase_point_at_pixel(int kind, int px, int py, double *x, double *y)
{
    if ((kind != VIEW_PHASE_PORT && kind != VIEW_CUT_PLANE) || !select_phase_plot(kind))
        return 0;
    return gk_pixel_to_world(px, py, x, y);
}

void mark_phase_point(int kind, double x, double y, int colour)
{
    if ((kind != VIEW_PHASE_PORT && kind != VIEW_CUT_PLANE) || !select_phase_plot(kind))
        return;
    int px, py;
    if (!gk_world_to_pixel(float(x), float(shown_y(kind, y)), &px, &py))
        return;
    // Pixels, so that the cross has one size whatever the window; the plot
    // area's viewport clips it.
    gk_device_coords();
    figure_add_point(kind, FIGURE_MARK, 0, x, shown_y(kind, y));
    gk_set_colour(colour);
    gk_move_to(float(px - MARK_HALF), float(py));
    gk_line_to(float(px + MARK_HALF), float(py));
    gk_move_to(float(px), float(py - MARK_HALF));
    gk_line_to(float(px), float(py + MARK_HALF));
}

void plot_phase_line_point(int k, double x, double y)
{
    const PointSelection &s = point_selection;
    Pen &pen = plot_pens.phase[k];
    // Anything but the next point of a line begun in the selection the
    // previous point left takes the whole road.
    if (!(s.valid && s.kind == VIEW_PHASE_PORT && s.serial == gk_selection_serial && s.open) ||
        pen.first == 1) {
        plot_phase_point(k, x, y);
        return;
    }
    gk_set_colour(orbit_colour_dim[k]);
    const float px = float(x), py = float(y);
    figure_line_to(VIEW_PHASE_PORT, FIGURE_ORBIT, k, px, py, false);
    gk_line_from(pen.x, pen.y, px, py);
    pen.x = px;
    pen.y = py;
}

void plot_cut_point(int k, double x, double y)
{
    if (!valid_orbit(k) || !begin_phase_plot(VIEW_CUT_PLANE))
        return;
    gk_set_colour(plot_pens.cut_colour[k]);
    const FigureRole side =
        plot_pens.cut_colour[k] == CUT_POSITIVE_COLOUR ? FIGURE_CUT_POSITIVE : FIGURE_CUT_NEGATIVE;
    draw_orbit_point(plot_pens.cut[k], float(x), float(y), {VIEW_CUT_PLANE, side, k});
}

void plot_map_point(int k, double x, double y)
{
    if (!valid_orbit(k))
        return;
    if (figure_slot_kind(VIEW_MAP_POINCARE) != VIEW_MAP_POINCARE)
        figure_add_point(VIEW_MAP_POINCARE, FIGURE_ORBIT, k, float(x), float(y));
    if (!begin_phase_plot(VIEW_MAP_POINCARE))
        return;
    gk_set_colour(orbit_colour_bright[k]);
    gk_point(float(x), float(y));
    figure_add_point(VIEW_MAP_POINCARE, FIGURE_ORBIT, k, float(x), float(y));
}

void plot_xi_point(int k, double xi, double t)
{
    if (!valid_orbit(k) || !view_is_open(VIEW_XI_VS_T))
        return;
    select_xi_plot_area(GK_NO_COLOUR);
    if (!set_plot_window(setup.xi_time_origin, setup.xi_min, setup.t_end, setup.xi_max))
        return;
    gk_set_colour(orbit_colour_dim[k]);
    draw_with_pen(plot_pens.xi[k], float(t), float(xi), {VIEW_XI_VS_T, FIGURE_ORBIT, k});
}

void plot_stairs_point(double x, double y, int curve)
{
    // The cobweb's every point: the selection the previous one left.
    const PointSelection &s = point_selection;
    const bool selected = s.valid && s.kind == VIEW_STAIRS && s.serial == gk_selection_serial;
    if (!(selected ? s.open : begin_phase_plot(VIEW_STAIRS)))
        return;
    gk_set_colour(curve == 2 ? 4 : 3);
    draw_with_pen(plot_pens.stairs, float(x), float(y),
                  {VIEW_STAIRS, curve == 2 ? FIGURE_STAIRS_GRAPH : FIGURE_COBWEB, 0});
}

void plot_cobweb_step(double x, double y)
{
    const PointSelection &s = point_selection;
    const bool selected = s.valid && s.kind == VIEW_STAIRS && s.serial == gk_selection_serial;
    if (!(selected ? s.open : begin_phase_plot(VIEW_STAIRS)))
        return;
    // Drawing leaves the selection and the colour: both points are drawn in them.
    gk_set_colour(3);
    const FigureTarget cobweb{VIEW_STAIRS, FIGURE_COBWEB, 0};
    draw_with_pen(plot_pens.stairs, float(x), float(y), cobweb);
    draw_with_pen(plot_pens.stairs, float(y), float(y), cobweb);
}

CobwebRoad cobweb_road()
{
    const PointSelection &s = point_selection;
    const bool open = s.valid && s.kind == VIEW_STAIRS && s.serial == gk_selection_serial &&
                      s.open && plot_pens.stairs.first != 1 && !setup.flash_on;
    return {open, gk_selection_serial};
}

void plot_grid_dots(int n, double dx, double dy)
{
    if (!begin_phase_plot(VIEW_PHASE_PORT))
        return;
    gk_set_colour(10);
    double y = setup.y_max;
    for (int i = 1; i <= n; ++i) {
        y -= dy;
        double x = setup.x_min;
        for (int j = 1; j <= n; ++j) {
            x += dx;
            gk_point(float(x), float(y));
            figure_add_point(VIEW_PHASE_PORT, FIGURE_GRID, 0, float(x), float(y));
        }
    }
}

void reset_pens()
{
    for (int k = 0; k < setup.ic_count && k < MAX_IC_SETS; ++k) {
        plot_pens.phase[k].first = 1;
        plot_pens.cut[k].first = 1;
        plot_pens.xi[k].first = 1;
    }
}

void reset_pen(int k)
{
    if (!valid_orbit(k))
        return;
    plot_pens.phase[k].first = 1;
    plot_pens.cut[k].first = 1;
}

void restart_stairs_line()
{
    plot_pens.stairs.first = 1;
}

void set_cut_colour(int k, int colour)
{
    if (valid_orbit(k))
        plot_pens.cut_colour[k] = colour;
}

void toggle_cut_colour(int k)
{
    if (valid_orbit(k))
        plot_pens.cut_colour[k] = plot_pens.cut_colour[k] == CUT_POSITIVE_COLOUR
                                      ? CUT_NEGATIVE_COLOUR
                                      : CUT_POSITIVE_COLOUR;
}
