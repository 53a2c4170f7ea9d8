// Entry point of the browser and node builds: hands the page back-end to
// the program (under node there is no page, so only key scripts run) and
// ends through exit, since a return from main is lost once the page build
// has suspended (ASYNCIFY).
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/kernel/platform/web/web_backend.h"
#include "shell/program.h"

// What the node build's file system writes to a pipe, socket or device is
// lost without an error, so such outputs are refused.
static int writable_here(const char *option, const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode)))
        return 1;
    std::fprintf(stderr, "kalivo: %s %s: this build writes only regular files, not pipes or devices\n",
                 option, path);
    return 0;
}

int main(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; i++)
        if ((!std::strcmp(argv[i], "--transcript") || !std::strcmp(argv[i], "--screenshot")) &&
            !writable_here(argv[i], argv[i + 1]))
            std::exit(2);
    std::exit(kalivo_run(argc, argv, make_page_backend));
}
