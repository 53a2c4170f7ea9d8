// The setup dialogs driven in-process by key scripts: their effect on the
// settings, the messages they give, and the Set up panel they leave, which
// must equal a fresh drawing of the panel for the same settings.
#include "dialogue/setup_dialogs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dialogue/console/transcript.h"
#include "dialogue/equation_dialog.h"
#include "dialogue/equation_switch.h"
#include "dialogue/menu_panel.h"
#include "equations/records/equation_table.h"
#include "equations/rhs.h"
#include "graphics/kernel/backend.h"
#include "graphics/kernel/gk.h"
#include "graphics/kernel/keyboard.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/projection.h"
#include "graphics/text_panels.h"
#include "numerics/steppers.h"
#include "shell/program_state.h"
#include "shell/records/setup_state.h"
#include "tests/support/kalivo_run.h"

namespace {

// One library record: "name kind dimension n letters/values text 0".
struct Rec {
    std::string name;
    int kind;
    int dimension;
    std::string parameters;  // "a 1 b 2", n counted from it
};

// The parameter string is letters and values in turn with single blanks, so the pairs can be
// counted from the blanks: "a 1.4 b 0.3" has three, and (3 + 1) / 2 gives 2. A double blank would
// spoil the count.
std::string record_text(const Rec &r)
{
    int blanks = 0;
    for (char c : r.parameters)
        blanks += c == ' ';
    int n = r.parameters.empty() ? 0 : (blanks + 1) / 2;
    return r.name + " " + std::to_string(r.kind) + " " + std::to_string(r.dimension) + " " +
           std::to_string(n) + " " + r.parameters + " " + r.name + ".txt 0\n";
}

// A small fixed library: no 9-d equation, no 3-d or 4-d map.
const std::vector<Rec> SMALL_LIBRARY = {
    {"lin2", 1, 2, "a -0.1 b 1 c -1 d -0.1"},
    {"pend", 1, 2, "g 9.81 l 1"},
    {"lor3", 1, 3, "s 10 r 28 b 2.6"},
    {"log1", 0, 1, "r 3.7"},
    {"hen2", 0, 2, "a 1.4 b 0.3"},
    {"ode1", 1, 1, "a 1"},
    {"bare4", 1, 4, ""},
};

// Takes the place of the keyboard's default end, which exits with status 0 and would make a dialog
// that asks too much look like success. Scripts here are thus exact: one question more than
// expected ends the run with status 3.
[[noreturn]] void keys_used_up()
{
    std::fprintf(stderr, "the key script was used up\n");
    std::_Exit(3);
}

// Gives each test a directory, a transcript and program state of its own. A test loads a library,
// picks a current equation, sets keys and calls a dialog, then looks at the settings and the
// transcript lines.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Suite and test name together name the directory, so tests do not find each other's
        // files.
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = test_fresh_path(std::string(info->test_suite_name()) + "." + info->name());
        mkdir(dir.c_str(), 0755);
        mkdir((dir + "/files").c_str(), 0755);
        // The old directory must be saved before the change, since TearDown returns to it. The
        // change itself is needed because the library, text and postfix files are named relative
        // to the working directory.
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);

        kb_set_end_handler(keys_used_up);
        reset_program_state();
        ASSERT_EQ(transcript_open("transcript.txt"), 1);
    }

    void TearDown() override
    {
        transcript_close();
        // The back-end belongs to the fixture though it is reached through a global. Setting that
        // to null keeps the next test's keys() from deleting it twice.
        delete current_backend;
        current_backend = nullptr;
        ASSERT_EQ(chdir(old_cwd), 0);
    }

    // Writes records to files/equation (fixed) and files/userdef, then loads both.
    void load_library(const std::vector<Rec> &fixed, const std::vector<Rec> &user = {})
    {
        // Both files are written even when there are no user records, because both are loaded
        // below.
        write_file("files/equation", fixed);
        write_file("files/userdef", user);
        // -1 means an empty table: last_equation is the index of the last record, not a count. The
        // fixed file is loaded first, so its records get the low indexes and user records follow.
        setup.last_equation = -1;
        load_library_file("files/equation");
        load_library_file("files/userdef");
    }

    static void write_file(const std::string &path, const std::vector<Rec> &records)
    {
        std::ofstream f(path);
        for (const Rec &r : records)
            f << record_text(r);
    }

    // The next keys come from this script ("\n" is Enter).
    void keys(const std::string &script)
    {
        // A new name for each script of the test, relative to the test's own directory.
        std::string path = "keys" + std::to_string(++script_serial) + ".txt";
        std::ofstream(path, std::ios::binary) << script;
        // Keys left over from the script before are thrown away with its back-end, so a dialog
        // that read too few does not feed the next one.
        delete current_backend;
        current_backend = make_script_backend(path.c_str(), nullptr);
        ASSERT_NE(current_backend, nullptr);
    }

    // The file is closed first so that all lines are on disk when it is read. Opening it again
    // must keep them, since tests call count_lines several times and expect the earlier lines
    // still there.
    std::vector<std::string> transcript()
    {
        transcript_close();
        std::vector<std::string> lines = read_lines("transcript.txt");
        transcript_open("transcript.txt");
        return lines;
    }

    // Compares whole lines and counts from the start of the test, not from the last dialog. A test
    // that provokes the same message twice has to expect the sum.
    int count_lines(const std::string &line)
    {
        int n = 0;
        for (const std::string &l : transcript())
            n += l == line;
        return n;
    }

    std::string dir;
    char old_cwd[4096] = {};
    int script_serial = 0;
};

