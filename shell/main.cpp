// Entry point: everything else is kalivo_run.
#include "shell/program.h"

int main(int argc, char **argv)
{
    return kalivo_run(argc, argv);
}
