// The equation switch and the class lookups of the dialogs that change the
// current equation. Reads and writes SetupState and the EquationTable; draws
// only through the Set up fields, plot decorations and 3-D indicator.
#include "dialogue/equation_switch.h"

#include "dialogue/console/prompt_line.h"
#include "equations/records/equation_table.h"
#include "expr/current_rows.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/projection.h"
#include "graphics/text_panels.h"
#include "numerics/native_blocks.h"
#include "shell/records/setup_state.h"

int equation_fits(int index, int dimension, int algorithm)
{
    if (index < 0 || index >= MAX_EQUATIONS)
        return 0;
    const EquationRecord &r = equation_table[index];
    if (r.dimension != dimension)
        return 0;
    return is_map_algorithm(algorithm) == is_map_record(r);
}

int scanned_equation_count()
{
    int n = 0;
    while (n < MAX_EQUATIONS && equation_table[n].name[0] != 0)
        n++;
    return n;
}

int first_fitting_equation(int dimension, int algorithm)
{
    int n = scanned_equation_count();
    for (int i = 0; i < n; i++)
        if (equation_fits(i, dimension, algorithm))
            return i;
    return -1;
}

void show_no_equations(int dimension, int algorithm)
{
    if (is_map_algorithm(algorithm))
        show_message_f("There are no %d-d difference equations!", dimension);
    else
        show_message_f("There are no %d-d differential equations!", dimension);
}

// The rotated-axes indicator after the 3-D reset, by the caller's column.
// Where the switch turns the indicator off it is erased: one left on the
// screen would no longer follow the rotations nor go with RotAx- off.
static void update_indicator_after_switch(SwitchCaller caller)
{
    if (caller == SWITCH_DIMENSION || (caller == SWITCH_ALGORITHM && setup.dimension < 3)) {
        update_rotation_indicator(INDICATOR_ERASE);
        setup.rotation_axes_on = 0;
        return;
    }
    update_rotation_indicator(INDICATOR_REDRAW);
}

// load_current_postfix tells the row evaluator whether the rows are wholly
// this equation's; when they are not, every result is 0 rather than the
// formulas of the equation current before. Rows that run as machine code
// get their step blocks at once, so that no Go begins with a compilation.
static int load_user_rows()
{
    if (load_current_postfix()) {
        prepare_native_step_blocks();
        return 1;
    }
    show_message("ERROR - check postfix file!!!");
    if (user_rows_held())
        show_message("An equation edit is unfinished!");
    return 0;
}

void reset_projection_axes()
{
    setup.axis_x = 1;
    setup.axis_y = 2;
    setup.axis_z = 3;
    show_axes_field();
    draw_window_labels(VIEW_PHASE_PORT);
    draw_window_labels(VIEW_CUT_PLANE);
    draw_window_labels(VIEW_MAP_POINCARE);
}

void keep_xi_index_in_dimension()
{
    if (setup.xi_index > setup.dimension) {
        setup.xi_index = 1;
        draw_xi_labels();
    }
}

int switch_equation(int e, SwitchCaller caller, int old_algorithm)
{
    setup.current_equation = e;
    show_equation_field();
    if (caller == SWITCH_ALGORITHM && is_map_algorithm(old_algorithm)) {
        setup.step_size = 0.1;
        show_step_field();
    }
    if (caller != SWITCH_EQUATION)
        show_dimension_field();
    show_parameters_field();
    if (caller == SWITCH_DIMENSION) {
        show_ic_field();
        reset_projection_axes();
        keep_xi_index_in_dimension();
    }
    draw_equation_panel();

    reset_3d_view();
    int indicator_was_on = setup.rotation_axes_on;
    if (indicator_was_on)
        update_indicator_after_switch(caller);
    if (indicator_was_on && setup.axes_on)
        redraw_plane_axes();

    if (e >= FIXED_EQUATIONS)
        return load_user_rows();
    return 1;
}
