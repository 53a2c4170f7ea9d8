// An add and a delete stopped before each of their file operations in turn:
// a child process runs the edit and ends at once (as a kill would, nothing
// flushed) before operation N; then the real program starts in that folder
// (and says whether it finished or undid the edit), and the library is read. files/ must be exactly
// as before the edit or as after it, and every user equation must compute its own formula.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "equations/editor.h"
#include "equations/library_files.h"
#include "equations/records/equation_table.h"
#include "equations/rhs.h"
#include "expr/current_rows.h"
#include "shell/program_state.h"
#include "shell/records/setup_state.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

using Folder = std::map<std::string, std::string>;  // file name -> contents

constexpr int STOPPED = 71;   // the child's status when stopped at its step
constexpr int FINISHED = 72;  // the child's status when the edit ran to its end

// Each user equation at x = (2, 5): its own formulas' values.
const std::map<std::string, std::vector<double>> REFERENCE = {
    {"neg", {-2.0}},        // x1' = -x1
    {"sq", {4.0}},          // x1' = x1^2
    {"lin", {15.0, -2.0}},  // x1' = a*x2 (a = 3), x2' = -x1
    {"cube", {8.0}},        // x1' = x1*x1*x1, the one added
};
const char *const THREE = "a\nneg\n1\n1\n0\n0\n-x1\n"
                          "a\nsq\n1\n1\n0\n0\nx1^x1\n"
                          "a\nlin\n1\n2\n1\na\n3\n0\na*x2\n-x1\n";
const char *const ADD = "a\ncube\n1\n1\n0\n0\nx1*x1*x1\n";
const char *const DELETE = "d\nneg\n";
const char *const FINISHED_LINE = "files/: the equation edit that was stopped has been finished\n";
const char *const UNDONE_LINE = "files/: the equation edit that was stopped has been undone\n";

Folder read_folder(const std::string &dir)
{
    Folder files;
    DIR *d = opendir(dir.c_str());
    while (dirent *e = d ? readdir(d) : nullptr)
        if (e->d_name[0] != '.')
            files[e->d_name] = read_text_file(dir + "/" + e->d_name);
    if (d)
        closedir(d);
    return files;
}

void write_folder(const std::string &dir, const Folder &files)
{
    for (const auto &entry : read_folder(dir))
        std::remove((dir + "/" + entry.first).c_str());
    for (const auto &entry : files)
        std::ofstream(dir + "/" + entry.first, std::ios::binary) << entry.second;
}

constexpr int EDITED = 73;   // an injected fault fired, and the edit took effect
constexpr int REFUSED = 74;  // an injected fault fired, and the edit was refused

int stop_at = 0;
int fail_at = 0;
int fault_fired = 0;

void stop_before(int step)
{
    if (step == stop_at)
        _exit(STOPPED);  // no clean-up, no buffers flushed: as a kill
}

int fail_one_step(int step)
{
    if (step != fail_at)
        return 0;
    fault_fired = 1;
    return EIO;
}

// Runs the keys' edit in a child process, stopped before file operation
// stop, or with operation fail failing with EIO (0: never). Its status.
int edit_in_child(const std::string &keys, int stop, int fail = 0)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        reset_program_state();
        feed_keys(keys);
        setup.last_equation = -1;
        load_library_file("files/equation");
        load_library_file("files/userdef");
        const int loaded = setup.last_equation;
        stop_at = stop;
        fail_at = fail;
        before_library_file_step = stop_before;
        library_file_fault = fail_one_step;
        try {
            while (true)
                add_or_delete_equation();
        } catch (const KeysUsedUp &) {
        }
        if (fault_fired)
            _exit(setup.last_equation != loaded ? EDITED : REFUSED);
        _exit(FINISHED);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Start-up's part: the stopped edit finished or undone, the library read.
void start_library()
{
    reset_program_state();
    feed_keys("");
    finish_interrupted_edit();
    setup.last_equation = -1;
    load_library_file("files/equation");
    load_library_file("files/userdef");
}

