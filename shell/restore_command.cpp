// Restore sits above the saved-screen reader (output/) because each screen
// is recomputed by Go; the reader applies a screen and says whether to go on.
#include "shell/restore_command.h"

#include "output/save_restore.h"
#include "shell/run_control.h"

void restore_screens()
{
    SavedScreens in;
    if (!open_saved_screens(in)) {
        close_saved_screens(in);
        return;
    }
    while (restore_next_screen(in)) {
        run_go();
        if (!another_screen_wanted(in))
            break;
    }
    close_saved_screens(in);
}
