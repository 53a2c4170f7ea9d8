// The equation editor driven in-process by key scripts, in a scratch copy
// of files/: the questions and refusals, the exact contents of
// files/userdef, files/postfix and the description files after adds and
// deletes, the current equation after a delete, and the edits that must
// leave everything as it was (unwritable files, damaged files, an add cut
// short).
#include "equations/editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dialogue/console/prompt_line.h"
#include "equations/records/equation_table.h"
#include "equations/rhs.h"
#include "expr/current_rows.h"
#include "numerics/steppers.h"
#include "shell/commands.h"
#include "shell/program_state.h"
#include "shell/records/setup_state.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int USER = FIXED_EQUATIONS;

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Keys of a whole add: name, kind, dimension, parameters (letter, value),
// constants, formulas.
std::string add_keys(const std::string &name, int kind, int dimension,
                     const std::vector<std::pair<std::string, std::string>> &parameters,
                     const std::vector<std::string> &constants,
                     const std::vector<std::string> &formulas)
{
    std::string keys = "a\n" + name + "\n" + std::to_string(kind) + "\n" +
                       std::to_string(dimension) + "\n" + std::to_string(parameters.size()) + "\n";
    for (const auto &p : parameters)
        keys += p.first + "\n" + p.second + "\n";
    keys += std::to_string(constants.size()) + "\n";
    for (const std::string &c : constants)
        keys += c + "\n";
    for (const std::string &f : formulas)
        keys += f + "\n";
    return keys;
}

const std::string OSC_KEYS = add_keys("osc", 1, 2, {{"a", "0.5"}}, {}, {"x2", "-a*x1"});
const std::string OSC_USERDEF = "osc\n1\n2\n1\na\n0.500000\nosc.e\n0\n";
const std::string OSC_POSTFIX = "x2\na~x1*\n";
const std::string OSC_TEXT = "                osc\n\nx1' = x2\nx2' = -a*x1\n";

const std::string DUO_KEYS = add_keys("duo", 0, 1, {}, {"2.5"}, {"x1 * c1"});
const std::string DUO_USERDEF = "duo\n0\n1\n0\nduo.e\n1\n2.500000\n";
const std::string DUO_POSTFIX = "x1c1*\n";
const std::string DUO_TEXT = "                duo\n\nx1' = x1 * 2.500 \n";

// Each test in its own directory holding a files/ folder with the shipped
// fixed library and empty user files.
class Editor : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = enter_fresh_library_folder("editor", old_cwd, sizeof old_cwd);
        ASSERT_FALSE(dir.empty());
    }

    void TearDown() override { ASSERT_EQ(chdir(old_cwd), 0); }

    // Fresh settings, the library loaded from files/, keys from script.
    void start(const std::string &script)
    {
        feed_keys(script);
        load_library_file("files/equation");
        load_library_file("files/userdef");
        ASSERT_GE(setup.last_equation, FIXED_EQUATIONS - 1);
    }

    // The next keys, the table and settings kept.
    void more_keys(const std::string &script) { feed_more_keys(script); }

    void expect_no_scratch_files()
    {
        for (const char *scratch :
             {"files/temp", "files/temp2", "files/temp3", "files/temp4", "files/tempedit"})
            EXPECT_FALSE(exists(scratch)) << scratch;
    }

    void make_current(const char *name)
    {
        for (int k = USER; k <= setup.last_equation; k++)
            if (std::strcmp(equation_table[k].name, name) == 0) {
                setup.current_equation = k;
                setup.dimension = equation_table[k].dimension;
                ASSERT_EQ(load_current_postfix(), 1);
                return;
            }
        FAIL() << name << " is not in the table";
    }

    std::string dir;
    char old_cwd[4096] = {};
};

