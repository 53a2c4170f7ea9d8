// The validated readers, the yes/no rule and the listing-file dialog, fed
// with key scripts.
#include "dialogue/console/input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "shell/records/setup_state.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

using Lines = std::vector<std::string>;

TEST(AskInt, RefusesAndAsksAgain)
{
    feed_keys("0\n3x\n+3\n 3\n-\n7\n");
    int v = 2;
    EXPECT_EQ(ask_int("Dim (2): ", &v, 1, 9), 1);
    EXPECT_EQ(v, 7);
    Lines want = {"prompt: Dim (2): 0",  "message: Out of range (1, 9)!",
                  "prompt: Dim (2): 3x", "message: Invalid input -- try again!",
                  "prompt: Dim (2): +3", "message: Invalid input -- try again!",
                  "prompt: Dim (2):  3", "message: Invalid input -- try again!",
                  "prompt: Dim (2): -",  "message: Invalid input -- try again!",
                  "prompt: Dim (2): 7"};
    EXPECT_EQ(exchanges(), want);
}

TEST(AskInt, EmptyAnswerKeepsTheValue)
{
    feed_keys("\n");
    int v = 4;
    EXPECT_EQ(ask_int("N: ", &v, 1, 9), 0);
    // Return 0 with v untouched means the caller's default stands; 1 means an answer was accepted.
    EXPECT_EQ(v, 4);
}

TEST(AskInt, OverlongDigitStringsAreOutOfRange)
{
    // Twenty digits exceed even a 64-bit integer, so this must be refused as out of range and not
    // wrap into some accepted value. The second answer, -0, is well formed and stores 0.
    feed_keys("99999999999999999999\n-0\n");
    int v = 4;
    EXPECT_EQ(ask_int("N: ", &v, -5, 5), 1);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(exchanges()[1], "message: Out of range (-5, 5)!");
}

TEST(AskDouble, BoundsInclusiveAndMessagesWithoutDecimals)
{
    feed_keys("100.5\n1e2\n100\n");
    double v = 0.1;
    EXPECT_EQ(ask_double("Step: ", &v, -100, 100), 1);
    EXPECT_EQ(v, 100);
    Lines want = {"prompt: Step: 100.5", "message: Out of range (-100, 100)!", "prompt: Step: 1e2",
                  "message: Invalid input -- try again!", "prompt: Step: 100"};
    EXPECT_EQ(exchanges(), want);
}

TEST(AskDouble, NoneAnswerOnlyWhenAllowed)
{
    feed_keys("none\n");
    double v = 3;
    // The permission lasts for one call: "none" returns 1, leaves v at 3 and clears the flag.
    setup.allow_none_answer = 1;
    EXPECT_EQ(ask_double("VP: ", &v, -10, 10000), 1);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(setup.allow_none_answer, 0);

    // With the flag now cleared, "n" is refused as invalid, and the empty line then ends the call
    // with 0.
    feed_keys("n\n\n");
    v = 3;
    EXPECT_EQ(ask_double("VP: ", &v, -10, 10000), 0);
    EXPECT_EQ(exchanges()[1], "message: Invalid input -- try again!");
    EXPECT_EQ(v, 3);
}

TEST(YesNo, OnlyYesIsYesAndOneKeyDecides)
{
    const struct {
        const char *keys;
        int yes;
    } cases[] = {{"y", 1}, {"Y", 1}, {"n", 0}, {"\n", 0}, {"x", 0}, {"<Esc>", 0}};
    for (const auto &c : cases) {
        feed_keys(c.keys);
        EXPECT_EQ(confirm_quit(), c.yes) << c.keys;
    }
    // Only the y is taken and echoed; the reader does not wait for the rest of the word or for
    // Enter.
    feed_keys("yes");
    EXPECT_EQ(ask_yes_no("Q? "), 1);
    EXPECT_EQ(exchanges(), Lines{"prompt: Q? y"});
}

TEST(YesNo, ConfirmationPrompts)
{
    feed_keys("nnn");
    confirm_quit();
    confirm_print_epson();
    confirm_print_laserjet();
    Lines want = {"prompt: Are you sure? (y or n) n",
                  "prompt: Want to print screen on EPSON/IBM printer? (y or n) n",
                  "prompt: Want to print screen on HP LaserJet+ ? (y or n) n"};
    EXPECT_EQ(exchanges(), want);
}

TEST(ListingFile, NewExistingRefusedAndUnwritable)
{
    RunDirectory run("listing-file");
    const std::string path = "listing.txt";
    feed_keys(path + "\n");
    ASSERT_EQ(open_listing_file(), 1);
    ASSERT_NE(setup.listing_file, nullptr);
    std::fputs("first\n", setup.listing_file);
    std::fclose(setup.listing_file);
    // Cleared by hand so that the null check after the next dialog proves that a refusal opened
    // nothing.
    setup.listing_file = nullptr;

    // Answering no keeps the existing file untouched.
    feed_keys(path + "\nn");
    EXPECT_EQ(open_listing_file(), 0);
    EXPECT_EQ(setup.listing_file, nullptr);
    EXPECT_EQ(read_text_file(path), "first\n");
    EXPECT_EQ(exchanges().back(), "prompt: File exists, write over it? (y/n) n");

    feed_keys(path + "\ny");
    EXPECT_EQ(open_listing_file(), 1);
    std::fclose(setup.listing_file);
    setup.listing_file = nullptr;
    // Answering yes empties the file at once, so the earlier "first" line is gone before anything
    // new is written.
    EXPECT_EQ(read_text_file(path), "");

    feed_keys("/no/such/dir/x.txt\n");
    EXPECT_EQ(open_listing_file(), 0);
    EXPECT_EQ(setup.listing_file, nullptr);
    EXPECT_EQ(exchanges().back(), "message: Unable to open /no/such/dir/x.txt!");

    feed_keys("\n");
    EXPECT_EQ(open_listing_file(), 0);
}

TEST(KeysUsedUp, ReaderDoesNotInventAnswers)
{
    // 12 is within the limits, but no Enter follows: the exception must pass through the reader
    // with v still 1.
    feed_keys("12");
    int v = 1;
    EXPECT_THROW(ask_int("N: ", &v, 1, 99), KeysUsedUp);
    EXPECT_EQ(v, 1);
}

}  // namespace
