// The decorations of the plot views: plot areas by slot, titles, min/max
// label columns, the axes cross, the Xi vs. T axes and strips, the 1d Stairs
// axes and the rotated-axes indicator. Points and pens are in plot_points.cpp.
#include "graphics/plot_views.h"

#include <cmath>
#include <cstdio>

#include "graphics/figure_record.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "graphics/plot_window.h"
#include "shell/records/setup_state.h"

namespace {

// Plot areas of the plot views (PhasePort, Cut Plane, Map Poincare, 1d
// Stairs) by slot (index ViewSlot - 1).
constexpr ScreenRect PLOT_AREA[3] = {
    {0.325f, 0.005f, 0.799f, 0.463f},
    {0.325f, 0.478f, 0.799f, 0.936f},
    {0.125f, 0.005f, 0.999f, 0.936f},
};
constexpr ScreenRect XI_PLOT_AREA[3] = {
    {0.14f, 0.06f, 0.958f, 0.408f},
    {0.14f, 0.533f, 0.958f, 0.881f},
    {0.14f, 0.06f, 0.958f, 0.881f},
};

// The min/max label columns beside the plot area of a half slot.
constexpr float LEFT_COLUMN_X1 = 0.165f, LEFT_COLUMN_X2 = 0.285f;
// Both columns are 0.12 wide and stand 0.04 away from the plot area, so the same text positions
// serve the left and the right one.
constexpr float RIGHT_COLUMN_X1 = 0.839f, RIGHT_COLUMN_X2 = 0.959f;
// First index 0 is the top slot, 1 the bottom one. There is no row for the big slot, whose plot
// area starts at x 0.125 and would cover the columns.
constexpr float COLUMN_Y[2][2] = {{0.095f, 0.413f}, {0.568f, 0.886f}};

// The three Xi vs. T strips: y by slot (TOP, BOTTOM, BIG).
struct Strip {
    float x1, x2;
    float y[3][2];
};
constexpr Strip XI_RIGHT_STRIP = {
    0.963f, 0.994f, {{0.01f, 0.458f}, {0.483f, 0.931f}, {0.01f, 0.931f}}};
constexpr Strip XI_TITLE_STRIP = {
    0.13f, 0.994f, {{0.01f, 0.055f}, {0.483f, 0.528f}, {0.01f, 0.055f}}};
constexpr Strip XI_BOTTOM_STRIP = {
    0.13f, 0.994f, {{0.413f, 0.458f}, {0.886f, 0.931f}, {0.886f, 0.931f}}};

void set_area(const ScreenRect &r, int clear_colour)
{
    gk_set_viewport(r.x1, r.y1, r.x2, r.y2, GK_NO_COLOUR, clear_colour);
}

void text_settings()
{
    gk_set_text_style(1, 1, 0, 0);
    gk_set_text_cursor(1, 1, 0);
}

// Title of a plot view (PhasePort, Cut Plane, Map Poincare or 1d Stairs).
const char *plot_title(int kind)
{
    switch (kind) {
    case VIEW_PHASE_PORT: return "PHASE PORT:";
    case VIEW_CUT_PLANE: return "CUT PLANE:";
    case VIEW_MAP_POINCARE: return "MAP POINC:";
    case VIEW_STAIRS: return "1D STAIRS:";
    }
    // Null is what redraw_big_plot_title tests to turn away a kind without a title. draw_title
    // passes the result on unchecked, so its callers rule such kinds out first.
    return nullptr;
}

// Title of a plot view; the view text frame is selected.
void draw_title(int kind)
{
    write_at(4.0f, kind == setup.big_view ? 420.0f : 409.0f, 15, plot_title(kind));
}

// Frame, title and the text frame of a plot view; 0 when closed.
int begin_plot_view(int kind)
{
    if (!view_is_open(kind))
        return 0;
    frame_view(kind, 7, 0);
    select_view_text(kind, 0);
    draw_title(kind);
    return 1;
}

// One label column, cleared; side 0 left, 1 right. Only for half slots.
void select_label_column(ViewSlot slot, int side)
{
    const float *y = COLUMN_Y[slot == SLOT_TOP ? 0 : 1];
    float x1 = side == 0 ? LEFT_COLUMN_X1 : RIGHT_COLUMN_X1;
    float x2 = side == 0 ? LEFT_COLUMN_X2 : RIGHT_COLUMN_X2;
    gk_set_viewport(x1, y[0], x2, y[1], GK_NO_COLOUR, 0);
}

void begin_label_columns()
{
    // Set once for both columns: the label loops change the viewport afterwards and count on these
    // 100 x 300 units staying in force.
    gk_set_world(0.0f, 0.0f, 100.0f, 300.0f);
    gk_set_text_cursor(1, 1, 0);
    gk_set_text_style(1, 1, 0, 0);
}

void select_strip(const Strip &s, ViewSlot slot)
{
    const float *y = s.y[slot - 1];
    gk_set_viewport(s.x1, y[0], s.x2, y[1], GK_NO_COLOUR, 0);
    gk_set_world(0.0f, 0.0f, 100.0f, 20.0f);
    text_settings();
}

void line(float x1, float y1, float x2, float y2)
{
    gk_move_to(x1, y1);
    gk_line_to(x2, y2);
}

// The vertical axis, the horizontal axis and the diagonal y = x of a window.
void draw_stairs_lines(const float w[4])
{
    float x_min = w[0], y_min = w[1], x_max = w[2], y_max = w[3];
    line(0.0f, y_max, 0.0f, y_min);
    line(x_min, 0.0f, x_max, 0.0f);
    // The diagonal spans the wider of the two ranges, so it crosses the whole window even when x
    // and y differ. For x 0..1 and y -2..3 it runs from (-2, -2) to (3, 3), with its ends outside
    // the window.
    float a = x_min < y_min ? x_min : y_min;
    float b = x_max > y_max ? x_max : y_max;
    line(a, a, b, b);
}

int rotation_view_index(int kind)
{
    if (kind == VIEW_PHASE_PORT)
        return 0;
    if (kind == VIEW_CUT_PLANE)
        return 1;
    return -1;
}

}  // namespace

