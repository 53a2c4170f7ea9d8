// The prompt-line transcript of scripted runs.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/kalivo_run.h"

namespace {

// Runs the whole program with scripted keys and compares, in order, the lines it writes to the
// file named by --transcript. The shared helper expects exit status 0 and a new file; the last two
// tests call run_kalivo themselves, because one needs a file with earlier content and the other a
// start that fails.
std::vector<std::string> run_with_transcript(const std::string &keys, const std::string &name)
{
    std::string t = test_fresh_path(name);
    KalivoResult r = run_kalivo(keys, {"--transcript", t});
    // A gtest ASSERT cannot be used in a function that returns a value; after a failure here the
    // lines are still read and compared.
    EXPECT_EQ(r.status, 0) << r.err;
    return read_lines(t);
}

TEST(Transcript, QuitQuestionAnsweredNoThenYes)
{
    std::vector<std::string> want = {"prompt: Make a choice: Q", "prompt: Are you sure? (y or n) n",
                                     "prompt: Make a choice: Q",
                                     "prompt: Are you sure? (y or n) y"};
    EXPECT_EQ(run_with_transcript("QnQy", "quit.txt"), want);
}

TEST(Transcript, RefusedNumberBetweenTwoIdenticalPrompts)
{
    // Backspace edits are applied before the answer is written.
    std::vector<std::string> t = run_with_transcript("D3x\n\nD7<Bksp>3<Bksp>\n", "refused.txt");
    // 3x is refused and the question repeated; the bare Enter ends it, as the next D reaches the
    // menu. Then 7 and 3 are each typed and erased, leaving an empty answer.
    std::vector<std::string> want = {
        "prompt: Make a choice: D",
        "prompt: Enter dimension (2): 3x",
        "message: Invalid input -- try again!",
        "prompt: Enter dimension (2): ",
        "prompt: Make a choice: D",
        "prompt: Enter dimension (2): ",
    };
    EXPECT_EQ(t, want);
}

TEST(Transcript, MenuChangeAndNotices)
{
    // UTILITIES then NUMERICS: the prompts follow the menus; Go shows the
    // computing notice and ends by blanking the line.
    std::vector<std::string> t = run_with_transcript("UNG", "menus.txt");
    // Guards the indexing below; further lines may follow the four that are checked.
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[0], "prompt: Make a choice: U");
    EXPECT_EQ(t[1], "prompt: Make a choice: N");
    EXPECT_EQ(t[2], "prompt: Make a choice: G");
    EXPECT_EQ(t[3], "computing");
}

// Keys without a printable form are written as a key script gives them, in
// the answer and in a message that echoes it; Latin-1 letters as UTF-8.
TEST(Transcript, KeysWithoutAPrintableFormInKeyNotation)
{
    std::vector<std::string> t = run_with_transcript("D<Esc>3\n\nD<Tab><Key 1>\xc3\xa9<lt>\n\n"
                                                     "UA<Esc>a\n\n",
                                                     "notation.txt");
    std::vector<std::string> want = {
        "prompt: Make a choice: D",
        "prompt: Enter dimension (2): <Esc>3",
        "message: Invalid input -- try again!",
        "prompt: Enter dimension (2): ",
        "prompt: Make a choice: D",
        "prompt: Enter dimension (2): <Tab><Key 1>\xc3\xa9<",
        "message: Invalid input -- try again!",
        "prompt: Enter dimension (2): ",
        "prompt: Make a choice: U",
        "prompt: Make a choice: A",
        "prompt: Want to add or delete eqn? (a/d): <Esc>",
        "message: Nothing was added or deleted.",
    };
    ASSERT_GE(t.size(), want.size());
    t.resize(want.size());
    EXPECT_EQ(t, want);
    // An extended key or a mouse event that ends "Make a choice: " is
    // written as a key script gives it, positions included.
    const std::vector<std::string> extended = run_with_transcript(
        "<F9><Home><Click 5 6><RightClick 7 8><Drag 1 2 300 200>", "extended.txt");
    const std::vector<std::string> extended_want = {
        "prompt: Make a choice: <F9>", "prompt: Make a choice: <Home>",
        "prompt: Make a choice: <Click 5 6>", "prompt: Make a choice: <RightClick 7 8>",
        "prompt: Make a choice: <Drag 1 2 300 200>"};
    EXPECT_EQ(extended, extended_want);
    for (const std::string &line : run_with_transcript("D<Esc>\n\n", "raw.txt"))
        for (char c : line)
            EXPECT_GE((unsigned char)c, 0x20) << line;
}

TEST(Transcript, AppendsToAnExistingFile)
{
    std::string path = test_temp_path("append.txt");
    {
        std::ofstream f(path);
        f << "earlier\n";
    }
    KalivoResult r = run_kalivo("Qy", {"--transcript", path});
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> lines = read_lines(path);
    // The old line plus one exchange for Q and one for y.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "earlier");
}

TEST(Transcript, UnopenableFileIsAStartUpError)
{
    KalivoResult r = run_kalivo("Qy", {"--transcript", "/no/such/dir/t.txt"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("/no/such/dir/t.txt"), std::string::npos);
    // The first newline is also the last character, so the message is exactly one finished line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

}  // namespace
