// The command line: options, their errors and exit statuses.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/kalivo_run.h"

namespace {

// Starts the built program as a child process and judges it from outside, by exit status, standard
// output, error output, transcript and screenshot. Raw argument lines go through run_args, key
// scripts through run_kalivo, and the start-up tests first build a private working directory with
// library_dir and then damage its files. The output files of run_args have fixed names, so it
// reads them back into the RunResult before another run overwrites them.
struct RunResult {
    int status;
    std::string out, err;
};

RunResult run_args(const std::string &args, const std::string &env = "")
{
    std::string out = test_temp_path("cl.out"), err = test_temp_path("cl.err");
    // The program looks for files/ in its working directory, hence the cd. The arguments are
    // pasted unquoted, so the shell splits "--keys /no/such/keys" into an option and its value.
    // Input from /dev/null keeps a run from waiting at a terminal.
    std::string cmd = "cd " KALIVO_SOURCE_DIR " && " + env + " " + kalivo_command() + " " + args +
                      " >" + out + " 2>" + err + " </dev/null";
    int rc = std::system(cmd.c_str());
    // -1 marks a child that did not exit by itself, for example one killed by a signal; real exit
    // statuses run from 0 to 255.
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
    // In order: an unknown option, an option without its value, a key file that does not exist,
    // and a stray word.
    const char *cases[] = {"--bogus", "--keys", "--keys /no/such/keys", "extra"};
    for (const char *args : cases) {
        RunResult r = run_args(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("usage: kalivo"), std::string::npos) << args;
    }
}

TEST(CommandLine, NoDisplayWithoutKeysIsStatusOne)
{
    // Removing the display variables makes a machine with a desktop behave like one without.
    RunResult r = run_args("", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=");
    EXPECT_EQ(r.status, 1);
    // Said once, with what to do.
    const size_t said = r.err.find("no display can be reached");
    // This has to stop the test: npos + 1 wraps to 0, and the search for a second occurrence would
    // start over from the beginning.
    ASSERT_NE(said, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("no display can be reached", said + 1), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--keys"), std::string::npos) << r.err;
}

TEST(CommandLine, KeysFromStandardInput)
{
    std::string out = test_temp_path("stdin.out");
    // run_args cannot serve here, because it ties standard input to /dev/null.
    std::string cmd = "cd " KALIVO_SOURCE_DIR " && printf 'Qy' | " + kalivo_command() +
                      " --keys - --transcript " + test_fresh_path("stdin.txt") + " >" + out;
    // The status of a pipeline is that of its last command, so this is the program's status and
    // not that of printf.
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    EXPECT_EQ(read_lines(test_temp_path("stdin.txt")).size(), 2u);
}

TEST(CommandLine, UsedUpKeysEndWithStatusZeroAndScreenshot)
{
    std::string png = test_temp_path("end.png");
    // These keys do not quit, so the run ends by running out of them, and the screenshot must be
    // written on that path as well.
    KalivoResult r = run_kalivo("UV", {"--screenshot", png});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GE(png_pixel(png, 0, 0), 0);
}

// Quit and used-up keys alike: the error names the file, the status is 2.
TEST(CommandLine, UnwritableScreenshotIsStatusTwo)
{
    // Two ways to fail: the folder does not exist, or the path is itself a folder.
    const std::string paths[] = {"/no/such/folder/end.png", test_temp_dir()};
    for (const std::string &png : paths) {
        for (const char *keys : {"Qy", "UV"}) {
            KalivoResult r = run_kalivo(keys, {"--screenshot", png});
            EXPECT_EQ(r.status, 2) << png << " " << keys;
            EXPECT_NE(r.err.find("cannot write screenshot " + png), std::string::npos) << r.err;
        }
    }
}

TEST(CommandLine, MissingDriverFileNamesIt)
{
    // An empty working directory has no files/ at all.
    KalivoResult r = run_kalivo("Qy", {}, test_temp_dir());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("files/haloibme.dev"), std::string::npos);
}

// A copy of the shipped files/ in a fresh directory, with `equation` cut to
// its first `fixed` records (-1: removed) and `userdef` holding one record.
std::string library_dir(const std::string &name, int fixed)
{
    std::string dir = test_fresh_path(name);
    std::string cmd = "rm -rf " + dir + " && mkdir -p " + dir +
                      " && cp -r " KALIVO_SOURCE_DIR "/files " + dir + "/";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::string eq = dir + "/files/equation";
    if (fixed < 0) {
        std::remove(eq.c_str());
    } else {
        std::vector<std::string> lines = read_lines(eq);
        std::ofstream out(eq);
        for (int i = 0; i < fixed && i < (int)lines.size(); i++)
            out << lines[i] << "\n";
    }
    std::ofstream(dir + "/files/userdef") << "mine\n1\n2\n0\nmine.e\n0\n";
    return dir;
}

TEST(StartUp, UserLibraryOnlyBehindTheWholeFixedLibrary)
{
    // The shipped file has one record per line.
    KalivoResult whole = run_kalivo("Qy", {}, library_dir("whole", 62));
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.out, "");

    KalivoResult cut = run_kalivo("Qy", {}, library_dir("cut", 10));
    EXPECT_EQ(cut.status, 0);
    // The user's records are numbered on from the fixed ones, so behind a library of 10 they would
    // land on the wrong numbers; the file is left out, and the program still runs and ends with 0.
    EXPECT_EQ(cut.out, "files/userdef not loaded: files/equation holds 10 records, not 62\n");

    KalivoResult none = run_kalivo("Qy", {}, library_dir("none", -1));
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "files/userdef not loaded: files/equation holds 0 records, not 62\n"
                        "ERROR -- RELOAD equation FROM DISK\n");
}