int set_plot_window(double x_min, double y_min, double x_max, double y_max)
{
    // The test is made on the floats the kernel will get, not on the doubles. Limits 1.0 and
    // 1.00000001 differ as doubles but both become 1.0f, so that window is refused as empty.
    float w[4] = {float(x_min), float(y_min), float(x_max), float(y_max)};
    // The difference is taken in double because two large finite floats, such as -3e38 and 3e38,
    // would overflow a float. A NaN limit makes the width or height NaN and fails the test below.
    double width = double(w[2]) - w[0], height = double(w[3]) - w[1];
    if (!(std::isfinite(width) && std::isfinite(height) && width != 0.0 && height != 0.0))
        return 0;
    gk_set_world(w[0], w[1], w[2], w[3]);
    return 1;
}

int set_phase_window()
{
    return set_plot_window(setup.x_min, setup.y_min, setup.x_max, setup.y_max);
}

void select_plot_area(int kind, int clear_colour)
{
    ViewSlot slot = view_slot(kind);
    if (slot == SLOT_NONE)
        return;
    if (clear_colour >= 0)
        figure_clear(kind);
    set_area(PLOT_AREA[slot - 1], clear_colour);
}

void select_xi_plot_area(int clear_colour)
{
    ViewSlot slot = view_slot(VIEW_XI_VS_T);
    if (slot == SLOT_NONE)
        return;
    if (clear_colour >= 0)
        figure_clear(VIEW_XI_VS_T);
    set_area(XI_PLOT_AREA[slot - 1], clear_colour);
}

int figure_slot_kind(int kind)
{
    if (kind == VIEW_MAP_POINCARE && !view_is_open(kind) && view_is_open(VIEW_VALUES_POINCARE) &&
        setup.dimension >= 3 && !is_map())
        return VIEW_VALUES_POINCARE;
    return kind;
}

int figure_view_window(int kind, double window[4], double *pixels_w, double *pixels_h)
{
    ViewSlot slot = view_slot(figure_slot_kind(kind));
    const bool xi = kind == VIEW_XI_VS_T;
    if (slot == SLOT_NONE || (!xi && !plot_title(kind)))
        return 0;
    const ScreenRect &r = xi ? XI_PLOT_AREA[slot - 1] : PLOT_AREA[slot - 1];
    *pixels_w = double(r.x2 - r.x1) * 640;
    *pixels_h = double(r.y2 - r.y1) * 350;
    const double w[4] = {xi ? setup.xi_time_origin : setup.x_min, xi ? setup.xi_min : setup.y_min,
                         xi ? setup.t_end : setup.x_max, xi ? setup.xi_max : setup.y_max};
    if (!(std::isfinite(w[2] - w[0]) && std::isfinite(w[3] - w[1]) && w[2] != w[0] && w[3] != w[1]))
        return 0;
    for (int i = 0; i < 4; ++i)
        window[i] = w[i];
    return 1;
}

// ---- whole views -----------------------------------------------------------

