// Save and Restore driven in-process by key scripts, in a scratch copy of
// files/: the exact token layout of a saved screen, the settings after a
// Save and a Restore from program start, appended screens and the prompt
// between them, user equations (restored with their formulas, deleted
// since, postfix missing), the refused values and the damaged files.
#include "output/save_restore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "equations/records/equation_table.h"
#include "expr/current_rows.h"
#include "graphics/projection.h"
#include "shell/records/setup_state.h"
#include "shell/restore_command.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

using Tokens = std::vector<std::string>;

constexpr int USER = FIXED_EQUATIONS;
const char *const OSC_USERDEF = "osc\n1\n2\n1\na\n0.500000\nosc.e\n0\n";
const char *const OSC_POSTFIX = "x2\na~x1*\n";

Tokens split(const std::string &text)
{
    std::istringstream in(text);
    Tokens t;
    for (std::string w; in >> w;)
        t.push_back(w);
    return t;
}

std::string join(const Tokens &t)
{
    std::string s;
    for (const std::string &w : t)
        s += w + " ";
    return s;
}

int equation_named(const char *name)
{
    for (int k = 0; k <= setup.last_equation; k++)
        if (std::strcmp(equation_table[k].name, name) == 0)
            return k;
    return -1;
}

// Settings chosen so that every real has an exact six-decimal form, with a
// rotation (whose matrices do not).
void lorenz_settings()
{
    const int e = equation_named("lorenz");
    ASSERT_GE(e, 0);
    setup.current_equation = e;
    setup.dimension = 3;
    setup.algorithm = 2;
    setup.jumps_per_plot = 3;
    setup.ic_count = 2;
    setup.ic_table[0][0] = 1.25;
    setup.ic_table[0][1] = -2.5;
    setup.ic_table[0][2] = 20;
    setup.ic_table[1][0] = 3;
    setup.ic_table[1][1] = 4;
    setup.ic_table[1][2] = 5.125;
    setup.t_end = 2.5;
    setup.step_size = 0.01;
    setup.x_min = -25, setup.x_max = 25, setup.y_min = -30, setup.y_max = 30;
    setup.z_min = 0, setup.z_max = 50;
    setup.xi_index = 3, setup.xi_min = -1.5, setup.xi_max = 60;
    setup.axis_x = 2, setup.axis_y = 3, setup.axis_z = 1;
    setup.top_view = 3, setup.bottom_view = 1;
    setup.axes_on = 0, setup.flash_on = 1, setup.rotation_axes_on = 1;
    setup.perspective_on = 1, setup.view_point = 80;
    setup.stairs_power = 4, setup.plane_direction = -1;
    setup.plane_a = 0, setup.plane_b = 0, setup.plane_c = 1, setup.plane_d = -27;
    equation_table[e].parameters[1].value = 24.5;
    apply_rotation(0, 30);
    apply_rotation(1, -45);
}

