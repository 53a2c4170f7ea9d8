// Special and huge files given for every file the program reads, and a full
// disk under every file it writes: the program neither blocks, nor reads
// without end, nor crashes, nor leaves a cut-off file, and it says what
// failed. The program runs under `timeout`, so that a reader that blocks
// fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "equations/records/equation_table.h"
#include "expr/current_rows.h"
#include "shell/program_state.h"
#include "shell/records/setup_state.h"
#include "tests/support/kalivo_run.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int TIMED_OUT = 124;  // timeout's status

// What a file the program reads is made into.
enum Kind { FIFO, DEVICE, HUGE };
const char *const KIND_NAMES[] = {"a FIFO", "/dev/zero", "a 3 GB sparse file"};

bool make_special(const std::string &path, Kind kind)
{
    std::remove(path.c_str());
    switch (kind) {
    case FIFO: return mkfifo(path.c_str(), 0644) == 0;
    case DEVICE: return symlink("/dev/zero", path.c_str()) == 0;
    case HUGE: std::ofstream(path).close(); return truncate(path.c_str(), 3LL << 30) == 0;
    }
    return false;
}

std::string shell_word(const std::string &s)
{
    return "'" + s + "'";
}

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = test_fresh_path("hostile");
        const std::string copy = "mkdir -p " + shell_word(dir) + " && cp -r " +
                                 shell_word(std::string(KALIVO_SOURCE_DIR) + "/files") + " " +
                                 shell_word(dir);
        ASSERT_EQ(std::system(copy.c_str()), 0);
    }
    void TearDown() override { std::system(("rm -rf " + shell_word(dir)).c_str()); }

    // The program in dir on keys, with args, under a timeout; its status.
    // The transcript t.txt starts empty unless kept.
    int run(const std::string &keys, const std::string &args, bool keep_transcript = false)
    {
        std::ofstream(dir + "/run.keys", std::ios::binary) << keys;
        if (!keep_transcript)
            std::remove((dir + "/t.txt").c_str());
        const std::string command = "cd " + shell_word(dir) + " && timeout 60 " +
                                    shell_word(KALIVO_BINARY) + " " + args +
                                    " >out.txt 2>err.txt </dev/null";
        const int rc = std::system(command.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }

    Lines transcript() { return read_lines(dir + "/t.txt"); }

    std::string dir;
};

bool holds(const Lines &lines, const std::string &line)
{
    for (const std::string &l : lines)
        if (l == line)
            return true;
    return false;
}

// Each file the program reads, given as each kind: the run ends, with the
// status and the message that say what could not be read.
TEST_F(HostileFiles, EveryFileReadRefusesSpecialAndHugeFiles)
{
    struct Case {
        const char *file;  // in the working folder
        const char *keys;
        int status;
        const char *message;  // a transcript line, or nullptr
    };
    const Case cases[] = {
        {"files/userdef", "Qy", 0, nullptr},
        {"files/tempedit", "Qy", 0, nullptr},
        {"files/linear.txt", "Qy", 0, nullptr},
        {"files/haloibme.dev", "Qy", 1, nullptr},
        {"files/haloepsn.prn", "UEy", 0,
         "message: Unable to load printer driver files/haloepsn.prn!"},
        {"s.scr", "URs.scr\n", 0, nullptr},
    };
    for (Kind kind : {FIFO, DEVICE, HUGE}) {
        for (const Case &c : cases) {
            const std::string path = dir + "/" + c.file;
            const std::string kept = dir + "/kept";
            std::rename(path.c_str(), kept.c_str());
            ASSERT_TRUE(make_special(path, kind)) << c.file;
            const int status = run(c.keys, "--keys run.keys --transcript t.txt");
            const std::string when = std::string(c.file) + " as " + KIND_NAMES[kind];
            EXPECT_EQ(status, c.status) << when;
            if (c.message) {
                EXPECT_TRUE(holds(transcript(), c.message)) << when;
            }
            // A library file refused at start-up is named with the reason.
            if (kind != HUGE && std::string(c.file) == "files/userdef") {
                EXPECT_TRUE(holds(read_lines(dir + "/out.txt"),
                                  "files/userdef: cannot be read: not a regular file"))
                    << when;
            }
            std::remove(path.c_str());
            std::rename(kept.c_str(), path.c_str());
        }
        // A Restore file that is not a regular file is not read at all.
        if (kind != HUGE) {
            ASSERT_TRUE(make_special(dir + "/s.scr", kind));
            EXPECT_EQ(run("URs.scr\n", "--keys run.keys --transcript t.txt"), 0);
            EXPECT_TRUE(holds(transcript(), "message: Unable to read s.scr!")) << KIND_NAMES[kind];
            std::remove((dir + "/s.scr").c_str());
        }
    }
}

