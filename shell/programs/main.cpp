// Entry point: runs the program with the window back-end of the window
// module, opened only when a window is needed.
#include "graphics/kernel/platform/window_module.h"
#include "shell/program.h"

int main(int argc, char **argv)
{
    return kalivo_run(argc, argv, open_window_module);
}
