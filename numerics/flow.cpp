// The grid pictures of planar systems: the flow (one orbit per grid point,
// through the orbit driver) and the direction field (one segment per grid
// point, from evaluate_rhs directly; those evaluations belong to no set).
#include "numerics/flow.h"

#include <cmath>

#include "dialogue/console/prompt_line.h"
#include "equations/rhs.h"
#include "graphics/figure_record.h"
#include "graphics/kernel/gk.h"
#include "graphics/kernel/key_codes.h"
#include "graphics/kernel/keyboard.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/plot_window.h"
#include "graphics/text_panels.h"
#include "numerics/orbit_driver.h"
#include "numerics/run_data.h"
#include "shell/records/setup_state.h"

// Below this length the field counts as vanishing: the point is an equilibrium.
static const double ZERO_FIELD = 1e-9;

void grid_spacing(int n, double *dx, double *dy)
{
    *dx = (setup.x_max - setup.x_min) / (n + 1);
    *dy = (setup.y_max - setup.y_min) / (n + 1);
}

void run_flow(int n)
{
    double dx, dy;
    setup.ic_count = 1;
    grid_spacing(n, &dx, &dy);
    plot_grid_dots(n, dx, dy);
    double *carrier = setup.ic_table[0];
    carrier[1] = setup.y_max;
    for (int row = 0; row < n; row++) {
        carrier[1] -= dy;
        carrier[0] = setup.x_min;
        for (int column = 0; column < n; column++) {
            carrier[0] += dx;
            show_ic_field();
            // The grid's orbits make one run for the data export.
            hold_run_data(row > 0 || column > 0);
            const int completed = start_orbits(RUN_FLOW);
            hold_run_data(false);
            if (!completed)
                return;
        }
    }
    plot_grid_dots(n, dx, dy);
}

// The segment at (x, y), len long, in the direction of the field. For a
// difference equation the field is where the map takes the point, F(x) - x:
// the segment points where the orbit goes, a fixed point has none.
static void draw_field_segment(double x, double y, double len)
{
    double at[MAX_DIMENSION] = {x, y}, field[MAX_DIMENSION] = {};
    evaluate_rhs(at, field, RHS_UNCHECKED);
    if (is_map()) {
        field[0] -= x;
        field[1] -= y;
    }
    const double p = field[0], q = field[1];
    const double m = std::sqrt(p * p + q * q);
    if (!(m > ZERO_FIELD))
        return;
    const float x2 = float(x + len * p / m), y2 = float(y + len * q / m);
    gk_move_to(float(x), float(y));
    gk_line_to(x2, y2);
    figure_segment(VIEW_PHASE_PORT, FIGURE_FIELD, float(x), float(y), x2, y2);
}

// 1 when a key was waiting: it is read and the field stops.
static int stopped_by_key()
{
    if (!kb_key_waiting())
        return 0;
    show_notice(" ");
    if (kb_read_key() == KEY_ESC)
        show_notice(" ");
    return 1;
}

void run_direction_field(int n)
{
    show_notice("Computing Direction Field... Press <ESC> to abort.");
    double dx, dy;
    grid_spacing(n, &dx, &dy);
    plot_grid_dots(n, dx, dy);
    const double len = 0.42 * std::fmin(std::fabs(dx), std::fabs(dy));
    select_plot_area(VIEW_PHASE_PORT, GK_NO_COLOUR);
    // An empty window (a damaged saved screen) would put the segments at
    // device pixels.
    if (!set_phase_window()) {
        show_notice(" ");
        return;
    }
    gk_set_colour(7);
    double y = setup.y_max;
    for (int row = 0; row < n; row++) {
        y -= dy;
        double x = setup.x_min;
        for (int column = 0; column < n; column++) {
            if (stopped_by_key())
                return;
            x += dx;
            draw_field_segment(x, y, len);
        }
    }
    plot_grid_dots(n, dx, dy);
    show_notice(" ");
}