int index_of(const char *name)
{
    // The bound is inclusive because last_equation is an index. With an empty table it is -1 and
    // the loop does not run.
    for (int i = 0; i <= setup.last_equation; i++)
        if (std::strcmp(equation_table[i].name, name) == 0)
            return i;
    return -1;
}

// Sets the equation with the dimension and an algorithm of its class: 0, Difference, for a map and
// 3, Runge-Kutta, for a flow. The name must be in the loaded library, as the index is used
// unchecked.
void make_current(const char *name)
{
    setup.current_equation = index_of(name);
    setup.dimension = equation_table[setup.current_equation].dimension;
    setup.algorithm = equation_table[setup.current_equation].kind == 0 ? 0 : 3;
}

// Start-up settings for the next case, the loaded library kept.
void fresh_settings()
{
    // The reset covers the whole setup, the table's last index included, while the records
    // themselves stay in equation_table. Putting the index back makes them reachable again.
    int last = setup.last_equation;
    reset_setup_state();
    setup.last_equation = last;
}

bool is_identity(const double m[16])
{
    // In a 4 by 4 matrix stored row by row the diagonal is at 0, 5, 10 and 15, the multiples of 5.
    // Comparing exactly is fine, since a reset matrix holds 1 and 0 without rounding.
    for (int i = 0; i < 16; i++)
        if (m[i] != (i % 5 == 0 ? 1.0 : 0.0))
            return false;
    return true;
}

// A 3-D state that the equation switch must reset.
void turn_the_view()
{
    // Sets three flags and one entry off the diagonal in two matrices, so is_identity fails for
    // both until something resets them.
    setup.rotated = 1;
    setup.body_rotations_on = 1;
    setup.perspective_on = 1;
    setup.rotation_matrix_1[1] = 0.5;
    setup.rotation_matrix_3[2] = 0.5;
}

// ---------------------------------------------------------------- Dimension

using DimensionDialog = DialogTest;

TEST_F(DimensionDialog, RefusesADimensionWithoutAnEquationOfTheClass)
{
    struct Case {
        int algorithm;
        const char *typed;
        const char *message;
    } cases[] = {
        {3, "9\n", "message: There are no 9-d differential equations!"},
        {1, "5\n", "message: There are no 5-d differential equations!"},
        {0, "9\n", "message: There are no 9-d difference equations!"},
        {0, "4\n", "message: There are no 4-d difference equations!"},
    };
    load_library(SMALL_LIBRARY);
    for (const Case &c : cases) {
        make_current(is_map_algorithm(c.algorithm) ? "hen2" : "pend");
        setup.algorithm = c.algorithm;
        setup.axis_x = 2;
        int equation = setup.current_equation;
        keys(c.typed);
        dimension_dialog();
        EXPECT_EQ(count_lines(c.message), 1) << c.typed;
        EXPECT_EQ(setup.dimension, 2);
        EXPECT_EQ(setup.current_equation, equation);
        EXPECT_EQ(setup.axis_x, 2);
        EXPECT_EQ(setup.algorithm, c.algorithm);
    }
}

TEST_F(DimensionDialog, TheCurrentDimensionAgainChangesNothing)
{
    load_library(SMALL_LIBRARY);
    make_current("pend");
    setup.axis_x = 2;
    setup.axis_y = 1;
    // Answering with the current dimension must not count as a switch, which would straighten this
    // view and put the axes back.
    turn_the_view();
    keys("2\n");
    dimension_dialog();
    EXPECT_EQ(setup.current_equation, index_of("pend"));
    EXPECT_EQ(setup.axis_x, 2);
    EXPECT_EQ(setup.axis_y, 1);
    EXPECT_EQ(setup.rotated, 1);
}

TEST_F(DimensionDialog, TheCurrentDimensionPicksAFittingEquationWhenTheClassDoesNotFit)
{
    load_library(SMALL_LIBRARY);
    make_current("hen2");  // a map under Runge-Kutta, as a restored screen may leave it
    setup.algorithm = 3;
    setup.axis_x = 2;
    keys("2\n");
    dimension_dialog();
    EXPECT_EQ(setup.current_equation, index_of("lin2"));
    EXPECT_EQ(setup.axis_x, 1);
}

TEST_F(DimensionDialog, ANewDimensionSwitchesToItsFirstEquationAndResetsTheView)
{
    load_library(SMALL_LIBRARY);
    make_current("pend");
    // Both axis_x and axis_z differ from the 1, 2, 3 expected afterwards, so the reset can be
    // seen.
    setup.axis_x = 2;
    setup.axis_y = 2;
    setup.axis_z = 1;
    turn_the_view();
    keys("3\n");
    dimension_dialog();
    EXPECT_EQ(setup.dimension, 3);
    EXPECT_EQ(setup.current_equation, index_of("lor3"));
    EXPECT_EQ(setup.axis_x, 1);
    EXPECT_EQ(setup.axis_y, 2);
    EXPECT_EQ(setup.axis_z, 3);
    EXPECT_EQ(setup.rotated, 0);
    EXPECT_EQ(setup.body_rotations_on, 0);
    EXPECT_EQ(setup.perspective_on, 0);
    EXPECT_TRUE(is_identity(setup.rotation_matrix_1));
    EXPECT_TRUE(is_identity(setup.rotation_matrix_3));
}

TEST_F(DimensionDialog, EmptyOrRefusedAnswersKeepTheDimension)
{
    load_library(SMALL_LIBRARY);
    make_current("pend");
    // 0 and 10 lie just outside the range of 1 to 9 and are asked again. The empty line at the end
    // keeps the dimension and closes the dialog.
    keys("0\n10\n\n");
    dimension_dialog();
    EXPECT_EQ(count_lines("message: Out of range (1, 9)!"), 2);
    EXPECT_EQ(setup.dimension, 2);
    EXPECT_EQ(setup.current_equation, index_of("pend"));
}