// Every saved field of a and b, reals to the six decimals of the file.
void expect_same_settings(const SetupState &a, const SetupState &b)
{
    const int ints_a[] = {a.current_equation, a.algorithm,    (int)a.jumps_per_plot,
                          a.dimension,        a.ic_count,     a.top_view,
                          a.bottom_view,      a.big_view,     a.axis_x,
                          a.axis_y,           a.axis_z,       a.xi_index,
                          a.flash_on,         a.axes_on,      a.rotation_axes_on,
                          a.perspective_on,   a.stairs_power, a.plane_direction,
                          a.rotated};
    const int ints_b[] = {b.current_equation, b.algorithm,    (int)b.jumps_per_plot,
                          b.dimension,        b.ic_count,     b.top_view,
                          b.bottom_view,      b.big_view,     b.axis_x,
                          b.axis_y,           b.axis_z,       b.xi_index,
                          b.flash_on,         b.axes_on,      b.rotation_axes_on,
                          b.perspective_on,   b.stairs_power, b.plane_direction,
                          b.rotated};
    for (size_t i = 0; i < sizeof ints_a / sizeof ints_a[0]; i++)
        EXPECT_EQ(ints_a[i], ints_b[i]) << "integer " << i;
    const double reals_a[] = {a.xi_min,  a.xi_max,  a.x_min,   a.x_max,  a.y_min,     a.y_max,
                              a.z_min,   a.z_max,   a.t_start, a.t_end,  a.step_size, a.view_point,
                              a.plane_a, a.plane_b, a.plane_c, a.plane_d};
    const double reals_b[] = {b.xi_min,  b.xi_max,  b.x_min,   b.x_max,  b.y_min,     b.y_max,
                              b.z_min,   b.z_max,   b.t_start, b.t_end,  b.step_size, b.view_point,
                              b.plane_a, b.plane_b, b.plane_c, b.plane_d};
    for (size_t i = 0; i < sizeof reals_a / sizeof reals_a[0]; i++)
        EXPECT_EQ(reals_a[i], reals_b[i]) << "real " << i;
    for (int k = 0; k < a.ic_count; k++)
        for (int i = 0; i < a.dimension; i++)
            EXPECT_EQ(a.ic_table[k][i], b.ic_table[k][i]) << "set " << k << " x" << i + 1;
    const double *ma[] = {a.rotation_matrix_1, a.rotation_matrix_2, a.rotation_matrix_3,
                          a.rotation_matrix_4};
    const double *mb[] = {b.rotation_matrix_1, b.rotation_matrix_2, b.rotation_matrix_3,
                          b.rotation_matrix_4};
    for (int m = 0; m < 4; m++)
        for (int i = 0; i < 16; i++)
            EXPECT_NEAR(ma[m][i], mb[m][i], 5e-7) << "matrix " << m + 1 << " value " << i;
}

// Each test in its own directory with a copy of the shipped files/.
class SaveRestore : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir =
            test_fresh_path(std::string("screens.") + info->test_suite_name() + "." + info->name());
        const std::string copy = "rm -rf '" + dir + "' && mkdir -p '" + dir + "' && cp -r '" +
                                 KALIVO_SOURCE_DIR + "/files' '" + dir + "/'";
        ASSERT_EQ(std::system(copy.c_str()), 0);
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }

    void TearDown() override
    {
        ASSERT_EQ(chdir(old_cwd), 0);
        ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
    }

    // Program-start state with the fixed library and files/userdef.
    void start(const std::string &keys)
    {
        ASSERT_TRUE(start_with_library(keys));
        load_library_file("files/userdef");
    }

    void make_user_current(double a)
    {
        ASSERT_EQ(setup.last_equation, USER);
        setup.current_equation = USER;
        setup.dimension = 2;
        equation_table[USER].parameters[0].value = a;
        ASSERT_EQ(load_current_postfix(), 1);
    }

    // The settings after `keys` restore the screens of the file from
    // program start.
    void restore_from_start(const std::string &keys)
    {
        start(keys);
        restore_screens();
    }

    int computed() { return count_exchange("computing"); }

    std::string dir;
    char old_cwd[4096] = {};
};

TEST_F(SaveRestore, SavedScreenIsOneLineOfBlankEndedTokens)
{
    start("s.scr\n");
    save_screen();
    EXPECT_EQ(messages(), std::vector<std::string>{"Screen saved in s.scr"});
    const std::string text = read_text_file("s.scr");
    EXPECT_EQ(text,
              "linear 3 1 2 1 1 2 0 1 2 3 1 0 1 0 0 1 1 "
              "-14.000000 14.000000 -14.000000 14.000000 -10.000000 10.000000 -10.000000 10.000000 "
              "0.000000 15.000000 0.100000 0.000000 0.000000 1.000000 0.000000 0.000000 "
              "5.000000 5.000000 -0.100000 1.500000 -1.000000 -0.100000 0 ");
}

TEST_F(SaveRestore, RotatedScreenCarriesItsSixtyFourMatrixValues)
{
    start("s.scr\n");
    lorenz_settings();
    const SetupState saved = setup;
    save_screen();
    const std::string text = read_text_file("s.scr");
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find("  "), std::string::npos);
    const Tokens t = split(text);
    ASSERT_EQ(t.size(), 1u + 17 + 16 + 2 * 3 + 3 + 1 + 64);
    EXPECT_EQ(join(t), text) << "every token is followed by exactly one blank";
    EXPECT_EQ(t[0], "lorenz");
    EXPECT_EQ(t[1 + 17 + 16 + 6 + 1], "24.500000");
    EXPECT_EQ(t[1 + 17 + 16 + 6 + 3], "1");
    char first[32];
    std::snprintf(first, sizeof first, "%f", saved.rotation_matrix_1[0]);
    EXPECT_EQ(t[1 + 17 + 16 + 6 + 4], first);
    EXPECT_EQ(t.back(), "1.000000") << "rotation_matrix_4 stays the identity";
}

