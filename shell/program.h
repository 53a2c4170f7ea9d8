// The program's run: command line, back-end, start-up, the menu loop and
// shut-down. main only calls kalivo_run.
#pragma once

// Returns the exit status: 0 after Quit (or when the keys of a script are
// used up), 1 when no display can be reached, 2 for a bad command line.
int kalivo_run(int argc, char **argv);

// Start-up from the driver file to the first screen. 0 when the display
// driver file cannot be read (reported on stderr).
int start_up();