TEST_F(DimensionDialog, ClearsTheRotatedAxesIndicator)
{
    load_library(SMALL_LIBRARY);
    make_current("lor3");
    setup.rotation_axes_on = 1;
    // Four dimensions could still show rotated axes, so the indicator goes off because of the
    // switch and not because the dimension became too low.
    keys("4\n");
    dimension_dialog();
    EXPECT_EQ(setup.current_equation, index_of("bare4"));
    EXPECT_EQ(setup.rotation_axes_on, 0);
}

// ----------------------------------------------------------------- Equation

TEST(EquationPages, SplitIntoPagesOfNineteenWithMoreOnAllButTheLast)
{
    struct Case {
        int count;
        int pages;
        int last_page_buttons;
    } cases[] = {
        {1, 1, 1},  {19, 1, 19}, {20, 2, 1}, {38, 2, 19},
        {39, 3, 1}, {95, 5, 19}, {96, 6, 1}, {MAX_EQUATIONS, 6, 5},
    };
    reset_equation_table();
    for (int i = 0; i < MAX_EQUATIONS; i++)
        std::snprintf(equation_table[i].name, sizeof equation_table[i].name, "e%d", i);
    for (const Case &c : cases) {
        EquationPages pages;
        pages.count = c.count;
        for (int i = 0; i < c.count; i++)
            pages.index[i] = i;
        ASSERT_EQ(page_count(pages), c.pages) << c.count;
        const char *labels[MAX_BUTTONS];
        for (int p = 0; p + 1 < c.pages; p++) {
            ASSERT_EQ(page_labels(pages, p, labels), MAX_BUTTONS) << c.count;
            EXPECT_STREQ(labels[19], "MORE");
            EXPECT_STREQ(labels[0], equation_table[19 * p].name);
        }
        EXPECT_EQ(page_has_more(pages, c.pages - 1), 0);
        int n = page_labels(pages, c.pages - 1, labels);
        EXPECT_EQ(n, c.last_page_buttons) << c.count;
        EXPECT_STREQ(labels[n - 1], equation_table[c.count - 1].name);
    }
}

// 38 two-dimensional differential equations: the small library's two and 36 more.
std::vector<Rec> thirty_eight_flows()
{
    std::vector<Rec> user;
    for (int i = 0; i < 36; i++)
        user.push_back({"flow" + std::to_string(i), 1, 2, "a 1"});
    return user;
}

using EquationDialog = DialogTest;

TEST_F(EquationDialog, ThirtyEightNamesOnTwoPages)
{
    std::vector<Rec> fixed = SMALL_LIBRARY;
    load_library(fixed, thirty_eight_flows());
    // Page 0 holds lin2, pend and flow0 to flow16, page 1 the 19 names flow17 to flow35. The
    // lower-case "more" on the last page is accepted without a message and stays there, otherwise
    // flow35 would be refused as well.
    make_current("lin2");
    // flow16 is the 19th name of page 0; on page 1 it is refused.
    keys("MORE\nflow16\nmore\nflow35\n");
    equation_dialog();
    EXPECT_EQ(count_lines("message: No such equation -- try again!"), 1);
    EXPECT_EQ(count_lines("prompt: Select equation in full name (lin2): more"), 1);
    EXPECT_EQ(setup.current_equation, index_of("flow35"));
}

// A full table of 100 matching equations makes six pages; the last name of
// the last page can be chosen.
TEST_F(EquationDialog, AHundredNamesMakeSixPages)
{
    std::vector<Rec> fixed, user;
    for (int i = 0; i < MAX_EQUATIONS; i++)
        (i < FIXED_EQUATIONS ? fixed : user).push_back({"e" + std::to_string(i), 1, 2, ""});
    load_library(fixed, user);
    ASSERT_EQ(setup.last_equation, MAX_EQUATIONS - 1);
    {
        std::ofstream postfix("files/postfix");
        for (int i = FIXED_EQUATIONS; i < MAX_EQUATIONS; i++)
            postfix << "x" << (i % 2 + 1) << "\nx1x2+\n";
    }
    make_current("e0");
    keys("MORE\nMORE\nMORE\nMORE\nMORE\nMORE\ne94\ne99\n");
    equation_dialog();
    EXPECT_EQ(count_lines("message: No such equation -- try again!"), 1);  // e94 is on page 4
    EXPECT_EQ(setup.current_equation, 99);
    EXPECT_STREQ(current_postfix[0], "x2");
}

TEST_F(EquationDialog, NamesAreExactAndEnterLeavesUnchanged)
{
    load_library(SMALL_LIBRARY);
    make_current("lin2");
    turn_the_view();
    // Upper case and a shortened name are both refused. Enter then leaves the equation and, as it
    // is no switch, the turned view.
    keys("PEND\npen\n\n");
    equation_dialog();
    EXPECT_EQ(count_lines("message: No such equation -- try again!"), 2);
    EXPECT_EQ(setup.current_equation, index_of("lin2"));
    EXPECT_EQ(setup.rotated, 1);
}