TEST_F(Editor, AddDeleteAddLeavesExactFiles)
{
    start(OSC_KEYS);
    add_or_delete_equation();
    ASSERT_EQ(setup.last_equation, USER);
    EXPECT_EQ(read_text_file("files/userdef"), OSC_USERDEF);
    EXPECT_EQ(read_text_file("files/postfix"), OSC_POSTFIX);
    EXPECT_EQ(read_text_file("files/osc.e"), OSC_TEXT);
    EXPECT_EQ(setup.current_equation, 0);  // a new equation is not made current

    more_keys(DUO_KEYS);
    add_or_delete_equation();
    EXPECT_EQ(read_text_file("files/userdef"), OSC_USERDEF + DUO_USERDEF);
    EXPECT_EQ(read_text_file("files/postfix"), OSC_POSTFIX + DUO_POSTFIX);
    EXPECT_EQ(read_text_file("files/duo.e"), DUO_TEXT);

    more_keys("d\nosc\n");
    add_or_delete_equation();
    EXPECT_EQ(read_text_file("files/userdef"), "duo\n0 1 0\nduo.e\n1\n2.500000\n");
    EXPECT_EQ(read_text_file("files/postfix"), DUO_POSTFIX);
    EXPECT_FALSE(exists("files/osc.e"));
    ASSERT_EQ(setup.last_equation, USER);
    EXPECT_STREQ(equation_table[USER].name, "duo");
    EXPECT_STREQ(equation_table[USER + 1].name, "");

    // Added again with two parameters: the record holds exactly those.
    more_keys(add_keys("osc", 1, 2, {{"k", "2"}, {"m", "4"}}, {}, {"x2", "-k/m*x1"}));
    add_or_delete_equation();
    const EquationRecord &osc = equation_table[USER + 1];
    EXPECT_EQ(parameter_count(osc), 2);
    EXPECT_EQ(osc.parameters[1].letter, 'm');
    EXPECT_EQ(osc.parameters[2].letter, 0);
    EXPECT_EQ(read_text_file("files/userdef"),
              "duo\n0 1 0\nduo.e\n1\n2.500000\n"
              "osc\n1\n2\n2\nk\n2.000000\nm\n4.000000\nosc.e\n0\n");
    EXPECT_EQ(read_text_file("files/postfix"), DUO_POSTFIX + "x2\nk~m/x1*\n");
    expect_no_scratch_files();

    // Each equation, made current, evaluates its own formulas.
    make_current("osc");
    double x[2] = {3.0, 1.0}, r[2];
    evaluate_rhs(x, r, RHS_UNCHECKED);
    EXPECT_EQ(r[0], 1.0);
    EXPECT_EQ(r[1], -1.5);
    make_current("duo");
    evaluate_rhs(x, r, RHS_UNCHECKED);
    EXPECT_EQ(r[0], 7.5);
}

// The files, as they were loaded at start-up, give the same table again.
TEST_F(Editor, WrittenFilesLoadBack)
{
    start(OSC_KEYS + DUO_KEYS);
    add_or_delete_equation();
    add_or_delete_equation();
    EquationRecord added[2] = {equation_table[USER], equation_table[USER + 1]};
    reset_equation_table();
    load_library_file("files/equation");
    load_library_file("files/userdef");
    ASSERT_EQ(setup.last_equation, USER + 1);
    for (int k = 0; k < 2; k++) {
        const EquationRecord &got = equation_table[USER + k];
        EXPECT_STREQ(got.name, added[k].name);
        EXPECT_EQ(got.kind, added[k].kind);
        EXPECT_EQ(got.dimension, added[k].dimension);
        EXPECT_STREQ(got.text_file, added[k].text_file);
        EXPECT_EQ(parameter_count(got), parameter_count(added[k]));
        EXPECT_EQ(got.constant_count, added[k].constant_count);
    }
}