void draw_phase_view(int kind)
{
    if (kind != VIEW_PHASE_PORT && kind != VIEW_CUT_PLANE)
        return;
    if (!begin_plot_view(kind))
        return;
    draw_window_labels(kind);
    draw_axes_cross(kind);
    if (setup.rotation_axes_on)
        update_rotation_indicator(INDICATOR_DRAW);
}

void draw_map_view()
{
    if (!begin_plot_view(VIEW_MAP_POINCARE))
        return;
    draw_window_labels(VIEW_MAP_POINCARE);
    draw_axes_cross(VIEW_MAP_POINCARE);
}

void draw_stairs_view()
{
    if (!begin_plot_view(VIEW_STAIRS))
        return;
    draw_stairs_labels();
    draw_stairs_axes();
}

void draw_xi_view()
{
    if (!view_is_open(VIEW_XI_VS_T))
        return;
    frame_view(VIEW_XI_VS_T, 7, 0);
    draw_xi_labels();
    draw_xi_axes();
}

// ---- decorations -----------------------------------------------------------

void redraw_big_plot_title(int kind)
{
    if (!plot_title(kind) || kind != setup.big_view)
        return;
    select_view_text(kind, GK_NO_COLOUR);
    draw_title(kind);
}

void draw_axes_cross(int kind)
{
    if (kind != VIEW_PHASE_PORT && kind != VIEW_CUT_PLANE && kind != VIEW_MAP_POINCARE)
        return;
    if (!view_is_open(kind))
        return;
    select_plot_area(kind, GK_NO_COLOUR);
    // A fixed 28 x 20 grid: the cross marks the middle of the plot area
    // whatever the window.
    gk_set_world(0.0f, 0.0f, 28.0f, 20.0f);
    gk_set_colour(setup.axes_on ? 7 : 0);
    line(0.0f, 10.0f, 28.0f, 10.0f);
    for (int i = 0; i <= 28; ++i)
        line(float(i), 9.85f, float(i), 10.15f);
    line(14.0f, 0.0f, 14.0f, 28.0f);
    for (int i = 0; i <= 20; ++i)
        line(13.85f, float(i), 14.15f, float(i));
}

void redraw_plane_axes()
{
    draw_axes_cross(VIEW_PHASE_PORT);
    draw_axes_cross(VIEW_CUT_PLANE);
}

void draw_window_labels(int kind)
{
    if (kind != VIEW_PHASE_PORT && kind != VIEW_CUT_PLANE && kind != VIEW_MAP_POINCARE)
        return;
    ViewSlot slot = view_slot(kind);
    if (slot != SLOT_TOP && slot != SLOT_BOTTOM)
        return;

    char mins[3][32], maxs[3][32];
    std::snprintf(mins[0], sizeof mins[0], "%f", setup.x_min);
    std::snprintf(mins[1], sizeof mins[1], "%f", setup.y_min);
    std::snprintf(mins[2], sizeof mins[2], "%f", setup.z_min);
    std::snprintf(maxs[0], sizeof maxs[0], "%f", setup.x_max);
    std::snprintf(maxs[1], sizeof maxs[1], "%f", setup.y_max);
    std::snprintf(maxs[2], sizeof maxs[2], "%f", setup.z_max);
    static const char *const MIN_LABELS[3] = {"x min:", "y min:", "z min:"};
    static const char *const MAX_LABELS[3] = {"x max:", "y max:", "z max:"};

    bool map = kind == VIEW_MAP_POINCARE;
    int rows = (setup.dimension > 2 && !map) ? 3 : 2;
    float start = map ? 250.0f : 260.0f;
    float to_value = map ? 50.0f : 40.0f, to_next = map ? 80.0f : 60.0f;

    begin_label_columns();
    for (int side = 0; side < 2; ++side) {
        select_label_column(slot, side);
        float y = start;
        for (int r = 0; r < rows; ++r) {
            write_at(10.0f, y, 7, side == 0 ? MIN_LABELS[r] : MAX_LABELS[r]);
            y -= to_value;
            write_at(10.0f, y, 3, side == 0 ? mins[r] : maxs[r]);
            y -= to_next;
        }
    }
}

void draw_stairs_labels()
{
    ViewSlot slot = view_slot(VIEW_STAIRS);
    if (slot != SLOT_TOP && slot != SLOT_BOTTOM)
        return;
    char power[16];
    std::snprintf(power, sizeof power, "%d", setup.stairs_power);
    begin_label_columns();
    for (int side = 0; side < 2; ++side) {
        select_label_column(slot, side);
        char value[32];
        write_at(10.0f, 250.0f, 7, side == 0 ? "x min:" : "x max:");
        std::snprintf(value, sizeof value, "%f", side == 0 ? setup.x_min : setup.x_max);
        write_at(10.0f, 200.0f, 3, value);
        write_at(10.0f, 120.0f, 7, "f");
        gk_text(power);
        gk_text(side == 0 ? " min:" : " max:");
        std::snprintf(value, sizeof value, "%f", side == 0 ? setup.y_min : setup.y_max);
        write_at(10.0f, 70.0f, 3, value);
    }
}