// The key script may come from a pipe, but a device or a huge file for it
// is refused; a transcript that is not a regular file, or cannot be
// written, ends the run with status 2.
TEST_F(HostileFiles, KeyScriptAndTranscriptAreBounded)
{
    for (Kind kind : {DEVICE, HUGE}) {
        ASSERT_TRUE(make_special(dir + "/big.keys", kind));
        EXPECT_EQ(run("", "--keys big.keys"), 2) << KIND_NAMES[kind];
        std::remove((dir + "/big.keys").c_str());
    }
    EXPECT_EQ(run("Qy", "--keys - <run.keys"), 0);
    for (Kind kind : {FIFO, DEVICE}) {
        ASSERT_TRUE(make_special(dir + "/t.txt", kind));
        EXPECT_EQ(run("Qy", "--keys run.keys --transcript t.txt", true), 2) << KIND_NAMES[kind];
        std::remove((dir + "/t.txt").c_str());
    }
    EXPECT_EQ(run("Qy", "--keys run.keys --transcript /dev/full"), 2);
}

// files/postfix made special, or unreadable, while a user equation is
// chosen: no rows are taken, and the choice says so.
TEST_F(HostileFiles, SpecialPostfixGivesNoRows)
{
    char old_cwd[4096];
    ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::ofstream("files/userdef") << "neg 1 1 0 neg.e 0\n";
    for (Kind kind : {FIFO, DEVICE, HUGE}) {
        reset_program_state();
        load_library_file("files/equation");
        load_library_file("files/userdef");
        ASSERT_EQ(setup.last_equation, FIXED_EQUATIONS);
        setup.current_equation = FIXED_EQUATIONS;
        setup.dimension = 1;
        ASSERT_TRUE(make_special("files/postfix", kind));
        EXPECT_EQ(load_current_postfix(), 0) << KIND_NAMES[kind];
        std::remove("files/postfix");
    }
    // A read that fails (a folder opens, then cannot be read) is no end of
    // the file: no rows were read.
    ASSERT_EQ(mkdir("files/postfix", 0755), 0);
    EXPECT_EQ(load_current_postfix(), 0);
    rmdir("files/postfix");
    reset_program_state();
    ASSERT_EQ(chdir(old_cwd), 0);
}

// A full disk under Save (a new file and an append), a <Snap>, the final
// screenshot and the transcript: each is reported, and no empty or cut-off
// file is left.
TEST_F(HostileFiles, FullDiskLeavesNoCutOffFiles)
{
    struct Case {
        const char *keys, *args, *prepare;
        int status;
        const char *message, *left;
    };
    const Case cases[] = {
        {"GUSfull/new.scr\n", "", "", 0, "message: Unable to write file full/new.scr!",
         "filler 4096\n"},
        {"GUSfull/old.scr\na", "", "yes old | head -c 4096 >full/old.scr", 0,
         "message: Unable to write file full/old.scr!", "filler 0\nold.scr 4096\n"},
        {"G<Snap full/a.png>Qy", "", "", 2, nullptr, "filler 4096\n"},
        {"GQy", "--screenshot full/end.png", "", 2, nullptr, "filler 4096\n"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"--transcript", dir + "/t.txt"};
        if (c.args[0]) {
            args.push_back("--screenshot");
            args.push_back("full/end.png");
        }
        std::remove((dir + "/t.txt").c_str());
        std::string left;
        const KalivoResult r = run_kalivo_on_full_disk(c.keys, args, dir, "full", c.prepare, &left);
        if (r.status == -2)
            GTEST_SKIP() << "no mount namespace for a full disk here";
        EXPECT_EQ(r.status, c.status) << c.keys;
        if (c.message) {
            EXPECT_TRUE(holds(transcript(), c.message)) << c.keys;
        }
        EXPECT_EQ(left, c.left) << c.keys;
    }
    std::string left;
    const KalivoResult r =
        run_kalivo_on_full_disk("GQy", {"--transcript", "full/t.txt"}, dir, "full", "", &left);
    EXPECT_EQ(r.status, 2);
}

}  // namespace
