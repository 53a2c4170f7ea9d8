// tools/prepare_run_dir.sh, the data directory of `make run`: the shipped
// files/ laid out at each start, the user's own equations kept.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/kalivo_run.h"

namespace {

int prepare(const std::string &dir)
{
    const std::string cmd =
        std::string(KALIVO_SOURCE_DIR) + "/tools/prepare_run_dir.sh '" + dir + "'";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string shipped(const std::string &name)
{
    return read_text_file(std::string(KALIVO_SOURCE_DIR) + "/files/" + name);
}

void write(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(RunDirectory, ShippedFilesAreRefreshedAndTheUsersEquationsKept)
{
    const std::string dir = test_fresh_path("run-dir");
    std::system(("rm -rf '" + dir + "'").c_str());
    ASSERT_EQ(prepare(dir), 0);
    const std::string files = dir + "/files/";
    for (const char *name : {"equation", "userdef", "postfix", "haloibme.dev", "lorenz.txt"})
        EXPECT_EQ(read_text_file(files + name), shipped(name)) << name;

    // The user adds an equation; a later start brings a newer library.
    write(files + "userdef", "mine 1 1 0 mine.e 0\n");
    write(files + "postfix", "x1\n");
    write(files + "mine.e", "my text\n");
    write(files + "equation", "an older library\n");
    write(files + "lorenz.txt", "an older text\n");
    ASSERT_EQ(prepare(dir), 0);
    EXPECT_EQ(read_text_file(files + "userdef"), "mine 1 1 0 mine.e 0\n");
    EXPECT_EQ(read_text_file(files + "postfix"), "x1\n");
    EXPECT_EQ(read_text_file(files + "mine.e"), "my text\n");
    EXPECT_EQ(read_text_file(files + "equation"), shipped("equation"));
    EXPECT_EQ(read_text_file(files + "lorenz.txt"), shipped("lorenz.txt"));

    // The program starts there with the library it was given.
    KalivoResult r = run_kalivo("Qy", {}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