TEST_F(Editor, NameRules)
{
    // Keys past nine characters are refused: the name ends only at Enter.
    start("more\nMORE\nabcdefghia b\na-b\nlorenz\nMyEq1\n"
          "More\n"
          "\n");
    char name[10];
    ASSERT_EQ(ask_new_equation_name(name), 1);
    EXPECT_STREQ(name, "MyEq1");
    EXPECT_EQ(messages(),
              (Lines{"MORE is a keyword, choose another!", "MORE is a keyword, choose another!",
                     "Too many characters in equation name!", "Use letters and digits only!",
                     "lorenz is in the fixed library!"}));
    ASSERT_EQ(ask_new_equation_name(name), 1);
    EXPECT_STREQ(name, "More");
    EXPECT_EQ(ask_new_equation_name(name), 0);
}

TEST_F(Editor, NameOfAnEquationAlreadyDefined)
{
    start(OSC_KEYS + "a\nosc\nabc12345\n1\n1\n0\n0\nx1\n");
    add_or_delete_equation();
    add_or_delete_equation();
    const Lines got = messages();
    EXPECT_EQ(got,
              (Lines{"osc has already been defined!", "Delete old one before adding new eqn."}));
    EXPECT_STREQ(equation_table[USER + 1].name, "abc12345");
}

TEST_F(Editor, ParameterAndNumberRules)
{
    start("a\nrules\n2\n1\n1\n3\n"
          "aba11\na \na\n0.1234567\n"  // keys past two characters are refused
          "a\nZ\n200000\n-3\n"
          "c\n1\n"
          "10\n0\n"
          "x1*a+Z-c\n");
    add_or_delete_equation();
    EXPECT_EQ(
        messages(),
        (Lines{"Out of range (0, 1)!", "Parameter name should be a single letter!",
               "Parameter name should be a single letter!", "Two parameters cannot have same name!",
               "Out of range (-100000, 100000)!", "Out of range (0, 9)!"}));
    const EquationRecord &rules = equation_table[USER];
    EXPECT_EQ(rules.kind, 1);
    EXPECT_EQ(rules.dimension, 1);
    EXPECT_EQ(rules.parameters[0].letter, 'a');
    EXPECT_EQ(rules.parameters[0].value, 0.1234567);  // as typed, in memory
    EXPECT_EQ(rules.parameters[1].letter, 'Z');
    EXPECT_EQ(rules.parameters[1].value, -3);
    EXPECT_EQ(rules.parameters[2].letter, 'c');
    EXPECT_EQ(read_text_file("files/userdef"),
              "rules\n1\n1\n3\na\n0.123457\nZ\n-3.000000\nc\n1.000000\nrules.e\n0\n");
    EXPECT_EQ(read_text_file("files/postfix"), "x1a*Z+c-\n");
}

TEST_F(Editor, FormulasAreAskedAgainUntilTheyCompile)
{
    start(add_keys("two", 1, 2, {}, {"-1.25", "3"}, {"", "2*x1", "x1+x3", "c1*x2", "x1 - c2"}));
    add_or_delete_equation();
    EXPECT_EQ(messages(), (Lines{"ILLEGAL SYMBOL  2 -- try again", "ILLEGAL VARIABLE x3"}));
    Lines prompts;
    for (const std::string &line : exchanges())
        if (line.rfind("prompt: x", 0) == 0)
            prompts.push_back(line);
    EXPECT_EQ(prompts, (Lines{"prompt: x1'=", "prompt: x1'=2*x1", "prompt: x1'=x1+x3",
                              "prompt: x1'=c1*x2", "prompt: x2'=x1 - c2"}));
    EXPECT_EQ(read_text_file("files/two.e"),
              "                two\n\nx1' = -1.250 *x2\nx2' = x1 - 3.000 \n");
    EXPECT_EQ(exchanges().back(), "notice:  ");
}

TEST_F(Editor, EquationWithNothingWritesSixLines)
{
    start(add_keys("bare", 0, 1, {}, {}, {"x1"}));
    add_or_delete_equation();
    EXPECT_EQ(read_text_file("files/userdef"), "bare\n0\n1\n0\nbare.e\n0\n");
}