// Every user equation computes its own formulas and has its own
// description file.
void expect_own_formulas(const std::string &when)
{
    for (int k = FIXED_EQUATIONS; k <= setup.last_equation; k++) {
        const EquationRecord &record = equation_table[k];
        const auto want = REFERENCE.find(record.name);
        ASSERT_NE(want, REFERENCE.end()) << when << ": " << record.name;
        setup.current_equation = k;
        setup.dimension = record.dimension;
        ASSERT_EQ(load_current_postfix(), 1) << when;
        double x[2] = {2.0, 5.0}, r[2] = {99.0, 99.0};
        evaluate_rhs(x, r, RHS_UNCHECKED);
        for (int i = 0; i < record.dimension; i++)
            EXPECT_EQ(r[i], want->second[i]) << when << ": " << record.name << " row " << i;
        const std::string text = read_text_file(std::string("files/") + record.name + ".e");
        EXPECT_EQ(text.substr(0, 16 + std::strlen(record.name) + 1),
                  std::string(16, ' ') + record.name + "\n")
            << when << ": " << record.name;
    }
}

class EditKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = test_temp_path("edit-kill");
        mkdir(dir.c_str(), 0755);
        mkdir((dir + "/files").c_str(), 0755);
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        const std::string shipped = std::string(KALIVO_SOURCE_DIR) + "/files/";
        const std::string library = read_text_file(shipped + "equation");
        const std::string driver = read_text_file(shipped + "haloibme.dev");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        write_folder(
            "files",
            {{"equation", library}, {"haloibme.dev", driver}, {"userdef", ""}, {"postfix", ""}});
        ASSERT_EQ(edit_in_child(THREE, 0), FINISHED);
        before = read_folder("files");
        ASSERT_EQ(before.count("lin.e"), 1u);
    }

    void TearDown() override
    {
        write_folder("files", {});
        rmdir((dir + "/files").c_str());
        EXPECT_EQ(chdir(old_cwd), 0);
        rmdir(dir.c_str());
    }

    // Stops the edit before each of its file operations in turn; returns
    // how many there were.
    int stop_at_every_step(const char *keys)
    {
        if (edit_in_child(keys, 0) != FINISHED) {
            ADD_FAILURE() << "the edit did not run to its end";
            return 0;
        }
        const Folder after = read_folder("files");
        EXPECT_NE(after, before);
        int seen_before = 0, seen_after = 0, step = 1;
        for (;; step++) {
            write_folder("files", before);
            const int status = edit_in_child(keys, step);
            if (status == FINISHED)
                break;
            EXPECT_EQ(status, STOPPED) << "step " << step;
            const std::string when = "stopped before step " + std::to_string(step);
            // The real program's start-up says what it did, in one line.
            const Folder stopped = read_folder("files");
            const KalivoResult started = run_kalivo("Qy", {}, dir);
            EXPECT_EQ(started.status, 0) << when;
            const Folder now = read_folder("files");
            if (stopped == now)
                EXPECT_EQ(started.out, "") << when;
            else if (now == after)
                EXPECT_EQ(started.out, FINISHED_LINE) << when;
            else
                EXPECT_EQ(started.out, UNDONE_LINE) << when;
            start_library();
            EXPECT_EQ(read_folder("files"), now) << when;
            EXPECT_TRUE(now == before || now == after) << when;
            seen_before += now == before;
            seen_after += now == after;
            expect_own_formulas(when);
        }
        EXPECT_GT(seen_before, 0);
        EXPECT_GT(seen_after, 0);
        RecordProperty("kills", step - 1);
        return step - 1;
    }

    // Makes each file operation of the edit fail in turn (EIO); returns how
    // many there were. A refused edit leaves files/ as it was, one that
    // went on leaves it (after the next start) as the edit makes it.
    int fail_at_every_step(const char *keys)
    {
        write_folder("files", before);
        EXPECT_EQ(edit_in_child(keys, 0), FINISHED);
        const Folder after = read_folder("files");
        int refused = 0, step = 1;
        for (;; step++) {
            write_folder("files", before);
            const int status = edit_in_child(keys, 0, step);
            if (status == FINISHED)
                break;
            const std::string when = "failing step " + std::to_string(step);
            start_library();
            const Folder now = read_folder("files");
            if (status == REFUSED)
                EXPECT_EQ(now, before) << when;
            else if (status == EDITED)
                EXPECT_EQ(now, after) << when;
            else
                ADD_FAILURE() << when << ": status " << status;
            refused += status == REFUSED;
            expect_own_formulas(when);
        }
        EXPECT_GT(refused, 0);
        RecordProperty("faults", step - 1);
        return step - 1;
    }

    std::string dir;
    char old_cwd[4096] = {};
    Folder before;
};

