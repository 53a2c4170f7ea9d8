// Entry point of the browser and node builds: hands the page back-end to
// the program (under node there is no page, so only key scripts run), fills
// the seams through which the page's tabs share files/, and ends through
// exit, since a return from main is lost once the page build has suspended
// (ASYNCIFY).
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "equations/library_files.h"
#include "graphics/kernel/platform/web/web_backend.h"
#include "shell/program.h"
#include "shell/shared_library.h"
#include "shell/transfer_commands.h"

extern "C" {
// The page's side of sharing files/ (library.js): what is one of the
// SHARE_CALL values; answers a ShareAnswer.
int kalivo_web_share(int what);
// Tells the page what came of its request to export or import equations.
void kalivo_web_transfer(const char *text, const char *file);
}

namespace {

// ORDER SHARE CALLS: the same numbers in core_pre.js.
enum ShareCall { SHARE_TAKE = 0, SHARE_KEEP = 1, SHARE_GIVE_BACK = 2, SHARE_REFRESH = 3 };

// What the node build's file system writes to a pipe, socket or device is
// lost without an error, so such outputs are refused.
int writable_here(const char *option, const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0 ||
        !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode)))
        return 1;
    std::fprintf(stderr,
                 "kalivo: %s %s: this build writes only regular files, not pipes or devices\n",
                 option, path);
    return 0;
}

// The page, once there is one, shares files/ with its other tabs.
Backend *make_page()
{
    Backend *page = make_page_backend();
    if (!page)
        return nullptr;
    library_share.take = [] { return ShareAnswer(kalivo_web_share(SHARE_TAKE)); };
    library_share.give_back = [] { kalivo_web_share(SHARE_GIVE_BACK); };
    library_share.refresh = [] { return ShareAnswer(kalivo_web_share(SHARE_REFRESH)); };
    keep_library_edit = [] { return int(kalivo_web_share(SHARE_KEEP) == SHARE_DONE); };
    tell_transfer = kalivo_web_transfer;
    return page;
}

}  // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; i++)
        if ((!std::strcmp(argv[i], "--transcript") || !std::strcmp(argv[i], "--screenshot")) &&
            !writable_here(argv[i], argv[i + 1]))
            std::exit(2);
    std::exit(kalivo_run(argc, argv, make_page));
}
