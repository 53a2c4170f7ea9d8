// The entry point of the window module (kalivo_window.so): the SDL back-end
// under a plain C name that open_window_module looks up. The module's calls
// into the kernel resolve against the program that opens it.
#include "graphics/kernel/platform/sdl_backend.h"

extern "C" Backend *kalivo_make_window()
{
    return make_sdl_backend();
}
