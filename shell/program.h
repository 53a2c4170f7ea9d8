// The program's run: command line, back-end, start-up, the menu loop and
// shut-down. main only hands in the platform's window maker and calls
// kalivo_run.
#pragma once

#include "graphics/kernel/backend.h"

// Returns the exit status: 0 after Quit (or when the keys of a script are
// used up), 1 when no display can be reached, 2 for a bad command line or
// a final screenshot that cannot be written.
// make_window makes the window when one is wanted; nullptr: there is none.
int kalivo_run(int argc, char **argv, WindowMaker make_window);

// Start-up after the display driver file is read: graphics on, the title
// screen, the equation library, the defaults and the first screen.
void start_up();

// The user records read again from files/ after another copy of the program
// changed it: 1 when the current equation is no longer among them (it is
// then left as it was for the caller to replace).
int reload_user_library();