TEST_F(EditKill, AddIsAllOrNothingAtEveryFileOperation)
{
    // Probe, three scratch files and the journal (open and close each),
    // its rename, three renames, its removal.
    EXPECT_GE(stop_at_every_step(ADD), 14);
}

TEST_F(EditKill, DeleteIsAllOrNothingAtEveryFileOperation)
{
    // Probe, two scratch files and the journal (open and close each), its
    // rename, two renames and a removal, its removal.
    EXPECT_GE(stop_at_every_step(DELETE), 13);
}

// Every open, read, write, close, rename and removal of an edit failing in
// turn: the reading of the old files included, where a failure once let an
// edit write the library from nothing.
TEST_F(EditKill, AddAndDeleteAreAllOrNothingWhenAnyFileOperationFails)
{
    EXPECT_GE(fail_at_every_step(ADD), 20);
    EXPECT_GE(fail_at_every_step(DELETE), 20);
}

// The real program with too few file descriptors for the edit: each limit
// leaves the library as it was or with the equation added.
TEST_F(EditKill, FewFileDescriptorsNeverShortenTheLibrary)
{
    const std::string keys = test_temp_path("add-cube.keys");
    std::ofstream(keys, std::ios::binary) << "U"
                                          << "A" << ADD << "NQy";
    // The shell's own redirections come before the limit.
    const auto run = [&](const std::string &limit) {
        const std::string command = "cd '" + dir + "' && (" + limit + "exec '" + KALIVO_BINARY +
                                    "' --keys '" + keys + "') >/dev/null 2>&1 </dev/null";
        return std::system(command.c_str());
    };
    EXPECT_EQ(run(""), 0);
    const Folder after = read_folder("files");
    ASSERT_EQ(after.count("cube.e"), 1u);
    for (int limit = 4; limit <= 9; limit++) {
        write_folder("files", before);
        run("ulimit -n " + std::to_string(limit) + " && ");
        const Folder now = read_folder("files");
        EXPECT_TRUE(now == before || now == after) << "ulimit -n " << limit;
    }
}

// Program B loaded the library, then program A added an equation: B's
// copy is stale, so its edits are refused and A's add stays whole.
TEST_F(EditKill, StaleCopyOfAnotherProgramIsRefused)
{
    start_library();
    ASSERT_EQ(edit_in_child(ADD, 0), FINISHED);
    const Folder added = read_folder("files");
    for (const char *keys : {"a\n", "d\nsq\n"}) {
        feed_more_keys(keys);
        add_or_delete_equation();
        ASSERT_FALSE(messages().empty()) << keys;
        EXPECT_EQ(messages()[0], "files/userdef changed since it was loaded") << keys;
        EXPECT_EQ(read_folder("files"), added) << keys;
    }
}