TEST_F(SaveRestore, RestoreFromProgramStartGivesTheSavedSettings)
{
    start("s.scr\n");
    lorenz_settings();
    const SetupState saved = setup;
    const double r = equation_table[saved.current_equation].parameters[1].value;
    save_screen();

    restore_from_start("s.scr\n");
    expect_same_settings(saved, setup);
    EXPECT_EQ(equation_table[saved.current_equation].parameters[1].value, r);
    EXPECT_EQ(setup.plane_is_default, 0);
    EXPECT_EQ(setup.xi_time_origin, setup.t_start);
    EXPECT_EQ(setup.extend_allowed, 1) << "as the restored screen's Go left it";
    EXPECT_EQ(computed(), 1);
    EXPECT_EQ(count_exchange("prompt: Press <SPACE> to go on, <ENTER> to exit:"), 0);
}

TEST_F(SaveRestore, AppendedScreensAreShownOneAfterTheOther)
{
    start("s.scr\ns.scr\na");
    setup.t_end = 10;
    save_screen();
    setup.t_end = 20;
    setup.ic_table[0][0] = -3;
    save_screen();
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Screen saved in s.scr", "Screen appended to s.scr"}));
    EXPECT_EQ(count_exchange("prompt: Append or overwrite s.scr?(a/o): a"), 1);
    ASSERT_EQ(split(read_text_file("s.scr")).size(), 2u * 41);

    // Space goes on to the second screen, after which no token follows.
    restore_from_start("s.scr\n ");
    EXPECT_EQ(setup.t_end, 20);
    EXPECT_EQ(setup.ic_table[0][0], -3);
    EXPECT_EQ(computed(), 2);
    EXPECT_EQ(count_exchange("prompt: Press <SPACE> to go on, <ENTER> to exit: "), 1);

    // Enter stops after the first.
    restore_from_start("s.scr\n\n");
    EXPECT_EQ(setup.t_end, 10);
    EXPECT_EQ(setup.ic_table[0][0], 5);
    EXPECT_EQ(computed(), 1);
    EXPECT_EQ(count_exchange("prompt: Press <SPACE> to go on, <ENTER> to exit:"), 1);
}

TEST_F(SaveRestore, OverwriteReplacesTheFile)
{
    write_text("s.scr", "old contents that are not a screen");
    start("s.scr\no");
    save_screen();
    EXPECT_EQ(messages(), std::vector<std::string>{"Screen saved in s.scr"});
    EXPECT_EQ(split(read_text_file("s.scr")).size(), 41u);
}

// Only a lower-case a or o goes on; any other key ends the Save silently.
TEST_F(SaveRestore, OtherAnswersThanAOrOCancel)
{
    for (const char *answer : {"A", "O", "x", "\n"}) {
        write_text("s.scr", "kept");
        start(std::string("s.scr\n") + answer);
        save_screen();
        EXPECT_EQ(read_text_file("s.scr"), "kept") << answer;
        EXPECT_TRUE(messages().empty()) << answer;
    }
}

TEST_F(SaveRestore, FilesThatCannotBeOpened)
{
    start("no_dir/s.scr\n");
    save_screen();
    EXPECT_EQ(messages(), std::vector<std::string>{"Unable to open file no_dir/s.scr!"});

    const SetupState before = setup;
    restore_from_start("missing.scr\n");
    EXPECT_EQ(messages(), std::vector<std::string>{"missing.scr does not exist!"});
    expect_same_settings(before, setup);

    write_text("empty.scr", " \n");
    restore_from_start("empty.scr\n");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(computed(), 0);

    // A folder opens but cannot be read.
    restore_from_start("files\n");
    EXPECT_EQ(messages(), std::vector<std::string>{"Unable to read files!"});
    expect_same_settings(before, setup);
    EXPECT_EQ(computed(), 0);

    // An empty answer asks for nothing more.
    restore_from_start("\n");
    EXPECT_EQ(exchanges(), std::vector<std::string>{"prompt: Enter filename: "});
}