TEST_F(Editor, CommandAnswers)
{
    start("\nx\nD\nlorenz\nnothere\n\n");
    add_or_delete_equation();  // no input
    add_or_delete_equation();  // neither a nor d: nothing, no message
    EXPECT_EQ(messages(), Lines());
    add_or_delete_equation();  // D deletes
    EXPECT_EQ(messages(),
              (Lines{"Cannot delete from fixed library!", "There is no such equation!"}));
    EXPECT_EQ(setup.last_equation, USER - 1);
}

TEST_F(Editor, FullTableRefusesAtOnce)
{
    start("a\nnever\n");
    for (int k = USER; k < MAX_EQUATIONS; k++) {
        std::snprintf(equation_table[k].name, sizeof equation_table[k].name, "u%d", k);
        equation_table[k].dimension = 1;
    }
    setup.last_equation = MAX_EQUATIONS - 1;
    add_or_delete_equation();
    EXPECT_EQ(messages(),
              (Lines{"No space left for new equations!", "Delete an old one to make space."}));
    EXPECT_EQ(exchanges().size(), 3u);  // the a/d question and the two messages
}

TEST_F(Editor, DeletingBeforeTheCurrentKeepsItCurrent)
{
    start(OSC_KEYS + DUO_KEYS);
    add_or_delete_equation();
    add_or_delete_equation();
    make_current("duo");
    setup.algorithm = 0;
    double x[1] = {2.0}, r[1];
    evaluate_rhs(x, r, RHS_UNCHECKED);
    EXPECT_EQ(r[0], 5.0);

    more_keys("d\nosc\n");
    add_or_delete_equation();
    EXPECT_EQ(setup.current_equation, USER);
    EXPECT_STREQ(equation_table[setup.current_equation].name, "duo");
    EXPECT_EQ(setup.dimension, 1);
    EXPECT_EQ(setup.algorithm, 0);
    evaluate_rhs(x, r, RHS_UNCHECKED);
    EXPECT_EQ(r[0], 5.0);
    EXPECT_EQ(read_text_file("files/postfix"), DUO_POSTFIX);
    EXPECT_EQ(messages(), Lines());
    ASSERT_EQ(load_current_postfix(), 1);
    EXPECT_STREQ(current_postfix[0], "x1c1*");
}

TEST_F(Editor, DeletingTheCurrentGoesBackToTheDefault)
{
    start(OSC_KEYS + DUO_KEYS);
    add_or_delete_equation();
    add_or_delete_equation();
    make_current("osc");
    setup.algorithm = 1;
    more_keys("d\nosc\n");
    equation_edit_command();
    EXPECT_EQ(setup.current_equation, 0);
    EXPECT_EQ(setup.dimension, 2);
    EXPECT_EQ(setup.algorithm, 3);
    EXPECT_EQ(messages(), Lines{"Current equation is set to default."});
    EXPECT_STREQ(equation_table[USER].name, "duo");
}

// The description file removed is always the name's, whatever text_file says.
TEST_F(Editor, DeleteRemovesTheNamedDescriptionFile)
{
    write_text("files/userdef", "odd 1 1 0 other.txt 0\n");
    write_text("files/postfix", "x1\n");
    write_text("files/odd.e", "x\n");
    write_text("files/other.txt", "x\n");
    start("d\nodd\n");
    add_or_delete_equation();
    EXPECT_FALSE(exists("files/odd.e"));
    EXPECT_TRUE(exists("files/other.txt"));
    EXPECT_EQ(read_text_file("files/userdef"), "");
    EXPECT_EQ(read_text_file("files/postfix"), "");
    expect_no_scratch_files();
}

// ---- edits that must change nothing -----------------------------------------

struct Snapshot {
    std::string userdef, postfix;
    int last_equation;
};

