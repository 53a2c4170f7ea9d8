// Prt Poinc, Flow and Dir Field as the UTILITIES menu runs them: the checks
// of dimension, method, views and times, then the run in numerics/.
#include "shell/picture_commands.h"

#include "dialogue/input.h"
#include "dialogue/prompt_line.h"
#include "numerics/listing.h"
#include "numerics/orbit_driver.h"
#include "numerics/poincare.h"
#include "shell/run_control.h"
#include "shell/setup_state.h"

void prt_poinc_command()
{
    if (setup.dimension < 3) {
        show_message("No Poincare values for dim < 3!");
        return;
    }
    if (setup.algorithm == 0) {
        show_message("No Poincare values for difference eqns!");
        return;
    }
    if (!step_time_compatible() || !open_listing_file())
        return;
    poincare_start(4);
    start_orbits(RUN_LIST_POINCARE);
    close_listing_file();
}