// While another program holds the edit lock, an edit changes nothing.
TEST_F(EditKill, EditIsRefusedWhileAnotherProgramHoldsTheLock)
{
    start_library();
    const int other = open("files/lock", O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    feed_more_keys(ADD);
    add_or_delete_equation();
    EXPECT_EQ(messages(), (std::vector<std::string>{"Another program is changing the equations!",
                                                    "The equation was not added."}));
    EXPECT_EQ(read_folder("files"), before);
    close(other);
    feed_more_keys(ADD);
    add_or_delete_equation();
    EXPECT_EQ(read_folder("files").count("cube.e"), 1u);
}

int fail_from = 0;
int fail_steps_from(int step)
{
    return step >= fail_from ? EIO : 0;
}

// A delete whose journal cannot be carried out: until the next start no user
// equation is computed (its rows could be another's), the built-ins are.
TEST_F(EditKill, UnfinishedEditHoldsUserRowsUntilTheNextStart)
{
    std::vector<std::string> said;
    for (fail_from = 1; fail_from < 40; fail_from++) {
        write_folder("files", before);
        start_library();
        feed_more_keys(DELETE);
        library_file_fault = fail_steps_from;
        add_or_delete_equation();
        library_file_fault = nullptr;
        said = messages();
        if (!said.empty() && said[0] == "An equation edit is unfinished!")
            break;
    }
    ASSERT_FALSE(said.empty());
    ASSERT_EQ(said[0], "An equation edit is unfinished!");
    setup.current_equation = user_equation_index("sq");
    setup.dimension = 1;
    EXPECT_EQ(load_current_postfix(), 0);
    feed_more_keys("");
    double x[2] = {2.0, 5.0}, r[2] = {99.0, 99.0};
    evaluate_rhs(x, r, RHS_UNCHECKED);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(messages(), (std::vector<std::string>{"ERROR - check postfix file!!!",
                                                    "An equation edit is unfinished!"}));
    setup.current_equation = 0;  // linear: x1' = a*x1 + b*x2
    setup.dimension = 2;
    evaluate_rhs(x, r, RHS_UNCHECKED);
    EXPECT_NE(r[0], 0.0);
    start_library();
    EXPECT_EQ(read_folder("files").count("neg.e"), 0u);
    expect_own_formulas("after the next start");
}

// A journal that start-up cannot carry out (files/userdef has become a
// folder): the files may be half renamed, so edits are refused and no user
// equation's rows are read until it can.
TEST_F(EditKill, StuckJournalAtStartHoldsUserRows)
{
    std::ofstream("files/temp", std::ios::binary) << "scratch\n";
    std::ofstream("files/tempedit", std::ios::binary) << "rename files/temp files/userdef\nend\n";
    std::remove("files/userdef");
    ASSERT_EQ(mkdir("files/userdef", 0755), 0);
    std::ofstream("files/userdef/inside") << "x";
    reset_program_state();
    feed_keys("");
    EXPECT_EQ(finish_interrupted_edit(), EDIT_STUCK);
    EXPECT_STREQ(library_edit_refusal(0), "An equation edit is unfinished!");
    EXPECT_EQ(user_rows_held(), 1);
    setup.last_equation = -1;
    load_library_file("files/equation");
    equation_table[FIXED_EQUATIONS] = equation_table[0];  // any user record
    setup.last_equation = setup.current_equation = FIXED_EQUATIONS;
    setup.dimension = 2;
    EXPECT_EQ(load_current_postfix(), 0);
    std::remove("files/userdef/inside");
    rmdir("files/userdef");
    reset_program_state();
}

// A journal that is not an edit's own (cut short, or naming other files)
// is carried out in no part: start-up removes it and the scratch files.
TEST_F(EditKill, ForeignJournalIsNeverCarriedOut)
{
    const char *const journals[] = {
        "rename files/temp2 files/postfix\nrename files/temp files/userdef\n",  // no end
        "rename files/temp ../outside\nend\n",
        "rename files/temp files/equation\nend\n",
        "rename files/userdef files/postfix\nend\n",
        "remove files/userdef\nend\n",
        "remove files/../neg.e\nend\n",
        "remove files/neg.e\nend\nremove files/sq.e\n",
        "rename files/temp files/userdef\nrename files/temp files/userdef\n"
        "rename files/temp files/userdef\nrename files/temp files/userdef\nend\n",
    };
    for (const char *journal : journals) {
        write_folder("files", before);
        std::ofstream("files/temp", std::ios::binary) << "scratch\n";
        std::ofstream("files/tempedit", std::ios::binary) << journal;
        EXPECT_EQ(finish_interrupted_edit(), EDIT_UNDONE) << journal;
        EXPECT_EQ(read_folder("files"), before) << journal;
    }
}

}  // namespace