// The user equation's formulas are loaded again for the restored screen:
// the orbit is that of x1' = x2, x2' = -a x1 with the saved a.
TEST_F(SaveRestore, UserEquationIsRestoredWithItsOwnFormulas)
{
    write_text("files/userdef", OSC_USERDEF);
    write_text("files/postfix", OSC_POSTFIX);
    start("s.scr\n");
    make_user_current(2.0);
    setup.t_end = 1;
    save_screen();

    restore_from_start("s.scr\n");
    ASSERT_EQ(setup.current_equation, USER);
    EXPECT_EQ(equation_table[USER].parameters[0].value, 2.0);
    EXPECT_STREQ(current_postfix[0], "x2");
    EXPECT_STREQ(current_postfix[1], "a~x1*");
    // The classic Runge-Kutta formulas, from (5, 5) to t = 1 with h = 0.1.
    double x = 5, v = 5;
    const double h = 0.1, a = 2.0;
    for (int n = 0; n < 10; n++) {
        const double k1x = v, k1v = -a * x;
        const double k2x = v + h / 2 * k1v, k2v = -a * (x + h / 2 * k1x);
        const double k3x = v + h / 2 * k2v, k3v = -a * (x + h / 2 * k2x);
        const double k4x = v + h * k3v, k4v = -a * (x + h * k3x);
        x += h / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
        v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
    }
    EXPECT_NEAR(orbit_run.orbit_state[0][0], x, 1e-12);
    EXPECT_NEAR(orbit_run.orbit_state[0][1], v, 1e-12);
}

TEST_F(SaveRestore, DeletedUserEquationStopsTheRestore)
{
    write_text("files/userdef", OSC_USERDEF);
    write_text("files/postfix", OSC_POSTFIX);
    start("s.scr\n");
    make_user_current(2.0);
    save_screen();

    write_text("files/userdef", "");
    write_text("files/postfix", "");
    restore_from_start("s.scr\n");
    EXPECT_EQ(messages(), std::vector<std::string>{"Equation osc does not exist!"});
    EXPECT_EQ(setup.current_equation, 0);
    EXPECT_EQ(computed(), 0);
}

// A user equation whose rows cannot all be read refuses its screen: the
// equation, its settings and the rows in use stay as they were.
TEST_F(SaveRestore, UnreadableRowsRefuseTheScreen)
{
    const std::string long_rows = "x2\n" + std::string(POSTFIX_LENGTH + 1, 'x') + "\n";
    const struct {
        const char *name;
        const char *postfix;  // nullptr: no file
    } cases[] = {{"postfix missing", nullptr},
                 {"one row of two", "x2\n"},
                 {"a row too long", long_rows.c_str()}};
    write_text("files/userdef", OSC_USERDEF);
    write_text("files/postfix", OSC_POSTFIX);
    start("s.scr\n");
    make_user_current(2.0);
    save_screen();

    for (const auto &c : cases) {
        std::remove("files/postfix");
        if (c.postfix)
            write_text("files/postfix", c.postfix);
        start("s.scr\n");
        setup.extend_allowed = 1;
        const SetupState before = setup;
        restore_screens();
        EXPECT_EQ(messages(), std::vector<std::string>{"ERROR - check postfix file!!!"}) << c.name;
        expect_same_settings(before, setup);
        EXPECT_EQ(setup.extend_allowed, 1) << c.name;
        EXPECT_EQ(equation_table[USER].parameters[0].value, 0.5) << c.name;
        EXPECT_EQ(computed(), 0) << c.name;
    }
}