Snapshot snapshot()
{
    return {read_text_file("files/userdef"), read_text_file("files/postfix"), setup.last_equation};
}

void expect_unchanged(const Snapshot &before)
{
    EXPECT_EQ(read_text_file("files/userdef"), before.userdef);
    EXPECT_EQ(read_text_file("files/postfix"), before.postfix);
    EXPECT_EQ(setup.last_equation, before.last_equation);
    EXPECT_STREQ(equation_table[before.last_equation + 1].name, "");
}

// A library file that cannot be written (here a folder in its place, which
// no user can write): refused before any question, nothing changed.
TEST_F(Editor, UnwritableLibraryRefusesAnAdd)
{
    for (const char *path : {"files/userdef", "files/postfix"}) {
        write_text("files/userdef", OSC_USERDEF);
        write_text("files/postfix", OSC_POSTFIX);
        std::remove(path);
        ASSERT_EQ(mkdir(path, 0755), 0);
        start(DUO_KEYS);
        const Snapshot before = snapshot();
        add_or_delete_equation();
        EXPECT_EQ(messages(), (Lines{std::string("Cannot write ") + path + "!",
                                     "The equation was not added."}));
        EXPECT_EQ(exchanges().size(), 3u) << "no question after the refusal";
        expect_unchanged(before);
        EXPECT_FALSE(exists("files/duo.e"));
        rmdir(path);
    }
}

TEST_F(Editor, UnwritableLibraryRefusesADelete)
{
    write_text("files/userdef", OSC_USERDEF);
    std::remove("files/postfix");
    ASSERT_EQ(mkdir("files/postfix", 0755), 0);
    write_text("files/osc.e", OSC_TEXT);
    start("d\nosc\n");
    const Snapshot before = snapshot();
    add_or_delete_equation();
    EXPECT_EQ(messages(), (Lines{"Cannot write files/postfix!", "Nothing was deleted."}));
    expect_unchanged(before);
    EXPECT_STREQ(equation_table[USER].name, "osc");
    EXPECT_TRUE(exists("files/osc.e"));
    expect_no_scratch_files();
}

// A file that fails only when the add is written (its description file):
// none of the three is written, the record leaves the table again.
// A description file of the new name that is there already (the user's own
// text, or a folder) is never written over: the name is asked again.
TEST_F(Editor, AddNeverWritesOverAnExistingDescriptionFile)
{
    for (const bool folder : {false, true}) {
        write_text("files/userdef", OSC_USERDEF);
        write_text("files/postfix", OSC_POSTFIX);
        if (folder)
            ASSERT_EQ(mkdir("files/duo.e", 0755), 0);
        else
            write_text("files/duo.e", "my own notes\n");
        start("a\nduo\n\n");
        const Snapshot before = snapshot();
        add_or_delete_equation();
        EXPECT_EQ(messages(), (Lines{"files/duo.e is there already!", "Choose another name."}));
        EXPECT_EQ(count_exchange("prompt: Enter equation name(MAX 8): duo"), 1);
        expect_unchanged(before);
        expect_no_scratch_files();
        if (folder)
            rmdir("files/duo.e");
        else
            EXPECT_EQ(read_text_file("files/duo.e"), "my own notes\n");
        std::remove("files/duo.e");
    }
}

// An add cut short (the keys end in the middle of the formulas, as when the
// window is closed) has written nothing.
TEST_F(Editor, AddCutShortWritesNothing)
{
    write_text("files/userdef", OSC_USERDEF);
    write_text("files/postfix", OSC_POSTFIX);
    start("a\nhalf\n1\n2\n0\n0\nx2\n");
    const std::string userdef = read_text_file("files/userdef");
    EXPECT_THROW(add_or_delete_equation(), KeysUsedUp);
    EXPECT_EQ(read_text_file("files/userdef"), userdef);
    EXPECT_EQ(read_text_file("files/postfix"), OSC_POSTFIX);
    EXPECT_FALSE(exists("files/half.e"));
    expect_no_scratch_files();
}

