// Ad/DelEqn and Write Xi: the commands whose lower layers report back to
// them (the editor, the listing file) rather than act above themselves.
#include "shell/commands.h"

#include "dialogue/console/input.h"
#include "dialogue/console/prompt_line.h"
#include "dialogue/equation_switch.h"
#include "equations/editor.h"
#include "numerics/listing.h"
#include "numerics/orbit_driver.h"
#include "shell/records/setup_state.h"
#include "shell/run_control.h"
#include "shell/shared_library.h"

void equation_edit_command()
{
    if (!take_shared_library())
        return;
    const int current_deleted = add_or_delete_equation();
    give_back_shared_library();
    if (!current_deleted)
        return;
    reset_to_default_equation();
    show_message("Current equation is set to default.");
    show_notice(" ");
}

void write_xi_command()
{
    if (!step_time_compatible() || !open_listing_file())
        return;
    start_orbits(RUN_LIST_XI);
    close_listing_file();
}