// A user equation of another dimension than the current one gets the rows
// of its own dimension, read past the rows of the records before it.
TEST_F(SaveRestore, UserEquationOfAnotherDimensionRunsItsOwnRows)
{
    write_text("files/userdef",
               std::string(OSC_USERDEF) + "spin\n1\n3\n1\na\n0.500000\nspin.e\n0\n");
    write_text("files/postfix", std::string(OSC_POSTFIX) + "x2\nx1~\na\n");
    start("s.scr\n");
    ASSERT_EQ(setup.last_equation, USER + 1);
    setup.current_equation = USER + 1;
    setup.dimension = 3;
    setup.ic_table[0][2] = 5;
    equation_table[USER + 1].parameters[0].value = 1.5;
    setup.t_end = 2;
    save_screen();

    restore_from_start("s.scr\n");
    EXPECT_TRUE(messages().empty());
    ASSERT_EQ(setup.current_equation, USER + 1);
    EXPECT_STREQ(current_postfix[1], "x1~");
    EXPECT_STREQ(current_postfix[2], "a");
    EXPECT_EQ(computed(), 1);
    EXPECT_NEAR(orbit_run.orbit_state[0][2], 5 + 1.5 * 2, 1e-9) << "x3' = a";
}

// The equation of a saved screen redefined since with another number of
// parameters: the screen is refused whole, naming both numbers, whether the
// file ends after it or another screen follows; the screen before it stays.
struct ParameterCountCase {
    int saved, now;  // parameters of osc when saved and when restored
    int rotated;
    bool followed;  // another screen comes after it
    const char *message;
};

const ParameterCountCase parameter_count_cases[] = {
    {1, 2, 0, false, "the equation osc has 2 parameters, the screen holds 1"},
    {1, 2, 0, true, "the equation osc has 2 parameters, the screen holds 1"},
    {2, 1, 0, false, "the equation osc has 1 parameter, the screen holds 2"},
    {2, 1, 0, true, "the equation osc has 1 parameter, the screen holds 2"},
    {0, 1, 0, false, "the equation osc has 1 parameter, the screen holds 0"},
    {1, 0, 0, true, "the equation osc has 0 parameters, the screen holds 1"},
    {1, 3, 1, false, "the equation osc has 3 parameters, the screen holds 1"},
    {3, 1, 1, true, "the equation osc has 1 parameter, the screen holds 3"},
};

std::string osc_with_parameters(int n)
{
    std::string text = "osc\n1\n2\n" + std::to_string(n) + "\n";
    for (int j = 0; j < n; j++)
        text += std::string(1, (char)('a' + j)) + "\n0.500000\n";
    return text + "osc.e\n0\n";
}

TEST_F(SaveRestore, AScreenWithAnotherNumberOfParametersIsRefused)
{
    write_text("files/postfix", "x2\nx1~\n");
    for (const ParameterCountCase &c : parameter_count_cases) {
        const std::string label = c.message + std::string(c.followed ? ", followed" : "");
        write_text("files/userdef", osc_with_parameters(c.saved));
        start("l.scr\no.scr\n");
        setup.t_end = 10;
        save_screen();
        setup.current_equation = USER;
        setup.rotated = c.rotated;
        save_screen();
        const std::string first = read_text_file("l.scr");
        write_text("s.scr", first + read_text_file("o.scr") + (c.followed ? first : ""));

        write_text("files/userdef", osc_with_parameters(c.now));
        restore_from_start("s.scr\n ");
        EXPECT_EQ(messages(),
                  std::vector<std::string>{std::string("s.scr, screen 2: ") + c.message + "!"})
            << label;
        EXPECT_EQ(setup.current_equation, 0) << label;
        EXPECT_EQ(setup.t_end, 10) << label;
        EXPECT_EQ(setup.rotated, 0) << label;
        for (int j = 0; j < c.now; j++)
            EXPECT_EQ(equation_table[USER].parameters[j].value, 0.5) << label;
        EXPECT_EQ(computed(), 1) << label;
        std::remove("l.scr");
        std::remove("o.scr");
    }
}