// Damaged files at start-up: one line each, naming the file and the reason.
TEST(StartUp, UnreadableFilesAreNamedWithTheirReason)
{
    std::string dir = library_dir("userdef-folder", 62);
    // mkdir fails while a file of that name exists, so the file goes first.
    std::remove((dir + "/files/userdef").c_str());
    mkdir((dir + "/files/userdef").c_str(), 0755);
    KalivoResult r = run_kalivo("Qy", {}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "files/userdef: cannot be read: Is a directory\n");

    dir = library_dir("driver-folder", 62);
    std::remove((dir + "/files/haloibme.dev").c_str());
    mkdir((dir + "/files/haloibme.dev").c_str(), 0755);
    r = run_kalivo("Qy", {}, dir);
    // The driver file is indispensable: the run ends with 1 and a message on the error output,
    // whereas the bad userdef above gave a line on standard output and status 0.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "files/haloibme.dev: cannot read: Is a directory\n");

    dir = library_dir("driver-nul", 62);
    // The explicit length 2 is needed, as the string would otherwise end at the NUL and nothing
    // would be appended.
    std::ofstream(dir + "/files/haloibme.dev", std::ios::app) << std::string("\0\n", 2);
    r = run_kalivo("Qy", {}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("files/haloibme.dev: line "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(": holds a NUL byte: not a text file\n"), std::string::npos) << r.err;
}

TEST(StartUp, BothLibrariesMissingIsReportedOnceAndTheMenuRuns)
{
    std::string dir = library_dir("missing", -1);
    std::remove((dir + "/files/userdef").c_str());
    std::string t = dir + "/t.txt";
    KalivoResult r = run_kalivo("Qy", {"--transcript", t}, dir);
    EXPECT_EQ(r.status, 0);
    // With no userdef present there is nothing to hold back, so the "not loaded" line seen for a
    // missing equation file alone does not appear.
    EXPECT_EQ(r.out, "ERROR -- RELOAD equation FROM DISK\n");
    // As many transcript lines as the same keys give with intact libraries, which shows that the
    // menu was reached.
    EXPECT_EQ(read_lines(t).size(), 2u);
}

// Polls until cond holds, for at most about 60 s; whether it did.
template <typename Cond>
bool eventually(Cond cond)
{
    for (int i = 0; i < 6000; i++) {
        if (cond())
            return true;
        usleep(10000);
    }
    return cond();
}

// SIGTERM or SIGINT during a long computation ends the program at its next
// poll, as the end of the keys does: status 0, the screenshot written.
TEST(CommandLine, StopSignalsEndALongRunCleanly)
{
    for (int signal : {SIGTERM, SIGINT}) {
        const std::string base = test_fresh_path("stopped-" + std::to_string(signal));
        const std::string keys = base + ".keys", png = base + ".png", t = base + ".txt";
        for (const std::string &path : {png, t})
            std::remove(path.c_str());
        std::ofstream(keys) << "T\n10000000\nG";  // a run to t = 1e7
        const pid_t pid = fork();
        if (pid == 0) {
            execl(KALIVO_BINARY, KALIVO_BINARY, "--keys", keys.c_str(), "--screenshot", png.c_str(),
                  "--transcript", t.c_str(), (char *)nullptr);
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        const bool running = eventually([&] {
            const std::vector<std::string> lines = read_lines(t);
            return !lines.empty() && lines.back() == "computing";
        });
        EXPECT_TRUE(running) << signal;
        kill(pid, signal);
        int status = -1;
        const bool ended = eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; });
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(ended) << signal;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << signal << ": " << status;
        EXPECT_EQ(png_pixels(png).size(), 640u * 350u) << signal;
    }
}

}  // namespace