void draw_stairs_axes()
{
    if (!view_is_open(VIEW_STAIRS))
        return;
    select_plot_area(VIEW_STAIRS, GK_NO_COLOUR);
    float *old = plot_pens.stairs_window;
    if (set_plot_window(old[0], old[1], old[2], old[3])) {
        gk_set_colour(0);
        draw_stairs_lines(old);
    }
    float now[4] = {float(setup.x_min), float(setup.y_min), float(setup.x_max), float(setup.y_max)};
    if (set_phase_window()) {
        gk_set_colour(7);
        draw_stairs_lines(now);
    }
    for (int i = 0; i < 4; ++i)
        old[i] = now[i];
}

void draw_xi_axes()
{
    if (!view_is_open(VIEW_XI_VS_T))
        return;
    select_xi_plot_area(GK_NO_COLOUR);
    gk_set_world(0.0f, 0.0f, 10.0f, 10.0f);
    gk_set_colour(7);
    line(0.0f, 0.0f, 0.0f, 10.0f);
    for (int i = 1; i <= 9; ++i)
        line(0.0f, float(i), 0.1f, float(i));
    line(0.0f, 5.0f, 10.0f, 5.0f);
    float half_tick = setup.big_view == VIEW_XI_VS_T ? 0.15f : 0.25f;
    for (int i = 1; i <= 9; ++i)
        line(float(i), 5.0f - half_tick, float(i), 5.0f + half_tick);
}

void draw_xi_labels()
{
    ViewSlot slot = view_slot(VIEW_XI_VS_T);
    if (slot == SLOT_NONE)
        return;
    char text[32];

    select_strip(XI_RIGHT_STRIP, slot);
    write_at(10.0f, 10.0f, 7, "t");

    select_strip(XI_TITLE_STRIP, slot);
    write_at(1.0f, 2.0f, 15, "Xi vs. Time:");
    std::snprintf(text, sizeof text, "%f", setup.xi_max);
    write_at(80.0f, 1.0f, 3, text);

    select_strip(XI_BOTTOM_STRIP, slot);
    std::snprintf(text, sizeof text, "x%d", setup.xi_index);
    write_at(1.0f, 5.0f, 7, text);
    std::snprintf(text, sizeof text, "%f", setup.xi_min);
    write_at(80.0f, 4.0f, 3, text);
}

void draw_rotation_axes(int kind, const ViewPoint &ex, const ViewPoint &ey, const ViewPoint &ez,
                        IndicatorChange mode)
{
    int index = rotation_view_index(kind);
    if (index < 0 || !view_is_open(kind))
        return;
    bool erase = mode == INDICATOR_REDRAW || mode == INDICATOR_ERASE;
    // Drawing needs a 3-D picture; erasing does not, so that an indicator
    // left from dimension 3 or more goes away after the dimension dropped.
    bool draw = (mode == INDICATOR_REDRAW || mode == INDICATOR_DRAW) && setup.dimension >= 3;
    if (!erase && !draw)
        return;

    select_plot_area(kind, GK_NO_COLOUR);
    gk_set_world(-1.5f, -1.5f, 1.5f, 1.5f);
    text_settings();
    IndicatorTrace &trace = plot_pens.indicator[index];
    static const char *const LETTERS[3] = {"X", "Y", "Z"};

    if (erase) {
        gk_set_colour(0);
        for (int a = 0; a < 3; ++a) {
            line(0.0f, 0.0f, trace.end[a][0], trace.end[a][1]);
            write_at(trace.label[a][0], trace.label[a][1], 0, LETTERS[a]);
        }
    }
    if (draw) {
        const ViewPoint *axes[3] = {&ex, &ey, &ez};
        gk_set_colour(7);
        for (int a = 0; a < 3; ++a) {
            float x = float(axes[a]->x), y = float(axes[a]->y);
            line(0.0f, 0.0f, x, y);
            float lx = x > 0 ? x + 0.1f : x - 0.1f;
            float ly = y > 0 ? y + 0.1f : y - 0.1f;
            write_at(lx, ly, 7, LETTERS[a]);
            trace.end[a][0] = x;
            trace.end[a][1] = y;
            trace.label[a][0] = lx;
            trace.label[a][1] = ly;
        }
    }
}