// Values that six decimals would lose are written whole and read back
// exactly; all others keep the six-decimal form.
TEST_F(SaveRestore, SmallValuesSurviveSaveAndRestore)
{
    const struct {
        double value;
        const char *token;
    } cases[] = {
        {1e-7, "9.9999999999999995e-08"},
        {-3e-7, "-2.9999999999999999e-07"},
        {1.5e-6, "1.5e-06"},
        {4.00001e-4, "0.00040000099999999998"},
        {0.1, "0.100000"},
        {0, "0.000000"},
        {-2.5, "-2.500000"},
        {1234.5678901, "1234.567890"},
        {1e20, "100000000000000000000.000000"},
    };
    for (const auto &c : cases) {
        start("s.scr\n");
        const bool small = c.value != 0 && std::fabs(c.value) < 1;
        setup.step_size = small ? c.value : 0.5;
        setup.t_end = 2 * setup.step_size;
        setup.ic_table[0][1] = c.value;
        setup.plane_d = c.value;
        equation_table[0].parameters[2].value = c.value;
        const SetupState saved = setup;
        save_screen();
        const Tokens t = split(read_text_file("s.scr"));
        ASSERT_EQ(t.size(), 41u);
        if (small) {
            EXPECT_EQ(t[1 + 17 + 10], c.token) << "step_size";
        }
        EXPECT_EQ(t[1 + 17 + 15], c.token) << "plane_d";
        EXPECT_EQ(t[1 + 17 + 16 + 1], c.token) << "x2 of set 1";
        EXPECT_EQ(t[1 + 17 + 16 + 2 + 2], c.token) << "parameter c";

        restore_from_start("s.scr\n");
        EXPECT_EQ(computed(), 1) << c.token << ": restored and run";
        const double kept = std::strtod(c.token, nullptr);
        EXPECT_EQ(setup.step_size, small ? kept : 0.5) << c.token;
        EXPECT_EQ(setup.plane_d, kept) << c.token;
        EXPECT_EQ(setup.ic_table[0][1], kept) << c.token;
        EXPECT_EQ(equation_table[0].parameters[2].value, kept) << c.token;
        EXPECT_NEAR(kept, saved.plane_d, 1e-6 * std::fabs(saved.plane_d)) << c.token;
        std::remove("s.scr");
    }
}

// A second screen whose integers would size or index tables wrongly, or
// whose step would never end a run, is refused whole; the first screen
// stays restored.
struct RefusedCase {
    int token;  // index in the screen, 0 = the name
    const char *value;
    const char *message;
};

const RefusedCase refused_cases[] = {
    {3, "0", "the dimension 0 is outside 1..9"},
    {3, "10", "the dimension 10 is outside 1..9"},
    {3, "3", "the dimension 3 is not linear's 2"},  // the formulas read two coordinates
    {3, "1", "the dimension 1 is not linear's 2"},
    {1, "4", "the algorithm 4 is outside 0..3"},
    {1, "-1", "the algorithm -1 is outside 0..3"},
    {4, "0", "the number of IC sets 0 is outside 1..6"},
    {4, "7", "the number of IC sets 7 is outside 1..6"},
    {5, "10", "the top view 10 is outside 0..9"},
    {6, "-1", "the bottom view -1 is outside 0..9"},
    {7, "12", "the big view 12 is outside 0..9"},
    {8, "0", "the x axis 0 is outside 1..2"},
    {8, "3", "the x axis 3 is outside 1..2"},
    {9, "3", "the y axis 3 is outside 1..2"},
    {10, "4", "the z axis 4 is outside 1..3"},
    {11, "3", "the Xi vs. T coordinate 3 is outside 1..2"},
    {11, "0", "the Xi vs. T coordinate 0 is outside 1..2"},
    {1 + 17 + 10, "0.000000", "the step size is 0"},
    {1 + 17 + 10, "-0.000000", "the step size is 0"},
    {1 + 17 + 10, "0e-20", "the step size is 0"},
    {17, "0", "the plane direction 0 is not 1 or -1"},
    {17, "2", "the plane direction 2 is not 1 or -1"},
    // Times the Time dialog refuses: a run to them would not end.
    {1 + 17 + 8, "1e15", "the start time 1e+15 is outside -1e+07..1e+07"},
    {1 + 17 + 8, "-1e300", "the start time -1e+300 is outside -1e+07..1e+07"},
    {1 + 17 + 8, "10000001", "the start time 1e+07 is outside -1e+07..1e+07"},
    {1 + 17 + 9, "1e15", "the end time 1e+15 is outside -1e+07..1e+07"},
};

