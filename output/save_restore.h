// The Save command and the steps of Restore: the questions, the messages and
// the rebuilt screen around the saved-screen format. Restore's Go for each
// screen belongs to the command above (shell/), which runs these steps:
//   open_saved_screens, then per screen restore_next_screen, Go,
//   another_screen_wanted; close_saved_screens on every way out.
#pragma once

#include <cstdio>

#include "output/saved_screen.h"

// UTILITIES Save: asks for the file name, append or overwrite when it exists.
void save_screen();

struct SavedScreens {
    std::FILE *file = nullptr;
    char file_name[81] = "";
    char name[SCREEN_WORD_SIZE] = "";  // equation name of the next screen
    int number = 0;                    // of the screen last begun, from 1
};

// Asks for the file and reads the first equation name; 1 when a screen
// follows (the file stays open), 0 after the message or for an empty file.
int open_saved_screens(SavedScreens &in);
// Applies the next screen and rebuilds the view area. 1 when it was read
// whole and Go should run; 0 to stop reading, after the message that says why.
int restore_next_screen(SavedScreens &in);
// After a screen's Go: 1 when another screen follows and the user asks for
// it at "Press <SPACE> to go on, <ENTER> to exit:".
int another_screen_wanted(SavedScreens &in);
void close_saved_screens(SavedScreens &in);
