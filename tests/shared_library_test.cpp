// The equation library shared with other running copies (the browser
// build's tabs) through the shell's seam, with a scripted seam in a scratch
// copy of files/: an edit refused while another copy edits, an edit that
// starts from what another copy wrote, the Equation list reading a change,
// the current equation gone with it, and an edit that cannot be kept.
#include "shell/shared_library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "equations/library_files.h"
#include "equations/records/equation_table.h"
#include "shell/commands.h"
#include "shell/records/setup_state.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int USER = FIXED_EQUATIONS;
const std::string OSC_KEYS = "a\nosc\n1\n2\n1\na\n0.5\n0\nx2\n-a*x1\n";
const std::string OSC_USERDEF = "osc\n1\n2\n1\na\n0.500000\nosc.e\n0\n";
const std::string OSC_POSTFIX = "x2\na~x1*\n";
const std::string OSC_TEXT = "                osc\n\nx1' = x2\nx2' = -a*x1\n";

// What the seam answers and what it was asked, process-wide as the seam is.
struct Seam {
    ShareAnswer take = SHARE_DONE, refresh = SHARE_DONE;
    int keep = 1;
    std::string asked;
};
Seam seam;

// Another copy of the program adding osc to files/.
void other_copy_adds_osc()
{
    write_text("files/userdef", OSC_USERDEF);
    write_text("files/postfix", OSC_POSTFIX);
    write_text("files/osc.e", OSC_TEXT);
}

class SharedLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = enter_fresh_library_folder("shared_library", old_cwd, sizeof old_cwd);
        ASSERT_FALSE(dir.empty());
        seam = Seam();
        library_share.take = [] {
            seam.asked += "take ";
            return seam.take;
        };
        library_share.give_back = [] { seam.asked += "give_back "; };
        library_share.refresh = [] {
            seam.asked += "refresh ";
            return seam.refresh;
        };
        keep_library_edit = [] {
            seam.asked += "keep ";
            return seam.keep;
        };
    }

    void TearDown() override
    {
        library_share = LibraryShare();
        keep_library_edit = nullptr;
        ASSERT_EQ(chdir(old_cwd), 0);
    }

    // The fixed library and the user records of files/ loaded, keys from script.
    void start(const std::string &script)
    {
        ASSERT_EQ(start_with_library(script), 1);
        load_library_file("files/userdef");
    }

    std::string dir;
    char old_cwd[4096] = {};
};

TEST_F(SharedLibrary, AnEditWhileAnotherCopyEditsIsRefusedAndAsksNothing)
{
    start(OSC_KEYS);
    seam.take = SHARE_BUSY;
    equation_edit_command();
    EXPECT_EQ(messages(),
              (Lines{"Another copy is editing the equations!", "Try again when it is done."}));
    EXPECT_EQ(seam.asked, "take ");
    EXPECT_EQ(read_text_file("files/userdef"), "");
    EXPECT_EQ(count_exchange("prompt: Want to add or delete eqn? (a/d): a"), 0);
}

TEST_F(SharedLibrary, AnEditStartsFromWhatAnotherCopyKept)
{
    start("a\nduo\n0\n1\n0\n0\nx1\n");
    other_copy_adds_osc();
    equation_edit_command();
    EXPECT_EQ(seam.asked, "take keep give_back ");
    EXPECT_EQ(messages(), Lines{});
    // osc, added elsewhere, is kept ahead of the new record.
    EXPECT_EQ(read_text_file("files/userdef"), OSC_USERDEF + "duo\n0\n1\n0\nduo.e\n0\n");
    EXPECT_STREQ(equation_table[USER].name, "osc");
    EXPECT_STREQ(equation_table[USER + 1].name, "duo");
}

TEST_F(SharedLibrary, TheEquationListReadsAChangeAndTheCurrentOneGoneIsSaid)
{
    start("");
    seam.refresh = SHARE_CHANGED;
    other_copy_adds_osc();
    refresh_shared_library();
    EXPECT_EQ(setup.last_equation, USER);
    EXPECT_STREQ(equation_table[USER].name, "osc");
    setup.current_equation = USER;
    // Another copy deletes osc.
    write_text("files/userdef", "");
    write_text("files/postfix", "");
    refresh_shared_library();
    EXPECT_EQ(setup.last_equation, USER - 1);
    EXPECT_EQ(setup.current_equation, 0);
    EXPECT_EQ(messages(), Lines{"Current equation is set to default."});
    // Nothing changed elsewhere: nothing is read again.
    seam.refresh = SHARE_DONE;
    write_text("files/userdef", OSC_USERDEF);
    refresh_shared_library();
    EXPECT_EQ(setup.last_equation, USER - 1);
}

TEST_F(SharedLibrary, AnEditThatCannotBeKeptIsSaidAndHoldsForThisRun)
{
    start(OSC_KEYS);
    seam.keep = 0;
    equation_edit_command();
    EXPECT_EQ(messages(), Lines{"The edit could not be kept for the next visit!"});
    EXPECT_EQ(seam.asked, "take keep give_back ");
    EXPECT_STREQ(equation_table[USER].name, "osc");
    EXPECT_EQ(read_text_file("files/userdef"), OSC_USERDEF);
}

TEST_F(SharedLibrary, TheLibraryIsGivenBackWhenTheEditIsLeft)
{
    start("a\n<Esc>");
    equation_edit_command();
    EXPECT_EQ(seam.asked, "take give_back ");
    EXPECT_EQ(read_text_file("files/userdef"), "");
}

}  // namespace