// Escape at any question of an add or a delete leaves it: nothing written,
// the table as before, one message. The next add is asked as usual.
TEST_F(Editor, EscapeLeavesAnAddOrADelete)
{
    // The answers of an add of "duo2": one parameter, one constant, two rows.
    const std::vector<std::string> answers = {"duo2", "1", "2", "1",  "k",
                                              "2",    "1", "3", "x2", "-k*x1"};
    const struct {
        const char *name;
        size_t answered;    // answers given before the question left
        const char *typed;  // typed there before the Escape
    } cases[] = {
        {"the name", 0, "du"},
        {"the kind", 1, ""},
        {"the dimension", 2, "2"},
        {"the number of parameters", 3, ""},
        {"a parameter's letter", 4, ""},
        {"a parameter's value", 5, "2.5"},
        {"the number of constants", 6, ""},
        {"a constant", 7, ""},
        {"the first formula", 8, "x"},
        {"the last formula", 9, "-k*"},
        {"a question asked again", 1, "7\n"},
    };
    for (const auto &c : cases) {
        write_text("files/userdef", OSC_USERDEF);
        write_text("files/postfix", OSC_POSTFIX);
        std::string keys = "a\n";
        for (size_t i = 0; i < c.answered; i++)
            keys += answers[i] + "\n";
        start(keys + c.typed + "<Esc>");
        const Snapshot before = snapshot();
        add_or_delete_equation();
        const Lines said = messages();
        ASSERT_FALSE(said.empty()) << c.name;
        EXPECT_EQ(said.back(), "The equation was not added.") << c.name;
        EXPECT_EQ(std::count(said.begin(), said.end(), "The equation was not added."), 1) << c.name;
        expect_unchanged(before);
        EXPECT_FALSE(exists("files/duo2.e")) << c.name;
        expect_no_scratch_files();
    }

    start("d\nos<Esc>");
    const Snapshot before = snapshot();
    add_or_delete_equation();
    EXPECT_EQ(messages(), Lines{"Nothing was deleted."});
    expect_unchanged(before);
    EXPECT_STREQ(equation_table[USER].name, "osc");

    // At the first question, before add or delete is chosen.
    for (const char *typed : {"<Esc>", "a<Esc>"}) {
        start(typed);
        add_or_delete_equation();
        EXPECT_EQ(messages(), Lines{"Nothing was added or deleted."}) << typed;
        expect_unchanged(before);
    }

    more_keys(DUO_KEYS);
    add_or_delete_equation();
    EXPECT_EQ(read_text_file("files/userdef"), OSC_USERDEF + DUO_USERDEF);
    // After the command Escape is typed like any other key.
    more_keys("x<Esc>\n");
    char answer[6];
    EXPECT_EQ(read_prompt("? ", answer, 5), 1);
    EXPECT_STREQ(answer, "x\x1b");
    EXPECT_EQ(prompt_escaped(), 0);
}

// A damaged record in files/userdef: deleting would lose the records after
// it, so nothing is deleted.
TEST_F(Editor, DamagedUserdefRefusesADelete)
{
    const std::string damaged = OSC_USERDEF + DUO_USERDEF + "broken 1 x\n";
    write_text("files/userdef", damaged);
    write_text("files/postfix", OSC_POSTFIX + DUO_POSTFIX);
    start("d\nosc\n");
    const Snapshot before = snapshot();
    add_or_delete_equation();
    EXPECT_EQ(messages(), (Lines{"files/userdef is damaged!", "Nothing was deleted."}));
    expect_unchanged(before);
    EXPECT_STREQ(equation_table[USER].name, "osc");
    expect_no_scratch_files();
}