TEST_F(EquationDialog, ChoosingResetsTheViewButKeepsTheAxes)
{
    load_library(SMALL_LIBRARY);
    make_current("lin2");
    // The new equation has the same dimension, so swapped axes still make sense and stay. A switch
    // by the Dimension dialog resets them.
    setup.axis_x = 2;
    setup.axis_y = 1;
    turn_the_view();
    keys("pend\n");
    equation_dialog();
    EXPECT_EQ(setup.current_equation, index_of("pend"));
    EXPECT_EQ(setup.axis_x, 2);
    EXPECT_EQ(setup.axis_y, 1);
    EXPECT_EQ(setup.rotated, 0);
    EXPECT_EQ(setup.perspective_on, 0);
    EXPECT_TRUE(is_identity(setup.rotation_matrix_1));
}

TEST_F(EquationDialog, OffersOnlyTheClassOfTheAlgorithm)
{
    load_library(SMALL_LIBRARY);
    make_current("lor3");
    setup.algorithm = 0;
    // With nothing to offer the dialog has to return without a question: the script is empty, and
    // a read would end the run.
    keys("");
    equation_dialog();
    EXPECT_EQ(count_lines("message: There are no 3-d difference equations!"), 1);

    make_current("lin2");
    // hen2 has the right dimension but is a map, so under Runge-Kutta its name does not exist for
    // the dialog.
    keys("hen2\n\n");
    equation_dialog();
    EXPECT_EQ(count_lines("message: No such equation -- try again!"), 1);
    EXPECT_EQ(setup.current_equation, index_of("lin2"));
}

// Filler fixed records up to index 61, so that userdef records are user-defined.
std::vector<Rec> full_fixed_library()
{
    // The small library keeps its places and the fillers begin at fix7. They are 5-d flows, so
    // they add nothing to the one to four-dimensional choices that the tests make.
    std::vector<Rec> fixed = SMALL_LIBRARY;
    while ((int)fixed.size() < FIXED_EQUATIONS)
        fixed.push_back({"fix" + std::to_string(fixed.size()), 1, 5, ""});
    return fixed;
}

using UserEquations = DialogTest;

TEST_F(UserEquations, ChoosingOneLoadsItsOwnRows)
{
    load_library(full_fixed_library(), {{"usra", 1, 2, "a 1"}, {"usrb", 1, 2, ""}});
    // Rows belong to the user equations in table order, as many for each as its dimension: the
    // first two to usra at index 62, the next two to usrb at 63.
    std::ofstream("files/postfix") << "x2\nx1~\nx1x2*\nx2x1+\n";
    make_current("lin2");
    keys("usrb\n");
    equation_dialog();
    EXPECT_EQ(setup.current_equation, 63);
    EXPECT_STREQ(current_postfix[0], "x1x2*");
    EXPECT_STREQ(current_postfix[1], "x2x1+");
}

TEST_F(UserEquations, UnloadableRowsAreReportedAndNeverTheOldEquations)
{
    load_library(full_fixed_library(), {{"usra", 1, 2, "a 1"}, {"usrb", 1, 2, ""}});
    std::ofstream("files/postfix") << "x2\nx1~\nx1x2*\nx2x1+\n";
    make_current("lin2");
    keys("usra\n");
    equation_dialog();
    double x[2] = {1.0, 2.0}, r[2] = {7.0, 7.0};
    evaluate_rhs(x, r, RHS_UNCHECKED);
    ASSERT_EQ(r[0], 2.0);  // usra: (x2, -x1)
    ASSERT_EQ(r[1], -1.0);
    std::remove("files/postfix");

    keys("usrb\n");
    equation_dialog();
    EXPECT_EQ(count_lines("message: ERROR - check postfix file!!!"), 1);
    EXPECT_EQ(setup.current_equation, 63);
    evaluate_rhs(x, r, RHS_UNCHECKED);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(r[1], 0.0);
}

TEST_F(UserEquations, DimensionDialogReportsUnloadableRows)
{
    // No postfix file is written at all, so the switch to the 6-d equation at index 62 goes
    // through but its rows are missing.
    load_library(full_fixed_library(), {{"usr6", 1, 6, ""}});
    make_current("lin2");
    keys("6\n");
    dimension_dialog();
    EXPECT_EQ(count_lines("message: ERROR - check postfix file!!!"), 1);
    EXPECT_EQ(setup.dimension, 6);
    EXPECT_EQ(setup.current_equation, 62);
}

TEST_F(UserEquations, AlgorithmDialogGoesOnAfterUnloadableRows)
{
    load_library(full_fixed_library(), {{"umap", 0, 5, ""}});
    make_current("fix10");
    // One letter answers this dialog, without Enter. fix10 is a 5-d flow and umap the sole 5-d
    // map, so Difference has to switch to the user equation. The failed rows must not stop the
    // algorithm and the step from being set.
    keys("d");
    algorithm_dialog();
    EXPECT_EQ(count_lines("message: ERROR - check postfix file!!!"), 1);
    EXPECT_EQ(setup.current_equation, 62);
    EXPECT_EQ(setup.algorithm, 0);
    EXPECT_EQ(setup.step_size, 1.0);
}

// ---------------------------------------------------------------- Algorithm

using AlgorithmDialog = DialogTest;