TEST_F(SaveRestore, OutOfRangeIntegersAreRefusedNamingFileAndScreen)
{
    start("s.scr\n");
    setup.t_end = 10;
    save_screen();
    const Tokens good = split(read_text_file("s.scr"));
    for (const RefusedCase &c : refused_cases) {
        Tokens bad = good;
        bad[1 + 17 + 9] = "20.000000";  // t_end
        bad[c.token] = c.value;
        write_text("s.scr", join(good) + join(bad));
        restore_from_start("s.scr\n ");
        const std::string expected = std::string("s.scr, screen 2: ") + c.message + "!";
        EXPECT_EQ(messages(), std::vector<std::string>{expected}) << c.message;
        EXPECT_EQ(setup.t_end, 10) << c.message;
        EXPECT_EQ(setup.dimension, 2) << c.message;
        EXPECT_EQ(setup.ic_count, 1) << c.message;
        EXPECT_EQ(computed(), 1) << c.message;
    }
}

// Values the dialogs would refuse but that index nothing are taken as they
// are; a hidden axis keeps the number the Dimension dialog gives it.
TEST_F(SaveRestore, UnusualValuesAreTakenAsTheyAre)
{
    start("s.scr\n");
    setup.dimension = 1;
    setup.current_equation = equation_named("logistic");
    setup.algorithm = 0;
    setup.step_size = 1;
    setup.ic_table[0][0] = 0.25;
    setup.x_min = 3;
    setup.x_max = -3;
    setup.jumps_per_plot = 0;
    save_screen();
    const Tokens t = split(read_text_file("s.scr"));
    EXPECT_EQ(t[9], "2");
    EXPECT_EQ(t[10], "3");

    restore_from_start("s.scr\n");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(setup.x_min, 3);
    EXPECT_EQ(setup.x_max, -3);
    EXPECT_EQ(setup.jumps_per_plot, 0);
    EXPECT_EQ(setup.axis_y, 2);
    EXPECT_EQ(computed(), 1);
}

// A file cut short or holding a word where a number belongs stops the
// Restore with a message, and nothing of the screen is applied, wherever
// the fault lies. No Go for it; Xtend may still continue the run before.
struct DamagedCase {
    const char *name;
    int keep;          // tokens of the screen kept
    const char *word;  // put at token `keep` instead of cutting there
    const char *message;
};

const std::string LONG_NUMBER(500, '7');
constexpr int ROTATED_AT = 1 + 17 + 16 + 2 + 4;

const DamagedCase damaged_cases[] = {
    {"cut after the name", 1, nullptr, "ends early"},
    {"cut inside the integers", 10, nullptr, "ends early"},
    {"word inside the integers", 10, "x", "is damaged"},
    {"cut inside the reals", 1 + 17 + 5, nullptr, "ends early"},
    {"word inside the reals", 1 + 17 + 5, "1.2.3", "is damaged"},
    {"cut inside the initial conditions", 1 + 17 + 16 + 1, nullptr, "ends early"},
    {"word inside the initial conditions", 1 + 17 + 16 + 1, "y", "is damaged"},
    {"number too long for any", 1 + 17 + 16, LONG_NUMBER.c_str(), "is damaged"},
    {"cut inside the parameters", 1 + 17 + 16 + 2 + 2, nullptr, "ends early"},
    {"cut before the rotated flag", ROTATED_AT, nullptr, "ends early"},
    {"rotated flag 2", ROTATED_AT, "2", "is damaged"},
    {"rotated flag a real", ROTATED_AT, "0.000000", "is damaged"},
    {"cut inside the matrices", ROTATED_AT, "1 0.5 0.5", "ends early"},
    {"word inside the matrices", ROTATED_AT, "1 0.5 z", "is damaged"},
};

