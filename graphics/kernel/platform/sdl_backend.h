// The SDL2 window back-end, in its own library (kalivo_sdl): only the
// program's main, the window tests and benchmarks include this header.
#pragma once

#include "graphics/kernel/backend.h"

// A WindowMaker (see backend.h). SDL's offscreen and dummy drivers count as
// no display.
Backend *make_sdl_backend();
