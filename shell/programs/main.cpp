// Entry point: hands the SDL window back-end to the program and runs it.
#include "graphics/kernel/platform/sdl_backend.h"
#include "shell/program.h"

int main(int argc, char **argv)
{
    return kalivo_run(argc, argv, make_sdl_backend);
}
