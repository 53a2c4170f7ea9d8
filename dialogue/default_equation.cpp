// The return to the default equation (record 0, dimension 2, Runge-Kutta)
// after the current equation was deleted: the settings and every view that
// shows them. Screen updates only; no file is read here.
#include "dialogue/equation_switch.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/projection.h"
#include "graphics/text_panels.h"
#include "shell/records/setup_state.h"

void reset_to_default_equation()
{
    setup.current_equation = 0;
    setup.dimension = 2;
    setup.algorithm = ALGORITHM_RUNGE_KUTTA;

    reset_3d_view();

    show_equation_field();
    show_dimension_field();
    show_algorithm_field();
    show_parameters_field();
    show_ic_field();
    draw_equation_panel();

    reset_projection_axes();
    keep_xi_index_in_dimension();

    if (setup.rotation_axes_on == 1) {
        // Dimension 2 has no 3-D picture: the indicator goes and stays off.
        update_rotation_indicator(INDICATOR_ERASE);
        setup.rotation_axes_on = 0;
        if (setup.axes_on == 1)
            redraw_plane_axes();
    }
}
