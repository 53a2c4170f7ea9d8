// The window back-end opened when a window is first needed: the SDL
// back-end is a module beside the program (kalivo_window.so), so a headless
// run loads none of SDL's libraries.
#pragma once

#include "graphics/kernel/backend.h"

// A WindowMaker: the module's window back-end, or nullptr with a message on
// stderr when the module cannot be opened or no display can be reached.
Backend *open_window_module();