TEST_F(AlgorithmDialog, ClassChangesSwitchEquationAndStep)
{
    struct Case {
        const char *from;  // current equation; its class sets the algorithm
        int from_algorithm;
        double step;
        const char *typed;
        int algorithm;
        const char *equation;
        double step_after;
    } cases[] = {
        {"hen2", 0, 1.0, "r", 3, "lin2", 0.1},  // leaving Difference
        {"hen2", 0, 1.0, "E", 1, "lin2", 0.1},
        {"pend", 3, 0.05, "d", 0, "hen2", 1.0},   // choosing Difference
        {"pend", 3, 0.05, "e", 1, "pend", 0.05},  // same class: step and equation kept
        {"pend", 3, 0.05, "I", 2, "pend", 0.05},
        {"pend", 3, 0.05, "x", 3, "pend", 0.05},  // no such algorithm
        {"pend", 3, 0.05, "\n", 3, "pend", 0.05},
        {"hen2", 0, 0.5, "D", 0, "hen2", 1.0},      // Difference always sets 1.0
        {"bare4", 3, 0.05, "d", 3, "bare4", 0.05},  // no 4-d map: algorithm back
    };
    load_library(SMALL_LIBRARY);
    for (const Case &c : cases) {
        make_current(c.from);
        setup.algorithm = c.from_algorithm;
        setup.step_size = c.step;
        keys(c.typed);
        algorithm_dialog();
        EXPECT_EQ(setup.algorithm, c.algorithm) << c.from << " " << c.typed;
        EXPECT_EQ(setup.current_equation, index_of(c.equation)) << c.from << " " << c.typed;
        EXPECT_EQ(setup.step_size, c.step_after) << c.from << " " << c.typed;
    }
    EXPECT_EQ(count_lines("message: There are no 4-d difference equations!"), 1);
}

TEST_F(AlgorithmDialog, ThePromptNamesTheCurrentAlgorithm)
{
    load_library(SMALL_LIBRARY);
    make_current("pend");
    // The letter is enough, so the Enter stays unread in the script.
    keys("e\n");
    algorithm_dialog();
    EXPECT_EQ(count_lines("prompt: Select algorithm (Runge-Kutta): e"), 1);
}

// One algorithm, one name in each place: the key picks it, the next
// question names its button, the Set up panel and the listing their own
// spelling. A name moved to another algorithm fails here.
TEST_F(AlgorithmDialog, EachAlgorithmKeepsItsThreeSpellings)
{
    const struct {
        const char *key, *button, *panel, *listing;
    } cases[] = {
        {"e", "Euler", "Euler", "Euler"},
        {"i", "ImpEuler", "Imp-Euler", "Improved-Euler"},
        {"r", "Runge-Kutta", "Runge-Kutta", "Runge-Kutta"},
        {"d", "Difference", "Difference", "Difference"},
    };
    load_library(SMALL_LIBRARY);
    make_current("pend");
    for (const auto &c : cases) {
        keys(std::string(c.key) + "\n");
        algorithm_dialog();
        algorithm_dialog();
        EXPECT_EQ(count_lines(std::string("prompt: Select algorithm (") + c.button + "): "), 1)
            << c.key;
        ASSERT_GE(setup.algorithm, 0);
        ASSERT_LT(setup.algorithm, ALGORITHM_COUNT);
        EXPECT_STREQ(ALGORITHMS[setup.algorithm].button, c.button);
        EXPECT_STREQ(ALGORITHMS[setup.algorithm].panel, c.panel);
        EXPECT_STREQ(algorithm_name(setup.algorithm), c.listing);
    }
}

TEST_F(AlgorithmDialog, RotatedAxesIndicatorOffBelowThreeDimensions)
{
    load_library(SMALL_LIBRARY);
    // The switch from hen2 to lin2 stays in two dimensions, where no rotated axes are drawn, so an
    // indicator left on would have no meaning.
    make_current("hen2");
    setup.rotation_axes_on = 1;
    keys("r");
    algorithm_dialog();
    EXPECT_EQ(setup.rotation_axes_on, 0);
    EXPECT_EQ(setup.dimension, 2);
}

// ---------------------------------------------------------------- Parameter

using ParameterDialog = DialogTest;

TEST_F(ParameterDialog, SetsValuesByExactLetter)
{
    load_library(SMALL_LIBRARY);
    make_current("lin2");
    keys("c-2.5\nC"
         "b\n"
         "d12\n\n");
    parameter_dialog();
    const EquationRecord &eq = equation_table[setup.current_equation];
    EXPECT_EQ(eq.parameters[2].value, -2.5);
    EXPECT_EQ(eq.parameters[1].value, 1.0);  // Enter at the value keeps it
    EXPECT_EQ(eq.parameters[3].value, 12.0);
    EXPECT_EQ(count_lines("message: No such parameter -- try again!"), 1);
    EXPECT_EQ(count_lines("prompt: Enter value of c (-1.000000): -2.5"), 1);
}

TEST_F(ParameterDialog, RefusesOutOfRangeAndEquationsWithoutParameters)
{
    load_library(SMALL_LIBRARY);
    make_current("pend");
    // The first line is the refused value, the first empty line keeps 9.81, and the second empty
    // line closes the dialog.
    keys("g2000000\n\n\n");
    parameter_dialog();
    EXPECT_EQ(count_lines("message: Out of range (-1000000, 1000000)!"), 1);
    EXPECT_EQ(equation_table[setup.current_equation].parameters[0].value, 9.81);

    make_current("bare4");
    keys("");
    parameter_dialog();
    EXPECT_EQ(count_lines("message: There are no parameters for bare4!"), 1);
}

// --------------------------------------------------- Time, step and jumps

using NumberDialogs = DialogTest;

TEST_F(NumberDialogs, TimeStoresEachGivenValueAndSetsTheXiOrigin)
{
    // An end before the start is accepted: time may run backwards.
    keys("-1\n-20\n");
    time_dialog();
    EXPECT_EQ(setup.t_start, -1.0);
    EXPECT_EQ(setup.t_end, -20.0);
    EXPECT_EQ(setup.xi_time_origin, -1.0);

    // A value the dialog would not produce, so the check below shows that the origin is set from
    // the start time even when Enter left that unchanged.
    setup.xi_time_origin = 7.0;
    keys("\n30\n");
    time_dialog();
    EXPECT_EQ(setup.t_start, -1.0);
    EXPECT_EQ(setup.t_end, 30.0);
    EXPECT_EQ(setup.xi_time_origin, -1.0);
}

