// The F1 help: its lines for each menu from the menu tables, the equations
// of the current dimension and kind, and, through the real program, the help
// over the views that goes away with any key and leaves the screen as it was.
#include "shell/menu_help.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "equations/records/equation_table.h"
#include "graphics/kernel/gk.h"
#include "graphics/kernel/kernel_state.h"
#include "graphics/layout.h"
#include "shell/menus.h"
#include "shell/records/setup_state.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

std::vector<std::string> help_texts(int menu)
{
    HelpCommand commands[MAX_MENU_ROWS];
    int n = menu_commands(menu, commands, MAX_MENU_ROWS);
    HelpLine lines[HELP_MAX_LINES];
    int count = menu_help_lines(menu, commands, n, lines);
    std::vector<std::string> texts;
    for (int i = 0; i < count; i++)
        texts.push_back(lines[i].text);
    return texts;
}

bool has_line(const std::vector<std::string> &lines, const std::string &text)
{
    for (const std::string &l : lines)
        if (l == text)
            return true;
    return false;
}

bool mentions(const std::vector<std::string> &lines, const std::string &word)
{
    for (const std::string &l : lines)
        if (l.find(word) != std::string::npos)
            return true;
    return false;
}

class MenuHelpLines : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(start_with_library(""), 1); }
};

// Every command of every menu has its line: key, name, and what it does.
TEST_F(MenuHelpLines, EveryCommandHasKeyNameAndText)
{
    for (int menu : {MENU_NUMERICS, MENU_UTILITIES, MENU_VISUALAID}) {
        HelpCommand commands[MAX_MENU_ROWS];
        int n = menu_commands(menu, commands, MAX_MENU_ROWS);
        ASSERT_GT(n, 0);
        HelpLine lines[HELP_MAX_LINES];
        int count = menu_help_lines(menu, commands, n, lines);
        int command_lines = 0;
        for (int i = 0; i < count; i++) {
            if (lines[i].kind != HELP_COMMAND)
                continue;
            std::string t = lines[i].text;
            SCOPED_TRACE(t);
            EXPECT_EQ(t.substr(1, 2), "  ");
            EXPECT_NE(t[3], ' ') << "no name";
            EXPECT_GT(t.size(), 15u) << "no text";
            EXPECT_NE(t[14], ' ');
            command_lines++;
        }
        EXPECT_EQ(command_lines, n) << "menu " << menu;
    }
    std::vector<std::string> numerics = help_texts(MENU_NUMERICS);
    EXPECT_EQ(numerics[0], "NUMERICS: keys at \"Make a choice: \"");
    EXPECT_TRUE(has_line(numerics, "O  Orbit      computes backward and forward from the ICs"));
    std::vector<std::string> utilities = help_texts(MENU_UTILITIES);
    EXPECT_TRUE(has_line(utilities, "G  Go         computes the orbits, as in NUMERICS"));
    EXPECT_TRUE(has_line(utilities, "1  1d Stairs  asks the power n of the 1d Stairs (dim 1)"));
    EXPECT_TRUE(has_line(help_texts(MENU_VISUALAID),
                         "3  3dProject  asks which coordinates the x, y and z axes show"));
}

// The list follows the dimension and the algorithm's kind, and says how to
// reach the others.
// The function keys work in every menu, so every menu's help lists each of
// them, two to a line, and the separatrices a saddle's panel offers.
TEST_F(MenuHelpLines, EveryMenuListsTheFunctionKeys)
{
    for (int menu : {MENU_NUMERICS, MENU_UTILITIES, MENU_VISUALAID}) {
        const std::vector<std::string> lines = help_texts(menu);
        EXPECT_TRUE(
            has_line(lines, "F1 this help                       F2 nullclines in the PhasePort"))
            << menu;
        EXPECT_TRUE(has_line(lines, "F7 a built-in's suggested settings F8 the screen as a PNG"))
            << menu;
        for (const char *key : {"F3 orbit diagram (drag to zoom)", "F4 Lyapunov exponents of set 1",
                                "F5 figure (SVG, PDF)", "F6 data of the last run (CSV)"})
            EXPECT_TRUE(mentions(lines, key)) << menu << ": " << key;
        EXPECT_TRUE(mentions(lines, "S in a saddle's")) << menu;
    }
}