// Postfix lines beyond those the records own (an add cut short between its
// two files) are dropped by the next add, whose rows then come where the
// loader reads them.
TEST_F(Editor, AddAfterStrayPostfixLines)
{
    write_text("files/userdef", OSC_USERDEF);
    write_text("files/postfix", OSC_POSTFIX + "stray\n");
    start(DUO_KEYS);
    add_or_delete_equation();
    EXPECT_EQ(read_text_file("files/postfix"), OSC_POSTFIX + DUO_POSTFIX);
    make_current("duo");
    EXPECT_STREQ(current_postfix[0], "x1c1*");
}

// A postfix file short of the records' lines would hand the new rows to an
// older record: the add is refused before any question.
TEST_F(Editor, ShortPostfixRefusesAnAdd)
{
    write_text("files/userdef", OSC_USERDEF + DUO_USERDEF);
    write_text("files/postfix", OSC_POSTFIX);
    start(add_keys("three", 1, 1, {}, {}, {"x1"}));
    const Snapshot before = snapshot();
    add_or_delete_equation();
    EXPECT_EQ(messages(), (Lines{"files/postfix has no rows for duo (record 2 of files/userdef)!",
                                 "Mend it before adding or deleting equations.",
                                 "The equation was not added."}));
    EXPECT_EQ(exchanges().size(), 4u);
    expect_unchanged(before);
}

// A files/userdef whose last item has no line end keeps it apart from the
// appended record.
TEST_F(Editor, AddAfterAFileWithoutAFinalLineEnd)
{
    write_text("files/userdef", "osc 1 2 1 a 0.5 osc.e 0");
    write_text("files/postfix", OSC_POSTFIX);
    start(DUO_KEYS);
    add_or_delete_equation();
    EXPECT_EQ(read_text_file("files/userdef"), "osc 1 2 1 a 0.5 osc.e 0\n" + DUO_USERDEF);
}

// A postfix file short of the current equation's lines: a message and 0,
// never the formulas of the equation current before.
TEST_F(Editor, ShortPostfixNeverGivesAnotherEquationsFormulas)
{
    start(OSC_KEYS + DUO_KEYS);
    add_or_delete_equation();
    add_or_delete_equation();
    make_current("osc");
    double x[2] = {3.0, 1.0}, r[2];
    evaluate_rhs(x, r, RHS_UNCHECKED);
    EXPECT_EQ(r[0], 1.0);
    write_text("files/postfix", OSC_POSTFIX);  // duo's line lost
    more_keys("");
    setup.current_equation = USER + 1;
    setup.dimension = 1;
    load_current_postfix();
    evaluate_rhs(x, r, RHS_UNCHECKED);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(messages(), Lines{"ERROR - check postfix file!!!"});
}

// Built-in 18 typed with its parameters and a constant for x3' = 1: the
// same orbit, step for step.
TEST_F(Editor, TypedForcedOscillatorFollowsTheBuiltin)
{
    start(add_keys("forced2", 1, 3,
                   {{"w", "0.9"}, {"c", "0.1"}, {"f", "1"}, {"k", "1"}, {"m", "1"}}, {"1"},
                   {"x2", "-(c/m)*x2-(k/m)*x1+(f/m)*cos(w*x3)", "c1"}));
    add_or_delete_equation();
    ASSERT_STREQ(equation_table[18].name, "forced");
    make_current("forced2");
    EXPECT_STREQ(current_postfix[1], "cm/~x2*km/x1*-fm/wx3*&*+");
    setup.algorithm = 3;
    setup.step_size = 0.1;
    double typed[MAX_DIMENSION] = {1, 0, 0}, built_in[MAX_DIMENSION] = {1, 0, 0};
    double out[MAX_DIMENSION];
    bool beyond = false;
    for (int n = 0; n < 300; n++) {
        setup.current_equation = 18;
        beyond |= step_runge_kutta(built_in, out, setup.step_size);
        std::memcpy(built_in, out, sizeof out);
        setup.current_equation = USER;
        beyond |= step_runge_kutta(typed, out, setup.step_size);
        std::memcpy(typed, out, sizeof out);
    }
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(typed[i], built_in[i]) << "x" << i + 1;
    EXPECT_NEAR(typed[2], 30.0, 1e-9);
    EXPECT_FALSE(beyond);
}

