// The console keyboard: one key without echo, and a test for a waiting key.
// Keys come from the current back-end; when none will ever come again the
// end handler runs (the program ends as after Quit).
#pragma once

#include <csignal>

#include "graphics/kernel/backend.h"

// Set by SIGTERM and SIGINT (kb_catch_stop_signals): the program ends, as
// when no key will come again, at the next poll or key read.
extern volatile std::sig_atomic_t kb_stop_requested;
// Catches SIGTERM and SIGINT where nothing else does (a window back-end
// turns them into a window close itself).
void kb_catch_stop_signals();

// Next key code (extended keys as 0, then the scan code on the next call).
int kb_read_key();
// 1 when a key is waiting, without consuming it. Inline: computations poll
// it after every block of steps.
inline int kb_key_waiting()
{
    // A stop is a key waiting: the computation asks for it and ends there.
    if (kb_stop_requested)
        return 1;
    if (!current_backend || current_backend->never_waiting)
        return 0;
    return current_backend->key_waiting();
}
// Screen pixel of the last click read (after 0, SCAN_CLICK or SCAN_RIGHT_CLICK),
// and where a drag started.
void kb_click_position(int *x, int *y);
// Screen pixel where the last drag read (0, SCAN_DRAG) ended.
void kb_drag_end(int *x, int *y);
// Runs when read_key finds no more keys (must not return; default: exit(0)).
void kb_set_end_handler(void (*handler)());