TEST_F(MenuHelpLines, ListsTheEquationsOfTheCurrentDimensionAndKind)
{
    std::vector<std::string> flows2 = help_texts(MENU_NUMERICS);
    EXPECT_TRUE(has_line(flows2, "Equations of dimension 2, flows (Euler, ImpEuler, R-K):"));
    EXPECT_TRUE(mentions(flows2, "pendulum"));
    EXPECT_FALSE(mentions(flows2, "lorenz"));
    EXPECT_FALSE(mentions(flows2, "henon"));
    EXPECT_TRUE(mentions(flows2, "Dimension (D)"));
    EXPECT_TRUE(mentions(flows2, "Algorithm (A)"));
    setup.dimension = 3;
    std::vector<std::string> flows3 = help_texts(MENU_UTILITIES);
    EXPECT_TRUE(mentions(flows3, "lorenz"));
    EXPECT_FALSE(mentions(flows3, "pendulum"));
    // D and A are other commands there (Dir Field, Ad/DelEqn, Axes-).
    for (int menu : {MENU_UTILITIES, MENU_VISUALAID}) {
        std::vector<std::string> other = help_texts(menu);
        EXPECT_TRUE(
            has_line(other, "Other dimensions: Dimension; maps or flows: Algorithm (in NUMERICS)."))
            << "menu " << menu;
        EXPECT_FALSE(mentions(other, "(D)")) << "menu " << menu;
        EXPECT_FALSE(mentions(other, "(A)")) << "menu " << menu;
    }
    setup.dimension = 2;
    setup.algorithm = 0;
    std::vector<std::string> maps2 = help_texts(MENU_VISUALAID);
    EXPECT_TRUE(has_line(maps2, "Equations of dimension 2, maps (Difference):"));
    EXPECT_TRUE(mentions(maps2, "henon"));
    EXPECT_FALSE(mentions(maps2, "pendulum"));
    setup.dimension = 9;
    setup.algorithm = 3;
    std::vector<std::string> none = help_texts(MENU_NUMERICS);
    EXPECT_TRUE(has_line(none, "none"));
}

// More equations than room: the last line of names says how many are left,
// and the closing notes still fit.
TEST_F(MenuHelpLines, ManyEquationsLeaveRoomForTheNotes)
{
    HelpCommand commands[MAX_MENU_ROWS];
    int n = menu_commands(MENU_UTILITIES, commands, MAX_MENU_ROWS);
    for (int k = 0; k < MAX_EQUATIONS; k++) {
        std::snprintf(equation_table[k].name, sizeof equation_table[k].name, "eq%d", k);
        equation_table[k].dimension = 2;
        equation_table[k].kind = 1;
    }
    HelpLine lines[HELP_MAX_LINES];
    int count = menu_help_lines(MENU_UTILITIES, commands, n, lines);
    EXPECT_EQ(count, HELP_MAX_LINES);
    EXPECT_EQ(std::string(lines[count - 1].text), "Any key returns to the menu.");
    std::vector<std::string> texts;
    for (int i = 0; i < count; i++)
        texts.push_back(lines[i].text);
    EXPECT_TRUE(mentions(texts, "... and "));
    EXPECT_TRUE(mentions(texts, " more"));
}

// At the boundary: the most equations that fit are all named, filling the
// help exactly, with no "... and N more"; one more turns the last line of
// names into "... and 7 more" (its six and the new one).
TEST_F(MenuHelpLines, AListThatExactlyFitsNamesThemAll)
{
    HelpCommand commands[MAX_MENU_ROWS];
    const int n = menu_commands(MENU_NUMERICS, commands, MAX_MENU_ROWS);
    const auto help_with = [&](int listed) {
        for (int k = 0; k < MAX_EQUATIONS; k++) {
            std::snprintf(equation_table[k].name, sizeof equation_table[k].name, "eq%d", k);
            equation_table[k].dimension = k < listed ? 2 : 3;
            equation_table[k].kind = 1;
        }
        HelpLine lines[HELP_MAX_LINES];
        const int count = menu_help_lines(MENU_NUMERICS, commands, n, lines);
        std::vector<std::string> texts;
        for (int i = 0; i < count; i++)
            texts.push_back(lines[i].text);
        return texts;
    };
    int most = 0;
    while (most < MAX_EQUATIONS && !mentions(help_with(most + 1), "... and "))
        most++;
    ASSERT_LT(most, MAX_EQUATIONS);
    ASSERT_EQ(most % 6, 0) << "the last line of names is full";
    const std::vector<std::string> fits = help_with(most);
    EXPECT_EQ(fits.size(), (size_t)HELP_MAX_LINES);
    EXPECT_FALSE(mentions(fits, " more"));
    for (int k = 0; k < most; k++)
        EXPECT_TRUE(mentions(fits, "eq" + std::to_string(k) + " ")) << k;
    EXPECT_TRUE(has_line(help_with(most + 1), "... and 7 more"));
}