TEST_F(NumberDialogs, StepIsNeverZeroAndFixedForDifference)
{
    // 0 lies inside the range of -100 to 100 and therefore has a message of its own. Negative
    // steps are allowed.
    keys("0\n200\n-0.05\n");
    step_dialog();
    EXPECT_EQ(count_lines("message: Step size cannot be 0!"), 1);
    EXPECT_EQ(count_lines("message: Out of range (-100, 100)!"), 1);
    EXPECT_EQ(setup.step_size, -0.05);

    // After a refused 0, Enter must keep the old step and not the 0 just typed.
    keys("0\n\n");
    step_dialog();
    EXPECT_EQ(setup.step_size, -0.05);

    setup.algorithm = 0;
    setup.step_size = 1.0;
    // Under Difference the dialog tells the fixed step and asks nothing, so no key is needed.
    keys("");
    step_dialog();
    EXPECT_EQ(count_lines("message: Step size = 1 for difference Algorithm!"), 1);
    EXPECT_EQ(setup.step_size, 1.0);
}

TEST_F(NumberDialogs, JumpsInRange)
{
    // Both refused numbers lie one outside the range of 1 to 1000000.
    keys("0\n1000001\n250\n");
    jumps_dialog();
    EXPECT_EQ(count_lines("message: Out of range (1, 1000000)!"), 2);
    EXPECT_EQ(setup.jumps_per_plot, 250);
    keys("\n");
    jumps_dialog();
    EXPECT_EQ(setup.jumps_per_plot, 250);
}

TEST_F(NumberDialogs, StairsPower)
{
    keys("0\n7\n");
    stairs_dialog();
    EXPECT_EQ(setup.stairs_power, 7);
    EXPECT_EQ(count_lines("message: Out of range (1, 1000)!"), 1);
}

TEST_F(NumberDialogs, XiAcceptsAMinimumAboveTheMaximum)
{
    setup.dimension = 3;
    // The index may not exceed the dimension, so 4 is refused in three dimensions. The limits 5
    // and -5 are then taken as they are, where the Window dialog would ask again.
    keys("4\n3\n5\n-5\n");
    xi_dialog();
    EXPECT_EQ(count_lines("message: Out of range (1, 3)!"), 1);
    EXPECT_EQ(setup.xi_index, 3);
    EXPECT_EQ(setup.xi_min, 5.0);
    EXPECT_EQ(setup.xi_max, -5.0);
}

// ---------------------------------------------------------------- InitConds

using InitCondsDialog = DialogTest;

TEST_F(InitCondsDialog, CountsTheSetsGoneThrough)
{
    setup.dimension = 3;
    setup.ic_count = 4;
    setup.ic_table[1][0] = 8.0;
    keys("1\n\n-3\nn");
    initconds_dialog();
    EXPECT_EQ(setup.ic_count, 1);
    EXPECT_EQ(setup.ic_table[0][0], 1.0);
    EXPECT_EQ(setup.ic_table[0][1], 5.0);
    EXPECT_EQ(setup.ic_table[0][2], -3.0);
    EXPECT_EQ(setup.ic_table[1][0], 8.0);  // later sets are kept
}

TEST_F(InitCondsDialog, StopsAfterTheSixthSetWithoutAsking)
{
    setup.dimension = 1;
    // A y between two sets makes five questions for six sets. The script ends with the sixth
    // value, so a further question would use up the keys and end the run.
    keys("1\ny2\ny3\nY4\ny5\ny6\n");
    initconds_dialog();
    EXPECT_EQ(setup.ic_count, 6);
    for (int s = 0; s < 6; s++)
        EXPECT_EQ(setup.ic_table[s][0], s + 1.0);
    EXPECT_EQ(count_lines("prompt: Another set of Initial Conditions? (y or n)y"), 4);
    EXPECT_EQ(count_lines("prompt: Another set of Initial Conditions? (y or n)Y"), 1);
}

// ----------------------------------------------------------------- Window

using WindowDialog = DialogTest;

TEST_F(WindowDialog, AsksTheMaximumUntilItLiesAboveTheMinimum)
{
    // Puts the old maximum below the new minimum of 5, so that Enter alone gives a refused answer.
    // It is refused twice, then 6 is taken, and the last two Enters keep y.
    setup.x_max = 4.0;
    keys("5\n\n\n6\n\n\n");
    window_dialog();
    EXPECT_EQ(count_lines("message: Max x must be > than min x (5.000000)!"), 2);
    EXPECT_EQ(count_lines("prompt: Enter maximum x (4.000000): "), 2);
    EXPECT_EQ(count_lines("prompt: Enter maximum x (4.000000): 6"), 1);
    EXPECT_EQ(setup.x_min, 5.0);
    EXPECT_EQ(setup.x_max, 6.0);
    EXPECT_EQ(setup.y_min, -10.0);
    EXPECT_EQ(setup.y_max, 10.0);
}

