// The program's platform libraries are loaded only when needed: a headless
// run, screenshot included, loads neither SDL nor cairo, and a run with a
// window opens the window module where a display answers.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/kalivo_run.h"

namespace {

// Runs the program on keys from the repository root with the loader
// listing every library it opens (LD_DEBUG=libs), into the result's err;
// extra: more environment for the program alone.
KalivoResult run_listing_libraries(const std::string &keys, const std::vector<std::string> &args,
                                   const std::string &extra = "")
{
    static int serial = 0;
    const std::string base = test_fresh_path("libs" + std::to_string(++serial));
    std::FILE *f = std::fopen((base + ".keys").c_str(), "w");
    std::fputs(keys.c_str(), f);
    std::fclose(f);
    std::string cmd = "cd '" KALIVO_SOURCE_DIR "' && LD_DEBUG=libs " + extra +
                      " '" KALIVO_BINARY "' --keys '" + base + ".keys'";
    for (const std::string &a : args)
        cmd += " '" + a + "'";
    cmd += " >/dev/null 2>'" + base + ".err' </dev/null";
    const int rc = std::system(cmd.c_str());
    KalivoResult r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.err = read_text_file(base + ".err");
    return r;
}

bool display_named()
{
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace

TEST(PlatformLoading, HeadlessRunsLoadNoWindowOrCairoLibrary)
{
    const std::string png = test_fresh_path("headless.png");
    const std::vector<std::vector<std::string>> cases = {{}, {"--screenshot", png}};
    for (const auto &args : cases) {
        const KalivoResult r = run_listing_libraries("G", args);
        EXPECT_EQ(r.status, 0) << r.err.substr(0, 400);
        ASSERT_NE(r.err.find("libc.so"), std::string::npos) << "the loader listed nothing";
        EXPECT_EQ(r.err.find("libSDL2"), std::string::npos) << args.size();
        EXPECT_EQ(r.err.find("libcairo"), std::string::npos) << args.size();
    }
    // The cairo-free writer wrote the screen: the Go's orbit is on it.
    EXPECT_GT(png_count(png, 0x00AAAA, 0, 0, 640, 350), 0);
}

TEST(PlatformLoading, AWindowOpensTheWindowModule)
{
    if (!display_named())
        GTEST_SKIP() << "no display";
    // SDL unloads the X libraries it opened before a leak check could run.
    const std::string png = test_fresh_path("window.png");
    const KalivoResult r = run_listing_libraries("G", {"--window", "--screenshot", png},
                                                 "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
    if (r.status == 1 && r.err.find("no display") != std::string::npos)
        GTEST_SKIP() << "the display does not answer";
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 400);
    EXPECT_NE(r.err.find("kalivo_window.so"), std::string::npos);
    EXPECT_NE(r.err.find("libSDL2"), std::string::npos);
    EXPECT_FALSE(png_pixels(png).empty());
}
