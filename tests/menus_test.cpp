// The menus through the real program: keys in, transcript and screen out.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "shell/menus.h"
#include "tests/support/kalivo_run.h"

namespace {

constexpr uint32_t RED = 0xAA0000, GREY = 0xAAAAAA, YELLOW = 0xFFFF55, LIGHT_BLUE = 0x5555FF;

std::vector<std::string> transcript_of(const std::string &keys, KalivoResult *result = nullptr)
{
    static int n = 0;
    std::string t = test_temp_path("menus" + std::to_string(++n) + ".txt");
    KalivoResult r = run_kalivo(keys, {"--transcript", t});
    if (result)
        *result = r;
    return read_lines(t);
}

bool contains(const std::vector<std::string> &lines, const std::string &line)
{
    for (const std::string &l : lines)
        if (l == line)
            return true;
    return false;
}

// Every row's key is its label's first character and no key is taken twice,
// so a label moved to another row (or a key typed beside it) fails here.
TEST(Menus, EveryKeyIsItsLabelsFirstCharacter)
{
    for (int menu : {MENU_NUMERICS, MENU_UTILITIES, MENU_VISUALAID}) {
        int count = 0;
        const MenuRow *rows = menu_rows(menu, &count);
        ASSERT_GT(count, 0) << "menu " << menu;
        std::string keys;
        for (int i = 0; i < count; i++) {
            ASSERT_NE(rows[i].label, nullptr);
            EXPECT_EQ(rows[i].key, std::toupper((unsigned char)rows[i].label[0]))
                << "menu " << menu << " row " << i << " \"" << rows[i].label << '"';
            EXPECT_EQ(keys.find(rows[i].key), std::string::npos)
                << "menu " << menu << ": key " << rows[i].key << " taken twice";
            keys += rows[i].key;
        }
    }
}

TEST(Menus, VisitsAllThreeAndQuits)
{
    KalivoResult r;
    std::vector<std::string> t = transcript_of("UVNQy", &r);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> want = {"prompt: Make a choice: U", "prompt: Make a choice: V",
                                     "prompt: Make a choice: N", "prompt: Make a choice: Q",
                                     "prompt: Are you sure? (y or n) y"};
    EXPECT_EQ(t, want);
}

TEST(Menus, QuitAsksAndOnlyYesLeaves)
{
    std::vector<std::string> t = transcript_of("QnQY");
    std::vector<std::string> want = {"prompt: Make a choice: Q", "prompt: Are you sure? (y or n) n",
                                     "prompt: Make a choice: Q",
                                     "prompt: Are you sure? (y or n) Y"};
    EXPECT_EQ(t, want);
}

TEST(Menus, KeysInNoTableAndEnterDoNothing)
{
    // Lower case selects too; '#' and Enter are in no table.
    std::vector<std::string> t = transcript_of("#\nu#\nn");
    std::vector<std::string> want = {
        "prompt: Make a choice: #", "prompt: Make a choice: ", "prompt: Make a choice: u",
        "prompt: Make a choice: #", "prompt: Make a choice: ", "prompt: Make a choice: n"};
    EXPECT_EQ(t, want);
}

struct GuardCase {
    const char *keys;
    const char *message;
};

TEST(Menus, GuardMessages)
{
    const GuardCase cases[] = {
        {"U1", "message: 1d Stairs is for dimension 1 only!"},
        {"UP", "message: No Poincare values for dim < 3!"},
        {"UM", "message: No Map Poincare for dim < 3!"},
    };
    for (const GuardCase &c : cases)
        EXPECT_TRUE(contains(transcript_of(c.keys), c.message)) << c.keys;
}

TEST(Menus, FirstPromptShowsTheNumericsPanel)
{
    std::string snap = test_temp_path("first.png");
    KalivoResult r = run_kalivo("<Snap " + snap + ">Qy");
    ASSERT_EQ(r.status, 0) << r.err;
    // Button k's first letter sits in the cell x 3..10, y 16k+4 .. 16k+11.
    for (int k = 0; k < 16; k++) {
        uint32_t want = (k == 12 || k == 13) ? LIGHT_BLUE : YELLOW;
        EXPECT_GT(png_count(snap, want, 3, 16 * k + 4, 11, 16 * k + 12), 0) << "button " << k;
        // The rest of the label is light grey.
        EXPECT_GT(png_count(snap, GREY, 11, 16 * k + 4, 70, 16 * k + 12), 0) << "button " << k;
    }
    // Button frames in light grey.
    EXPECT_EQ(png_pixel(snap, 0, 16), GREY);
    EXPECT_EQ(png_pixel(snap, 75, 16 * 15 + 15), GREY);
    // "Make a choice: " in red from (5, 345), fifteen cells wide.
    EXPECT_GT(png_count(snap, RED, 5, 338, 5 + 8 * 14, 346), 40);
    EXPECT_EQ(png_count(snap, RED, 5 + 8 * 15, 338, 600, 344), 0);
}

TEST(Menus, MarkedButtonWhileCommandRunsThenUnmarked)
{
    std::string during = test_temp_path("during.png");
    std::string after = test_temp_path("after.png");
    // Quit's question is asked with the button marked; 'n' unmarks it.
    run_kalivo("Q<Snap " + during + ">n<Snap " + after + ">");
    int y = 16 * 15;
    EXPECT_EQ(png_pixel(during, 0, y), RED);
    EXPECT_EQ(png_pixel(during, 1, y + 1), RED);
    EXPECT_EQ(png_pixel(after, 0, y), GREY);
    EXPECT_EQ(png_pixel(after, 1, y + 1), 0);
}

TEST(Menus, VisualaidShowsToggleMarks)
{
    std::string snap = test_temp_path("visualaid.png");
    run_kalivo("V<Snap " + snap + ">");
    // "Axes- " (button 8) starts on; its "Tog" is red, the others grey.
    EXPECT_GT(png_count(snap, RED, 51, 16 * 8 + 4, 75, 16 * 8 + 12), 0);
    EXPECT_EQ(png_count(snap, RED, 51, 16 * 7 + 4, 75, 16 * 7 + 12), 0);
    EXPECT_GT(png_count(snap, GREY, 51, 16 * 7 + 4, 75, 16 * 7 + 12), 0);
}

}  // namespace
