// The shell's side of the shared equation library: asks the seam, reads the
// user records again when files/ changed and says what it cannot do.
#include "shell/shared_library.h"

#include "dialogue/console/prompt_line.h"
#include "dialogue/equation_switch.h"
#include "shell/program.h"

LibraryShare library_share;

namespace {

// The user records as files/ now holds them; the default equation back when
// the current one went with the change.
void reread_user_records()
{
    if (!reload_user_library())
        return;
    reset_to_default_equation();
    show_message("Current equation is set to default.");
}

}  // namespace

int take_shared_library()
{
    if (!library_share.take)
        return 1;
    switch (library_share.take()) {
    case SHARE_BUSY:
        show_message("Another copy is editing the equations!");
        show_message("Try again when it is done.");
        return 0;
    case SHARE_FAILED:
        show_message("The kept equation files cannot be read!");
        show_message("Nothing was changed.");
        return 0;
    default: reread_user_records(); return 1;
    }
}

void give_back_shared_library()
{
    if (library_share.give_back)
        library_share.give_back();
}

void refresh_shared_library()
{
    if (library_share.refresh && library_share.refresh() == SHARE_CHANGED)
        reread_user_records();
}