// ---- through the program ------------------------------------------------------

// The PhasePort plot area of the default screen, and its first orbit colour.
constexpr int PLOT_X1 = 208, PLOT_Y1 = 2, PLOT_X2 = 511, PLOT_Y2 = 162;
constexpr uint32_t ORBIT_RGB = 0x00AAAA;

// Typed in with the editor, chosen through the Dimension and Equation
// dialogs, a user equation draws the orbit of the built-in with the same
// formula; deleting it gives back the files as they were.
TEST(EditorThroughTheProgram, TypedEquationDrawsTheBuiltinsOrbit)
{
    const std::string dir = test_fresh_path("editor-program");
    const std::string copy = "rm -rf '" + dir + "' && mkdir -p '" + dir + "' && cp -r '" +
                             KALIVO_SOURCE_DIR + "/files' '" + dir + "/'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    const std::string userdef = read_text_file(dir + "/files/userdef");
    const std::string postfix = read_text_file(dir + "/files/postfix");
    const std::string user_png = dir + "/user.png", builtin_png = dir + "/builtin.png";
    const std::string keys =
        "UA" +
        add_keys("forced2", 1, 3, {{"w", "0.9"}, {"c", "0.1"}, {"f", "1"}, {"k", "1"}, {"m", "1"}},
                 {"1"}, {"x2", "-(c/m)*x2-(k/m)*x1+(f/m)*cos(w*x3)", "c1"}) +
        "N"
        "D3\n"
        "Eforced2\n"
        "G<Snap " +
        user_png + ">" +
        "C"
        "Eforced\n"
        "G<Snap " +
        builtin_png + ">" + "UAd\nforced2\n";
    const KalivoResult run = run_kalivo(keys, {}, dir);
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<uint32_t> user = png_pixels(user_png), builtin = png_pixels(builtin_png);
    ASSERT_EQ(user.size(), 640u * 350u);
    ASSERT_EQ(builtin.size(), user.size());
    int orbit = 0, differ = 0;
    for (int y = PLOT_Y1; y < PLOT_Y2; y++)
        for (int x = PLOT_X1; x < PLOT_X2; x++) {
            orbit += user[y * 640 + x] == ORBIT_RGB;
            differ += user[y * 640 + x] != builtin[y * 640 + x];
        }
    EXPECT_GT(orbit, 100) << "the orbit was drawn";
    EXPECT_EQ(differ, 0);

    EXPECT_EQ(read_text_file(dir + "/files/userdef"), userdef);
    EXPECT_EQ(read_text_file(dir + "/files/postfix"), postfix);
    EXPECT_FALSE(exists(dir + "/files/forced2.e"));
    EXPECT_FALSE(exists(dir + "/files/temp"));
}

TEST(FormulaDisplayLine, ReplacesConstantsByTheirValues)
{
    reset_program_state();
    setup.last_equation = USER;
    equation_table[USER].constant_count = 2;
    equation_table[USER].constants[0] = 2.5;
    equation_table[USER].constants[1] = -1000000;
    struct Case {
        const char *formula;
        int i;
        const char *line;
    } cases[] = {
        {"x1*c1", 2, "x2' = x1*2.500 "},
        {"c2 + c1", 1, "x1' = -1000000.000  + 2.500 "},
        {"cos(x1)", 3, "x3' = cos(x1)"},
        {"  c", 1, "x1' =   c"},
    };
    for (const Case &c : cases) {
        char line[256];
        formula_display_line(c.formula, line, sizeof line, c.i);
        EXPECT_STREQ(line, c.line) << c.formula;
    }
}

}  // namespace
