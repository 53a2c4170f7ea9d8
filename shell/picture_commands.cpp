// Prt Poinc, Flow and Dir Field as the UTILITIES menu runs them: the checks
// of dimension, method, views and times and the grid question, then the run
// in numerics/.
#include "shell/picture_commands.h"

#include "dialogue/console/input.h"
#include "dialogue/console/prompt_line.h"
#include "graphics/layout.h"
#include "numerics/flow.h"
#include "numerics/listing.h"
#include "numerics/orbit_driver.h"
#include "numerics/poincare.h"
#include "shell/records/setup_state.h"
#include "shell/run_control.h"

void prt_poinc_command()
{
    if (setup.dimension < 3) {
        show_message("No Poincare values for dim < 3!");
        return;
    }
    if (is_map()) {
        show_message("No Poincare values for difference eqns!");
        return;
    }
    if (!step_time_compatible() || !open_listing_file())
        return;
    poincare_start(CUT_LISTING);
    start_orbits(RUN_LIST_POINCARE);
    close_listing_file();
}

void draw_flow()
{
    if (setup.dimension != 2) {
        show_message("Flow is for dimension 2 only!");
        return;
    }
    if (!view_is_open(VIEW_PHASE_PORT)) {
        show_message("Phase portrait view has to be open!");
        return;
    }
    // This check shows its own message, so a bare return is enough. It comes before the question,
    // so no grid size is asked for a run that cannot start.
    if (!step_time_compatible())
        return;
    int n = 0;
    // A false return from ask_int() ends the command, so the initial 0 in n is not used as a grid
    // size.
    if (ask_int("Enter grid size (2 - 30): ", &n, 2, 30))
        run_flow(n);
}

void draw_direction_field()
{
    if (setup.dimension != 2) {
        show_message("Direction Field is for dimension 2 only!");
        return;
    }
    if (!view_is_open(VIEW_PHASE_PORT)) {
        show_message("Phase portrait view must be open!");
        return;
    }
    int n = 0;
    if (ask_int("Enter grid size (2 - 40): ", &n, 2, 40))
        run_direction_field(n);
}