// Asked again, the maximum shows the refused value that Enter alone keeps,
// not the window's old maximum.
TEST_F(WindowDialog, TheMaximumAskedAgainShowsWhatEnterKeeps)
{
    // The minimum is 5, then 4 and the kept 4 are refused and 6 passes. The prompt goes from the
    // window's 14 to the typed 4, which is what the counts below tell apart.
    keys("5\n4\n\n6\n\n\n");
    window_dialog();
    EXPECT_EQ(count_lines("prompt: Enter maximum x (14.000000): 4"), 1);
    EXPECT_EQ(count_lines("prompt: Enter maximum x (4.000000): "), 1);
    EXPECT_EQ(count_lines("prompt: Enter maximum x (4.000000): 6"), 1);
    EXPECT_EQ(count_lines("message: Max x must be > than min x (5.000000)!"), 2);
    EXPECT_EQ(setup.x_max, 6.0);
}

TEST_F(WindowDialog, AMinimumAtTheTopOfTheRangeIsAskedAgain)
{
    // No maximum up to 1e6 lies above 1e6: the minimum must come down.
    keys("1000000\n1000000\n\n\n2\n3\n\n\n");
    window_dialog();
    EXPECT_EQ(count_lines("message: Max x must be > than min x (1000000.000000)!"), 2);
    // The minimum asked again shows -14, the window's value from before the dialog, and not the
    // 1000000 that led nowhere.
    EXPECT_EQ(count_lines("prompt: Enter minimum x (-14.000000): 2"), 1);
    EXPECT_EQ(setup.x_min, 2.0);
    EXPECT_EQ(setup.x_max, 3.0);
    EXPECT_EQ(setup.y_min, -10.0);
}

TEST_F(WindowDialog, AsksZOnlyAboveTwoDimensions)
{
    setup.dimension = 2;
    // Four answers for four questions: a question about z would find no key.
    keys("-1\n1\n-2\n2\n");
    window_dialog();
    EXPECT_EQ(setup.x_min, -1.0);
    EXPECT_EQ(setup.y_max, 2.0);
    EXPECT_EQ(count_lines("prompt: Enter minimum z (-10.000000): "), 0);

    setup.dimension = 3;
    // Four Enters keep x and y. For z the minimum is 3, a maximum of 0 is refused and 4 is taken.
    keys("\n\n\n\n3\n0\n4\n");
    window_dialog();
    EXPECT_EQ(count_lines("message: Max z must be > than min z (3.000000)!"), 1);
    EXPECT_EQ(setup.z_min, 3.0);
    EXPECT_EQ(setup.z_max, 4.0);
}

// -------------------------------------------------------------- 3dProject

using ProjectionDialog = DialogTest;

TEST_F(ProjectionDialog, AsksOneIndexPerShownAxis)
{
    setup.dimension = 1;
    // One dimension leaves no choice of axes, so the dialog asks nothing and the transcript stays
    // empty.
    keys("");
    projection_dialog();
    EXPECT_TRUE(transcript().empty());

    setup.dimension = 2;
    // 3 exceeds the dimension and is asked again. The same index for both axes is allowed, and
    // axis_z is not asked for and keeps its 3.
    keys("3\n2\n2\n");
    projection_dialog();
    EXPECT_EQ(count_lines("message: Out of range (1, 2)!"), 1);
    EXPECT_EQ(setup.axis_x, 2);
    EXPECT_EQ(setup.axis_y, 2);
    EXPECT_EQ(setup.axis_z, 3);

    setup.dimension = 4;
    keys("4\n\n4\n");
    projection_dialog();
    EXPECT_EQ(setup.axis_x, 4);
    EXPECT_EQ(setup.axis_y, 2);
    EXPECT_EQ(setup.axis_z, 4);
}
// ------------------------------------------- what the screen shows afterwards

// Framebuffer rows [y1, y2): the TOP slot is rows 1..163, BOTTOM 166..328.
std::vector<uint8_t> screen_rows(int y1, int y2)
{
    return std::vector<uint8_t>(&gk_framebuffer[y1][0], &gk_framebuffer[y2][0]);
}
// The bounds are half-open and meet at 165, so each slot is compared with its surrounding rows and
// a stray line just outside a slot is caught too.
constexpr int TOP_Y1 = 0, TOP_Y2 = 165, BOTTOM_Y1 = 165, BOTTOM_Y2 = 330;

using ScreenAfterDialog = DialogTest;

// The Set up panel after each dialog equals a fresh drawing of it.
TEST_F(ScreenAfterDialog, SetupFieldsMatchAFreshPanel)
{
    struct Case {
        const char *current;
        int ic_count;
        const char *typed;
        void (*dialog)();
    } cases[] = {
        {"pend", 1, "3\n", dimension_dialog},
        {"lor3", 1, "1\n", dimension_dialog},  // Y and Z axis names erased
        {"lin2", 1, "pend\n", equation_dialog},
        {"pend", 1, "d", algorithm_dialog},
        {"hen2", 1, "r", algorithm_dialog},
        {"lin2", 1, "a2.5\nd-7\n\n", parameter_dialog},
        {"lin2", 1, "-1\n-20\n", time_dialog},
        {"lin2", 1, "0.025\n", step_dialog},
        {"lin2", 1, "1\n2\ny3\n4\nn", initconds_dialog},
        {"lin2", 3, "\n\nn", initconds_dialog},
        {"lin2", 1, "7\n", jumps_dialog},
        {"lin2", 1, "2\n1\n", projection_dialog},
        {"lor3", 1, "3\n1\n2\n", projection_dialog},
    };
    load_library(SMALL_LIBRARY);
    for (const Case &c : cases) {
        fresh_settings();
        reset_text_panels();
        make_current(c.current);
        setup.ic_count = c.ic_count;
        init_screen();
        std::vector<uint8_t> before = screen_rows(BOTTOM_Y1, BOTTOM_Y2);
        keys(c.typed);
        c.dialog();
        std::vector<uint8_t> after = screen_rows(BOTTOM_Y1, BOTTOM_Y2);
        draw_setup_panel();
        EXPECT_TRUE(after == screen_rows(BOTTOM_Y1, BOTTOM_Y2)) << c.current << " " << c.typed;
        EXPECT_FALSE(after == before) << c.current << " " << c.typed;
    }
}

