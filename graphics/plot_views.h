// The five plot views (PhasePort, Xi vs. T, Cut Plane, MapPoinca, 1d Stairs):
// their plot areas, titles, min/max labels and axes, the pens, and the points
// the numerical engine hands over. Nothing is stored but the pens; every
// operation does nothing for a kind that is not open. No numerics here.
#pragma once

#include "graphics/projection.h"

// Colours of orbit k (0..5): bright for maps and MapPoinca points, dim for
// flows and Xi vs. T.
extern const int orbit_colour_bright[6];
extern const int orbit_colour_dim[6];

// A pen draws a polyline: first == 1 means the next point starts a new line.
struct Pen {
    int first = 0;
    float x = 0.0f, y = 0.0f;  // last point, world units of its view
};

// The rotated-axes indicator as last drawn in one view, for erasing it.
struct IndicatorTrace {
    float end[3][2] = {};    // axis end points in the -1.5..1.5 window
    float label[3][2] = {};  // label positions
};

struct PlotPens {
    Pen phase[6];
    Pen cut[6];
    int cut_colour[6] = {};  // a CutSideColour: side of the cut plane (set by the Poincare cut)
    Pen xi[6];               // (t, xi)
    Pen stairs;
    float stairs_window[4] = {};  // x_min, y_min, x_max, y_max of the last stairs axes
    IndicatorTrace indicator[2];  // [0] PhasePort, [1] Cut Plane
};
extern PlotPens plot_pens;

// All pens, the stairs window and the indicators back to 0. For tests.
void reset_plot_pens();

// Plot area of the PhasePort, Cut Plane, Map Poincare or 1d Stairs (the
// whole slot in big mode), no frame, filled with clear_colour unless GK_NO_COLOUR.
void select_plot_area(int kind, int clear_colour);
// Plot area of Xi vs. T inside its slot.
void select_xi_plot_area(int clear_colour);

// Whole views, as draw_view draws them.
void draw_phase_view(int kind);  // VIEW_PHASE_PORT or VIEW_CUT_PLANE
void draw_map_view();
void draw_xi_view();
void draw_stairs_view();

// Single decorations, redrawn also when a setting they show changes.
// The big plot area covers the title line, so clearing it needs the title
// written again; nothing unless kind (a plot view) is the big view.
void redraw_big_plot_title(int kind);
// The cross in colour 7, or in 0 when axes_on is 0 (which erases it).
void draw_axes_cross(int kind);  // VIEW_PHASE_PORT, VIEW_CUT_PLANE or VIEW_MAP_POINCARE
// The crosses of the two phase planes (PhasePort, Cut Plane), as after a
// change of the 3-D view or the rotation indicator.
void redraw_plane_axes();
// The min/max columns of a half slot; nothing in big mode.
void draw_window_labels(int kind);  // VIEW_PHASE_PORT, VIEW_CUT_PLANE or VIEW_MAP_POINCARE
void draw_stairs_axes();
void draw_stairs_labels();
void draw_xi_axes();
void draw_xi_labels();
// The rotated-axes indicator in the PhasePort or the Cut Plane (only when dimension >= 3):
// lines from the origin to the first two components of each vector.
// INDICATOR_REDRAW erases the old and draws the new, INDICATOR_ERASE only
// erases, INDICATOR_DRAW only draws.
void draw_rotation_axes(int kind, const ViewPoint &ex, const ViewPoint &ey, const ViewPoint &ez,
                        IndicatorChange mode);

// Points of orbit k (0..5) in window units. Maps (Difference) show dots,
// flows lines; with dimension 1 the PhasePort puts y on a fixed line.
// While a run keeps the point selection (from its start to its end), the
// settings and the views do not change: a point of the same view as the
// previous one, with the kernel's viewport and window untouched since, is
// drawn without selecting them again.
void keep_point_selection(bool keep);
void plot_phase_point(int k, double x, double y);
// plot_phase_point for a run that draws one flow of two or more dimensions
// in the PhasePort alone, Flash off: the next point of the line, with the
// plot area and window the previous point selected, is drawn straight.
void plot_phase_line_point(int k, double x, double y);
void plot_cut_point(int k, double x, double y);
void plot_map_point(int k, double x, double y);
// The coordinate value first, then the time.
void plot_xi_point(int k, double xi, double t);
// curve 2 in red (4), anything else in cyan (3).
void plot_stairs_point(double x, double y, int curve);
// One step of the cobweb from the pen's point, as plot_stairs_point(x, y, 1)
// then plot_stairs_point(y, y, 1): up (or down) to the graph at (x, y), then
// across to the diagonal at (y, y).
void plot_cobweb_step(double x, double y);
// A point of an analysis curve in colour, in window units of the PhasePort
// or the Cut Plane: a dot when pen.first is 1 (which it clears), else a line from the pen's
// last point. The figure record keeps it as role (FIGURE_SEPARATRIX, or
// FIGURE_NULLCLINE or FIGURE_NULLCLINE_2 for the horizontal or the vertical
// axis' coordinate) in a set after the six initial conditions' (6 or 7).
void plot_curve_point(int kind, Pen &pen, double x, double y, int colour, int role);
// The pixels across and down the plot area of the PhasePort or the Cut Plane (from its window's
// x_min to x_max and y_min to y_max); 0 when the kind is closed.
int phase_plot_pixels(int kind, int *width, int *height);
// The window point under screen pixel (px, py) in the plot area of the
// PhasePort or the Cut Plane, by the view's own mapping; 0 when the kind is closed or the pixel
// lies outside its plot area.
int phase_point_at_pixel(int kind, int px, int py, double *x, double *y);
// A small cross in colour at window point (x, y) of the PhasePort or the
// Cut Plane (y as the view shows it: on the one-dimensional line in a 1-d
// PhasePort).
void mark_phase_point(int kind, double x, double y, int colour);
// The n x n grid of the flow and direction field, in the PhasePort window,
// from (x_min + dx, y_max - dy) on; the caller has checked PhasePort is open.
void plot_grid_dots(int n, double dx, double dy);

// The next point of orbits 0..ic_count-1 starts new lines in PhasePort, Cut
// Plane and Xi vs. T.
void reset_pens();
// The next point of orbit k starts new lines in PhasePort and Cut Plane.
void reset_pen(int k);
void restart_stairs_line();
// The colours of an orbit in the Cut Plane by its side of the plane.
enum CutSideColour { CUT_NEGATIVE_COLOUR = 1, CUT_POSITIVE_COLOUR = 3 };
// Cut colour of orbit k: CUT_POSITIVE_COLOUR on the positive side of the
// plane, else CUT_NEGATIVE_COLOUR.
void set_cut_colour(int k, int colour);
void toggle_cut_colour(int k);