TEST_F(SaveRestore, DamagedFilesAreRefusedWhole)
{
    start("s.scr\n");
    setup.jumps_per_plot = 3;
    setup.x_min = -25;
    setup.t_end = 7.5;
    save_screen();
    const Tokens good = split(read_text_file("s.scr"));
    for (const DamagedCase &c : damaged_cases) {
        Tokens bad(good.begin(), good.begin() + c.keep);
        if (c.word)
            bad.push_back(c.word);
        write_text("s.scr", join(bad));
        start("s.scr\n");
        setup.extend_allowed = 1;
        const SetupState before = setup;
        const double parameter = equation_table[0].parameters[0].value;
        restore_screens();
        EXPECT_EQ(messages(),
                  std::vector<std::string>{std::string("s.scr, screen 1 ") + c.message + "!"})
            << c.name;
        expect_same_settings(before, setup);
        EXPECT_EQ(setup.extend_allowed, 1) << c.name;
        EXPECT_EQ(equation_table[0].parameters[0].value, parameter) << c.name;
        EXPECT_EQ(computed(), 0) << c.name;
    }
}

// Through the program, as a user meets it: u1 saved with one parameter,
// then deleted and added again with two. Its screen is refused with the
// reason and nothing is computed.
TEST_F(SaveRestore, ARedefinedEquationsScreenIsRefusedThroughTheProgram)
{
    const std::string transcript = dir + "/t.txt";
    const KalivoResult run =
        run_kalivo("UAa\nu1\n1\n2\n1\na\n1\n0\nx2\n-a*x1\nNEu1\nUSu.txt\nAd\nu1\n"
                   "Aa\nu1\n1\n2\n2\na\n1\nb\n2\n0\nx2\n-a*x1-b*x2\nRu.txt\n",
                   {"--transcript", transcript}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = read_lines(transcript);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "prompt: Enter filename: u.txt");
    EXPECT_EQ(lines.back(),
              "message: u.txt, screen 1: the equation u1 has 2 parameters, the screen holds 1!");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "computing"), 0);
}

// Through the program: a screen saved after a Go and restored in a new run
// gives the same top view, pixel for pixel (the Set up panel below shows the
// plane in numbers after a Restore).
struct PictureCase {
    const char *name;
    const char *keys;  // from NUMERICS at start-up to a Go
    int tokens;        // in the saved screen
};

const PictureCase picture_cases[] = {
    {"rotated lorenz", "D3\nElorenz\nW-25\n25\n-30\n30\n0\n50\nVX30\nY45\nG",
     1 + 17 + 16 + 3 + 3 + 1 + 64},
    {"lorenz cut by z = 27",
     "D3\nElorenz\nW-25\n25\n-30\n30\n0\n50\nUTc\np\nMa\n0\n0\n1\n-27\np\nG",
     1 + 17 + 16 + 3 + 3 + 1},
    {"logistic stairs", "D1\nAdElogistic\nI0.2\nnW0\n1\n0\n1\nU12\nT1\np\nG",
     1 + 17 + 16 + 1 + 1 + 1},
};

TEST_F(SaveRestore, RestoredScreenInANewRunShowsTheSamePicture)
{
    constexpr int TOP_X1 = 80, TOP_Y1 = 0, TOP_X2 = 640, TOP_Y2 = 162;
    for (const PictureCase &c : picture_cases) {
        std::remove("s.scr");
        const std::string keys = std::string(c.keys) + "<Snap go.png>" + "USs.scr\n";
        KalivoResult run = run_kalivo(keys, {}, dir);
        ASSERT_EQ(run.status, 0) << c.name << run.err;
        EXPECT_EQ(split(read_text_file("s.scr")).size(), (size_t)c.tokens) << c.name;
        run = run_kalivo("URs.scr\n<Snap restored.png>", {}, dir);
        ASSERT_EQ(run.status, 0) << c.name << run.err;

        const std::vector<uint32_t> go = png_pixels(dir + "/go.png"),
                                    restored = png_pixels(dir + "/restored.png");
        ASSERT_EQ(go.size(), 640u * 350u) << c.name;
        ASSERT_EQ(restored.size(), go.size()) << c.name;
        int lit = 0, differ = 0;
        for (int y = TOP_Y1; y < TOP_Y2; y++)
            for (int x = TOP_X1; x < TOP_X2; x++) {
                lit += go[y * 640 + x] != 0;
                differ += go[y * 640 + x] != restored[y * 640 + x];
            }
        EXPECT_GT(lit, 2000) << c.name << ": a picture was drawn";
        EXPECT_EQ(differ, 0) << c.name;
    }
}

}  // namespace