// The plot views' labels and axes after the dialogs that change them equal
// a fresh drawing of the view.
TEST_F(ScreenAfterDialog, ViewLabelsMatchAFreshView)
{
    // lor3 is three-dimensional, so the Window scripts carry six numbers, two for each of x, y and
    // z.
    struct Case {
        int view;
        const char *typed;
        void (*dialog)();
    } cases[] = {
        {VIEW_PHASE_PORT, "-1\n1\n-2\n2\n-3\n3\n", window_dialog},
        {VIEW_CUT_PLANE, "-1\n1\n-2\n2\n-3\n3\n", window_dialog},
        {VIEW_MAP_POINCARE, "-1\n1\n-2\n2\n-3\n3\n", window_dialog},
        {VIEW_STAIRS, "-1\n1\n-2\n2\n-3\n3\n", window_dialog},
        {VIEW_STAIRS, "12\n", stairs_dialog},
        {VIEW_XI_VS_T, "2\n-3\n3\n", xi_dialog},
        {VIEW_PHASE_PORT, "2\n", dimension_dialog},
    };
    load_library(SMALL_LIBRARY);
    for (const Case &c : cases) {
        fresh_settings();
        reset_text_panels();
        reset_plot_pens();
        make_current("lor3");
        init_screen();
        // The dialog has to know which view the slot shows to update it, so the setting goes with
        // the drawing and comes before the dialog.
        setup.top_view = c.view;
        draw_view(c.view);
        std::vector<uint8_t> before = screen_rows(TOP_Y1, TOP_Y2);
        keys(c.typed);
        c.dialog();
        std::vector<uint8_t> after = screen_rows(TOP_Y1, TOP_Y2);
        draw_view(c.view);
        EXPECT_TRUE(after == screen_rows(TOP_Y1, TOP_Y2)) << c.view << " " << c.typed;
        EXPECT_FALSE(after == before) << c.view << " " << c.typed;
    }
}

TEST_F(ScreenAfterDialog, EquationPanelShowsTheNewEquation)
{
    load_library(SMALL_LIBRARY);
    // The two texts differ in length, so a line of the old one left standing would show against
    // the fresh drawing.
    std::ofstream("files/pend.txt") << "                pend\n\nx1' = x2\nx2' = -g/l sin x1\n";
    std::ofstream("files/lin2.txt") << "                lin2\n\nx1' = a x1 + b x2\n";
    make_current("lin2");
    init_screen();
    // The equation text takes the place of the Set up panel in the bottom slot, so that slot is
    // what gets compared.
    setup.bottom_view = VIEW_EQUATION;
    draw_view(VIEW_EQUATION);
    std::vector<uint8_t> before = screen_rows(BOTTOM_Y1, BOTTOM_Y2);
    keys("pend\n");
    equation_dialog();
    std::vector<uint8_t> after = screen_rows(BOTTOM_Y1, BOTTOM_Y2);
    draw_view(VIEW_EQUATION);
    EXPECT_TRUE(after == screen_rows(BOTTOM_Y1, BOTTOM_Y2));
    EXPECT_FALSE(after == before);
}

// The Dimension dialog switches the indicator off, so the indicator drawn in
// three dimensions leaves no trace, whether the new dimension is below three
// (the views draw nothing there) or not (a left-over indicator would no
// longer follow the rotations).
TEST_F(ScreenAfterDialog, DimensionDialogErasesTheRotatedAxesIndicator)
{
    load_library(SMALL_LIBRARY);
    for (const char *answer : {"2\n", "4\n"}) {
        SCOPED_TRACE(answer);
        make_current("lor3");
        init_screen();
        reset_rotations();
        setup.rotation_axes_on = 1;
        apply_rotation(0, 30.0);
        update_rotation_indicator(INDICATOR_DRAW);
        std::vector<uint8_t> with_indicator = screen_rows(TOP_Y1, TOP_Y2);
        keys(answer);
        dimension_dialog();
        ASSERT_EQ(setup.rotation_axes_on, 0);
        std::vector<uint8_t> after = screen_rows(TOP_Y1, TOP_Y2);
        draw_view(VIEW_PHASE_PORT);
        EXPECT_FALSE(after == with_indicator);
        EXPECT_TRUE(after == screen_rows(TOP_Y1, TOP_Y2));
    }
}

TEST_F(DimensionDialog, XiIndexStaysWithinTheNewDimension)
{
    load_library(SMALL_LIBRARY);
    make_current("lor3");
    init_screen();
    setup.top_view = VIEW_XI_VS_T;
    setup.xi_index = 3;
    draw_view(VIEW_XI_VS_T);
    keys("2\n");
    dimension_dialog();
    // 3 does not exist in two dimensions, so the index falls back to 1. The view must already be
    // labelled for it, which the comparison with a fresh drawing checks.
    EXPECT_EQ(setup.xi_index, 1);
    std::vector<uint8_t> after = screen_rows(TOP_Y1, TOP_Y2);
    draw_view(VIEW_XI_VS_T);
    EXPECT_TRUE(after == screen_rows(TOP_Y1, TOP_Y2));

    // 2 is valid in both the old and the new dimension and is therefore kept, not reset to 1.
    setup.xi_index = 2;
    keys("4\n");
    dimension_dialog();
    EXPECT_EQ(setup.xi_index, 2);
}

}  // namespace