// With the names filling their room, the help of every menu still ends with
// its way out inside the view area: a line whose baseline falls below it is
// not drawn at all.
TEST_F(MenuHelpLines, TheLastLineOfAFullHelpIsInsideTheViewArea)
{
    for (int k = 0; k < MAX_EQUATIONS; k++) {
        std::snprintf(equation_table[k].name, sizeof equation_table[k].name, "eq%d", k);
        equation_table[k].dimension = 2;
        equation_table[k].kind = 1;
    }
    const ScreenRect &r = VIEW_AREA_RECT;
    gk_set_viewport(r.x1, r.y1, r.x2, r.y2, -1, -1);
    const int height = gk_state.view.bottom - gk_state.view.top;
    for (int menu : {MENU_NUMERICS, MENU_UTILITIES, MENU_VISUALAID}) {
        HelpCommand commands[MAX_MENU_ROWS];
        const int n = menu_commands(menu, commands, MAX_MENU_ROWS);
        HelpLine lines[HELP_MAX_LINES];
        const int count = menu_help_lines(menu, commands, n, lines);
        ASSERT_EQ(count, HELP_MAX_LINES) << menu;
        EXPECT_STREQ(lines[count - 1].text, "Any key returns to the menu.") << menu;
        int baselines[HELP_MAX_LINES];
        help_baselines(lines, count, baselines);
        EXPECT_LE(baselines[count - 1], height) << menu;
    }
}

// ---- through the program -------------------------------------------------

constexpr uint32_t YELLOW = 0xFFFF55;

struct HelpRun {
    std::vector<uint32_t> before, during, after;
    std::vector<std::string> transcript;
};

// keys_before leads to a menu; F1, then close_key, then Enter.
HelpRun run_help(const std::string &keys_before, const std::string &close_key)
{
    static int serial = 0;
    std::string tag = "help" + std::to_string(++serial);
    std::string a = test_temp_path(tag + "a.png"), b = test_temp_path(tag + "b.png"),
                c = test_temp_path(tag + "c.png"), t = test_temp_path(tag + ".txt");
    KalivoResult r = run_kalivo(keys_before + "<Snap " + a + "><F1><Snap " + b + ">" + close_key +
                                    "<Snap " + c + ">",
                                {"--transcript", t});
    EXPECT_EQ(r.status, 0) << r.err;
    return {png_pixels(a), png_pixels(b), png_pixels(c), read_lines(t)};
}

int yellow_in_view_area(const std::vector<uint32_t> &screen)
{
    int n = 0;
    for (int y = 1; y <= 327; y++)
        for (int x = 80; x <= 639; x++)
            n += screen[(size_t)y * 640 + x] == YELLOW;
    return n;
}

// On each menu the help covers the views, and the closing key, though a
// command key there, is not taken: the screen comes back pixel for pixel.
// Nor is the second byte of an extended key: Home (71, G), Del (83, S),
// Down (80, P) and PgUp (73, I) run no Go, Step size, Prt Poinc or InitConds.
TEST(MenuHelpScreen, EachMenuGivesTheScreenBackExactly)
{
    struct Case {
        const char *to_menu;
        const char *close_key;
    } cases[] = {{"", "Q"},
                 {"U", "Q"},
                 {"V", "Q"},
                 {"", "x"},
                 {"", "<Up>"},
                 {"", "<Esc>"},
                 {"", "<Click 450 40>"},
                 {"V", "<F1>"},
                 {"", "<Home>"},
                 {"", "<Del>"},
                 {"U", "<Down>"},
                 {"", "<PgUp>"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.to_menu) + " closed by " + c.close_key);
        HelpRun run = run_help(c.to_menu, c.close_key);
        ASSERT_EQ(run.before.size(), 640u * 350u);
        ASSERT_EQ(run.after.size(), run.before.size());
        EXPECT_TRUE(run.after == run.before) << "the screen did not come back";
        EXPECT_GT(yellow_in_view_area(run.during), 100) << "no help shown";
        EXPECT_EQ(yellow_in_view_area(run.before), 0);
        for (const std::string &line : run.transcript) {
            EXPECT_EQ(line.find("Are you sure"), std::string::npos);
            EXPECT_EQ(line.find("message:"), std::string::npos);
            EXPECT_NE(line, "computing");
            if (line.rfind("prompt: ", 0) == 0) {
                EXPECT_EQ(line.rfind("prompt: Make a choice: ", 0), 0u) << line;
            }
        }
    }
}

// Away from "Make a choice: " F1 is an extended key like any other: the
// line editor drops it.
TEST(MenuHelpScreen, AtOtherPromptsF1IsIgnored)
{
    std::string t = test_temp_path("help_other.txt");
    run_kalivo("I<F1>3\n<F1>\nn", {"--transcript", t});
    std::vector<std::string> lines = read_lines(t);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "prompt: Enter x1 (5.000000): 3");
    EXPECT_EQ(lines[2], "prompt: Enter x2 (5.000000): ");
}

}  // namespace
