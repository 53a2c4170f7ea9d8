// The command line: options, their errors and exit statuses.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/kalivo_run.h"

namespace {

struct RunResult {
    int status;
    std::string out, err;
};

RunResult run_args(const std::string &args, const std::string &env = "")
{
    std::string out = test_temp_path("cl.out"), err = test_temp_path("cl.err");
    std::string cmd = "cd " KALIVO_SOURCE_DIR " && " + env + " " KALIVO_BINARY " " + args +
                      " >" + out + " 2>" + err + " </dev/null";
    int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, read_text_file(out), read_text_file(err)};
}

TEST(CommandLine, HelpAndVersion)
{
    RunResult r = run_args("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--keys FILE"), std::string::npos);
    EXPECT_NE(r.out.find("--transcript FILE"), std::string::npos);
    r = run_args("--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("v1.1n"), std::string::npos);
}

TEST(CommandLine, BadOptionsGiveUsageAndStatusTwo)
{
    const char *cases[] = {"--bogus", "--keys", "--keys /no/such/keys", "extra"};
    for (const char *args : cases) {
        RunResult r = run_args(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("usage: kalivo"), std::string::npos) << args;
    }
}

TEST(CommandLine, NoDisplayWithoutKeysIsStatusOne)
{
    RunResult r = run_args("", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("display"), std::string::npos);
}

TEST(CommandLine, KeysFromStandardInput)
{
    std::string out = test_temp_path("stdin.out");
    std::string cmd = "cd " KALIVO_SOURCE_DIR " && printf 'Qy' | " KALIVO_BINARY
                      " --keys - --transcript " + test_temp_path("stdin.txt") + " >" + out;
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    EXPECT_EQ(read_lines(test_temp_path("stdin.txt")).size(), 2u);
}

TEST(CommandLine, UsedUpKeysEndWithStatusZeroAndScreenshot)
{
    std::string png = test_temp_path("end.png");
    KalivoResult r = run_kalivo("UV", {"--screenshot", png});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GE(png_pixel(png, 0, 0), 0);
}

TEST(CommandLine, MissingDriverFileNamesIt)
{
    // An empty working directory has no files/ at all.
    KalivoResult r = run_kalivo("Qy", {}, test_temp_dir());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("files/haloibme.dev"), std::string::npos);
}

} // namespace
