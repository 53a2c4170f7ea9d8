// Export and import of the user's equations, in a scratch copy of files/:
// every shape of equation comes back with the same records and rows; each
// damaged or clashing equation is refused with the dialogue's messages and
// leaves everything as it was while the others of the file go in; files
// refused whole (not an export, too large, unreadable) add nothing.
#include "equations/equation_transfer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "equations/editor.h"
#include "equations/library_snapshot.h"
#include "equations/records/equation_table.h"
#include "equations/rhs.h"
#include "expr/current_rows.h"
#include "shell/records/setup_state.h"
#include "shell/transfer_commands.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

using Lines = std::vector<std::string>;

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// An equation as the dialogue is answered: parameters as letter and value.
struct Typed {
    std::string name;
    int kind, dimension;
    std::vector<std::pair<std::string, std::string>> parameters;
    Lines constants, formulas;
};

std::string add_keys(const Typed &e)
{
    std::string keys = "a\n" + e.name + "\n" + std::to_string(e.kind) + "\n" +
                       std::to_string(e.dimension) + "\n" + std::to_string(e.parameters.size()) +
                       "\n";
    for (const auto &p : e.parameters)
        keys += p.first + "\n" + p.second + "\n";
    keys += std::to_string(e.constants.size()) + "\n";
    for (const std::string &c : e.constants)
        keys += c + "\n";
    for (const std::string &f : e.formulas)
        keys += f + "\n";
    return keys;
}

// Every dimension 1..9, both kinds, no parameter to twelve, no constant to
// nine, every operator and function, negation where the compiler takes it.
const std::vector<Typed> SHAPES = {
    {"one", 0, 1, {{"r", "3.7"}}, {}, {"r*x1*(x1-x1*x1)"}},
    {"osc", 1, 2, {{"a", "0.5"}}, {}, {"x2", "-a*x1"}},
    {"lor3",
     1,
     3,
     {{"s", "10"}, {"r", "28"}, {"b", "2.666667"}},
     {},
     {"s*(x2-x1)", "x1*(r-x3)-x2", "x1*x2-b*x3"}},
    {"fun4",
     1,
     4,
     {},
     {"2.5", "-0.125"},
     {"sin(x1)+cos(x2)", "exp(-x3)*c1", "log(abs(x4)+c1)", "flr(x1)-x2/x3^c2"}},
    {"neg5",
     0,
     5,
     {{"k", "-2"}},
     {"1.5"},
     {"-x1^c1", "x1*(-x2)", "-(sin(x3))", "x4^x5^k", "(x1-x2)-(x3-x4)"}},
    {"six", 1, 6, {}, {}, {"x2", "x3", "x4", "x5", "x6", "-x1"}},
    {"seven", 1, 7, {{"m", "1"}}, {}, {"x2", "x3", "x4", "x5", "x6", "x7", "m*x1"}},
    {"eight",
     0,
     8,
     {},
     {"0.5"},
     {"x8*c1", "x1*c1", "x2*c1", "x3*c1", "x4*c1", "x5*c1", "x6*c1", "x7*c1"}},
    {"many9",
     1,
     9,
     {{"a", "1"},
      {"b", "2"},
      {"C", "3"},
      {"d", "4"},
      {"E", "5"},
      {"f", "6"},
      {"g", "7"},
      {"h", "8"},
      {"i", "9"},
      {"j", "10"},
      {"k", "11"},
      {"Z", "-100000"}},
     {"1", "2", "3", "4", "5", "6", "7", "8", "1000000"},
     {"a*x1+c1", "b*x2+c2", "C*x3+c3", "d*x4+c4", "E*x5+c5", "f*x6+c6", "g*x7+c7", "h*x8+c8",
      "i*x9+j*k/Z-c9"}},
};

class Transfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = enter_fresh_library_folder("transfer", old_cwd, sizeof old_cwd);
        ASSERT_FALSE(dir.empty());
        feed_keys("");
        load_library_file("files/equation");
        load_library_file("files/userdef");
        ASSERT_EQ(setup.last_equation, FIXED_EQUATIONS - 1);
    }

    void TearDown() override
    {
        library_file_fault = nullptr;
        ASSERT_EQ(chdir(old_cwd), 0);
    }

    void add(const Typed &e)
    {
        feed_more_keys(add_keys(e));
        add_or_delete_equation();
        ASSERT_GE(equation_named(e.name), FIXED_EQUATIONS) << e.name;
    }

    void remove(const std::string &name)
    {
        feed_more_keys("d\n" + name + "\n");
        add_or_delete_equation();
        ASSERT_LT(equation_named(name), 0) << name;
    }

    // The import of text as a file: what the report says of each equation.
    TransferReport import(const std::string &text, int *read = nullptr)
    {
        write_text("in.txt", text);
        TransferReport report;
        const int got = import_equations("in.txt", report);
        if (read)
            *read = got;
        return report;
    }

    std::string library_files() const
    {
        return read_text_file("files/userdef") + "|" + read_text_file("files/postfix");
    }

    // The right-hand side of the named equation at x.
    std::vector<double> rhs_of(const std::string &name, std::vector<double> x)
    {
        setup.current_equation = equation_named(name);
        setup.dimension = equation_table[setup.current_equation].dimension;
        EXPECT_EQ(load_current_postfix(), 1);
        std::vector<double> r(x.size(), 0.0);
        evaluate_rhs(x.data(), r.data(), RHS_UNCHECKED);
        setup.current_equation = 0;
        setup.dimension = 2;
        return r;
    }

    std::string dir;
    char old_cwd[4096] = {};
};

const std::string HEADER = std::string(TRANSFER_HEADER) + "\n";
const std::string OSC_BLOCK = "begin equation\nosc\n1\n2\n1\na\n0.500000\nosc.e\n0\n"
                              "x1'=x2\nx2'=-a*x1\nend equation\n";

TEST_F(Transfer, EveryShapeComesBackWithItsRecordAndRows)
{
    for (const Typed &e : SHAPES)
        add(e);
    const std::string files = library_files();
    std::vector<std::vector<double>> values;
    for (const Typed &e : SHAPES)
        values.push_back(rhs_of(e.name, {0.3, -1.2, 2.5, 0.7, -0.4, 1.1, 3.0, -2.0, 0.9}));

    TransferReport out;
    ASSERT_EQ(export_equations("out.txt", out), 1) << ::testing::PrintToString(out.failure);
    EXPECT_EQ(out.done(), (int)SHAPES.size());
    EXPECT_EQ(read_lines("out.txt")[0], TRANSFER_HEADER);
    for (const Typed &e : SHAPES)
        remove(e.name);
    EXPECT_EQ(library_files(), "|");

    int read = 0;
    const TransferReport in = import(read_text_file("out.txt"), &read);
    EXPECT_EQ(read, 1);
    EXPECT_EQ(in.done(), (int)SHAPES.size());
    for (const TransferEntry &entry : in.entries)
        EXPECT_TRUE(entry.done && entry.messages.empty())
            << entry.name << ::testing::PrintToString(entry.messages);
    // Appended as the dialogue appends: the same bytes, the same numbers.
    EXPECT_EQ(library_files(), files);
    for (size_t k = 0; k < SHAPES.size(); k++) {
        EXPECT_TRUE(exists("files/" + SHAPES[k].name + ".e"));
        EXPECT_EQ(rhs_of(SHAPES[k].name, {0.3, -1.2, 2.5, 0.7, -0.4, 1.1, 3.0, -2.0, 0.9}),
                  values[k])
            << SHAPES[k].name;
    }
    for (const char *scratch :
         {"files/temp", "files/temp2", "files/temp3", "files/temp4", "files/tempedit"})
        EXPECT_FALSE(exists(scratch)) << scratch;
}

TEST_F(Transfer, ExportWritesTheKeptRecordAndFormulas)
{
    add({"osc", 1, 2, {{"a", "0.5"}}, {}, {"x2", "-a * x1"}});
    add({"duo", 0, 1, {}, {"2.5"}, {"(x1) * sin x1 ^ c1"}});
    TransferReport out;
    ASSERT_EQ(export_equations("out.txt", out), 1);
    EXPECT_EQ(read_text_file("out.txt"),
              HEADER + OSC_BLOCK +
                  "begin equation\nduo\n0\n1\n0\nduo.e\n1\n2.500000\nx1'=x1*sin(x1)^c1\n"
                  "end equation\n");
}

TEST_F(Transfer, ExportWithNothingToWriteWritesNoFile)
{
    TransferReport out;
    EXPECT_EQ(export_equations("out.txt", out), 0);
    EXPECT_EQ(out.failure, Lines{"There are no equations of your own to export."});
    EXPECT_FALSE(exists("out.txt"));
}

// A row that no formula compiles to (files/postfix mended by hand) is said,
// and the other equations are written.
TEST_F(Transfer, ExportLeavesOutARowWithoutAFormula)
{
    write_text("files/userdef", "bad\n1\n1\n0\nbad.e\n0\nok\n1\n1\n0\nok.e\n0\n");
    write_text("files/postfix", "x1x1\nx1~\n");
    feed_keys("");
    load_library_file("files/equation");
    load_library_file("files/userdef");
    TransferReport out;
    ASSERT_EQ(export_equations("out.txt", out), 1);
    ASSERT_EQ(out.entries.size(), 2u);
    EXPECT_FALSE(out.entries[0].done);
    EXPECT_EQ(out.entries[0].messages, Lines{"x1' of bad cannot be written as a formula."});
    EXPECT_TRUE(out.entries[1].done);
    EXPECT_EQ(read_text_file("out.txt"),
              HEADER + "begin equation\nok\n1\n1\n0\nok.e\n0\nx1'=-x1\nend equation\n");
}

// One equation of OSC_BLOCK with line `line` (1 = its name) replaced, or
// removed when the replacement is "<cut>": refused with these messages,
// the last one naming the line of the file (the header is line 1).
struct Damage {
    int line;
    std::string with;
    Lines messages;
};

std::string damaged(const Damage &d)
{
    Lines lines;
    size_t start = 0, at;
    const std::string block = OSC_BLOCK;
    while ((at = block.find('\n', start)) != std::string::npos) {
        lines.push_back(block.substr(start, at - start));
        start = at + 1;
    }
    std::string text = HEADER;
    for (int i = 0; i < (int)lines.size(); i++) {
        if (i == d.line && d.with == "<cut>")
            break;
        text += (i == d.line ? d.with : lines[i]) + "\n";
    }
    return text;
}

TEST_F(Transfer, DamagedOrClashingEquationIsRefusedWithTheDialoguesMessages)
{
    add({"taken", 1, 1, {}, {}, {"x1"}});
    const std::string before = library_files();
    const Damage cases[] = {
        {1,
         "lorenz",
         {"lorenz is in the fixed library!", "lorenz was not added (line 3: the name)."}},
        {1,
         "taken",
         {"taken has already been defined!", "Delete old one before adding new eqn.",
          "taken was not added (line 3: the name)."}},
        {1, "my-eq", {"Use letters and digits only!", "my-eq was not added (line 3: the name)."}},
        {1, "", {"Use letters and digits only!", "The equation was not added (line 3: the name)."}},
        {1,
         "abcdefghi",
         {"Too many characters in equation name!", "abcdefghi was not added (line 3: the name)."}},
        {1,
         "MORE",
         {"MORE is a keyword, choose another!", "MORE was not added (line 3: the name)."}},
        {2, "2", {"Out of range (0, 1)!", "osc was not added (line 4: the kind)."}},
        {3, "x", {"\"x\" is not a whole number.", "osc was not added (line 5: the dimension)."}},
        {3, "10", {"Out of range (1, 9)!", "osc was not added (line 5: the dimension)."}},
        {4,
         "13",
         {"Out of range (0, 12)!", "osc was not added (line 6: the number of parameters)."}},
        {5,
         "ab",
         {"Parameter name should be a single letter!",
          "osc was not added (line 7: a parameter's name)."}},
        {6,
         "0.5x",
         {"\"0.5x\" is not a number.", "osc was not added (line 8: a parameter's value)."}},
        {6,
         "1e3",
         {"\"1e3\" is not a number.", "osc was not added (line 8: a parameter's value)."}},
        {6,
         "200000",
         {"Out of range (-100000, 100000)!", "osc was not added (line 8: a parameter's value)."}},
        {7,
         "much.too.long",
         {"The text file name is not a word of 1 to 11 characters.",
          "osc was not added (line 9: the text file name)."}},
        {8,
         "10",
         {"Out of range (0, 9)!", "osc was not added (line 10: the number of constants)."}},
        {9,
         "x2'=x2",
         {"The line does not start with x1'=.", "osc was not added (line 11: the formula x1'=)."}},
        {10, "x2'=x3", {"ILLEGAL VARIABLE x3", "osc was not added (line 12: the formula x2'=)."}},
        {10,
         "x2'=2*x1",
         {"ILLEGAL SYMBOL  2 -- try again", "osc was not added (line 12: the formula x2'=)."}},
        {10,
         "x2'=x1+",
         {"Illegal sequence of characters ...", "Expression didn't terminate properly!",
          "osc was not added (line 12: the formula x2'=)."}},
        {10,
         "x2'=" + std::string(80, 'a'),
         {"The formula is longer than 79 characters.",
          "osc was not added (line 12: the formula x2'=)."}},
        {11,
         "x3'=x1",
         {"\"end equation\" was expected.",
          "osc was not added (line 13: the end of the equation)."}},
        {11,
         "<cut>",
         {"The file ends before the end of the equation.",
          "osc was not added (line 13: the end of the equation)."}},
        {6,
         "<cut>",
         {"The file ends before a parameter's value.",
          "osc was not added (line 8: a parameter's value)."}},
        {9,
         "end equation",
         {"\"end equation\" comes before the formula x1'=.",
          "osc was not added (line 11: the formula x1'=)."}},
    };
    for (const Damage &d : cases) {
        feed_more_keys("");
        const TransferReport in = import(damaged(d));
        // An early "end equation" leaves the rest of the block as stray lines.
        ASSERT_GE(in.entries.size(), 1u) << d.with;
        EXPECT_EQ(in.done(), 0) << d.with;
        EXPECT_EQ(in.entries[0].messages, d.messages) << d.with;
        EXPECT_EQ(library_files(), before) << d.with;
        EXPECT_EQ(setup.last_equation, FIXED_EQUATIONS) << d.with;
        EXPECT_FALSE(exists("files/osc.e")) << d.with;
        EXPECT_TRUE(messages().empty()) << "shown on the prompt line: " << d.with;
    }
}

TEST_F(Transfer, TheOthersOfTheFileGoInAndASecondImportAddsNothing)
{
    const std::string file = HEADER + OSC_BLOCK + "stray line\n\n" +
                             "begin equation\nbad\n1\n1\n0\nbad.e\n0\nx1'=x2\nend equation\n\n" +
                             "begin equation\nsq\n0\n1\n0\nsq.e\n0\nx1'=x1*x1\nend equation\n";
    const TransferReport first = import(file);
    ASSERT_EQ(first.entries.size(), 4u);
    EXPECT_TRUE(first.entries[0].done);
    EXPECT_EQ(first.entries[1].name, "");
    EXPECT_EQ(
        first.entries[1].messages,
        Lines{"Line 14: \"begin equation\" was expected; the lines up to the next are left out."});
    EXPECT_EQ(first.entries[2].name, "bad");
    EXPECT_EQ(first.entries[2].messages,
              (Lines{"ILLEGAL VARIABLE x2", "bad was not added (line 23: the formula x1'=)."}));
    EXPECT_TRUE(first.entries[3].done);
    EXPECT_EQ(first.done(), 2);
    EXPECT_EQ(first.refused(), 2);
    EXPECT_EQ(read_text_file("files/userdef"),
              "osc\n1\n2\n1\na\n0.500000\nosc.e\n0\nsq\n0\n1\n0\nsq.e\n0\n");
    EXPECT_EQ(read_text_file("files/postfix"), "x2\na~x1*\nx1x1*\n");
    EXPECT_EQ(read_text_file("files/osc.e"), "                osc\n\nx1' = x2\nx2' = -a*x1\n");

    const std::string kept = library_files();
    const TransferReport second = import(file);
    EXPECT_EQ(second.done(), 0);
    EXPECT_EQ(second.entries[0].messages,
              (Lines{"osc has already been defined!", "Delete old one before adding new eqn.",
                     "osc was not added (line 3: the name)."}));
    EXPECT_EQ(library_files(), kept);
}

// The files of one equation cannot be written (each scratch file of its
// edit in turn): that one is refused with nothing of it kept, the next
// goes in. The import's own checks of files/ are the first edit counted.
int edits, fault_step;
int fail_in_first_equation(int step)
{
    edits += step == 1;
    return edits == 2 && step == fault_step ? EIO : 0;
}

TEST_F(Transfer, AnEquationWhoseFilesCannotBeWrittenIsLeftOutWhole)
{
    const struct {
        int step;
        const char *message;
    } cases[] = {
        {8, "Cannot write files/osc.e!"},    {9, "Cannot write files/osc.e!"},
        {10, "Cannot write files/postfix!"}, {11, "Cannot write files/postfix!"},
        {12, "Cannot write files/userdef!"}, {13, "Cannot write files/userdef!"},
    };
    for (const auto &c : cases) {
        write_text("files/userdef", "");
        write_text("files/postfix", "");
        std::remove("files/sq.e");
        feed_keys("");
        load_library_file("files/equation");
        edits = 0;
        fault_step = c.step;
        library_file_fault = fail_in_first_equation;
        const TransferReport in = import(
            HEADER + OSC_BLOCK + "begin equation\nsq\n0\n1\n0\nsq.e\n0\nx1'=x1*x1\nend equation\n");
        library_file_fault = nullptr;
        ASSERT_EQ(in.entries.size(), 2u);
        EXPECT_FALSE(in.entries[0].done);
        EXPECT_EQ(in.entries[0].messages, (Lines{c.message, "osc was not added."})) << c.step;
        EXPECT_TRUE(in.entries[1].done);
        EXPECT_EQ(library_files(), "sq\n0\n1\n0\nsq.e\n0\n|x1x1*\n") << c.step;
        EXPECT_FALSE(exists("files/osc.e"));
        EXPECT_LT(equation_named("osc"), 0);
        EXPECT_EQ(equation_named("sq"), FIXED_EQUATIONS);
    }
}

// The table's last place taken by the file's equations: the ones after it
// are refused as the dialogue refuses an add, and the others stay.
TEST_F(Transfer, EquationsPastAFullTableAreRefused)
{
    std::string file = HEADER;
    const int room = MAX_EQUATIONS - FIXED_EQUATIONS;
    for (int i = 0; i < room + 2; i++)
        file +=
            "begin equation\ne" + std::to_string(i) + "\n0\n1\n0\ne.e\n0\nx1'=-x1\nend equation\n";
    const TransferReport in = import(file);
    EXPECT_EQ(in.done(), room);
    EXPECT_EQ(setup.last_equation, MAX_EQUATIONS - 1);
    ASSERT_EQ(in.entries.size(), (size_t)room + 2);
    for (int i = room; i < room + 2; i++)
        EXPECT_EQ(in.entries[i].messages,
                  (Lines{"No space left for new equations!", "Delete an old one to make space.",
                         "e" + std::to_string(i) + " was not added (line " +
                             std::to_string(2 + 9 * i + 1) + ": the name)."}));
    EXPECT_EQ(read_lines("files/postfix").size(), (size_t)room);
}

TEST_F(Transfer, FilesRefusedWholeAddNothing)
{
    const std::string block = "begin equation\nsq\n0\n1\n0\nsq.e\n0\nx1'=x1*x1\nend equation\n";
    std::string mib = HEADER + block;
    mib += std::string(TRANSFER_FILE_LIMIT - mib.size(), '\n');
    const struct {
        std::string text;
        Lines failure;
    } cases[] = {
        {mib + "\n", {"in.txt is larger than 1 MiB: it was not read."}},
        {"KALIVO equations 2\n" + block,
         {"in.txt is not a file of exported equations:",
          "its first line is not \"KALIVO equations 1\"."}},
        {"",
         {"in.txt is not a file of exported equations:",
          "its first line is not \"KALIVO equations 1\"."}},
        {HEADER + "\n\n", {"The file holds no equations."}},
        {HEADER + block.substr(0, 20) + std::string(1, '\0') + block.substr(20),
         {"in.txt holds a NUL byte: it is not a text file."}},
    };
    for (const auto &c : cases) {
        int read = -1;
        const TransferReport in = import(c.text, &read);
        EXPECT_EQ(read, 0);
        EXPECT_EQ(in.failure, c.failure);
        EXPECT_TRUE(in.entries.empty());
        EXPECT_EQ(library_files(), "|");
    }
    TransferReport missing;
    EXPECT_EQ(import_equations("no-such-file.txt", missing), 0);
    ASSERT_EQ(missing.failure.size(), 1u);
    EXPECT_EQ(missing.failure[0].rfind("Cannot read no-such-file.txt: ", 0), 0u);
    // Exactly 1 MiB is read.
    int read = 0;
    EXPECT_EQ(import(mib, &read).done(), 1);
    EXPECT_EQ(read, 1);
}

// What the page is told of its requests, and the prompt line's messages.
std::string told_text, told_file;
void tell(const char *text, const char *file)
{
    told_text = text;
    told_file = file;
}

TEST_F(Transfer, ThePagesRequestsSayWhatCameOfThem)
{
    add({"osc", 1, 2, {{"a", "0.5"}}, {}, {"x2", "-a*x1"}});
    tell_transfer = tell;
    feed_more_keys("x");  // the key that ends the closing notice
    export_equations_command();
    EXPECT_EQ(told_file, "kalivo-equations-1.txt");
    EXPECT_EQ(told_text, "1 equation exported to kalivo-equations-1.txt.");
    EXPECT_EQ(read_text_file("kalivo-equations-1.txt"), HEADER + OSC_BLOCK);
    EXPECT_EQ(count_exchange("notice: 1 equation exported to kalivo-equations-1.txt."), 1);

    write_text(IMPORT_FILE, HEADER + OSC_BLOCK +
                                "begin equation\nsq\n0\n1\n0\nsq.e\n0\nx1'=x1*x1\nend equation\n" +
                                "begin equation\nbad\n0\n1\n0\nbad.e\n0\nx1'=x2\nend equation\n");
    feed_more_keys("x");
    import_equations_command();
    tell_transfer = nullptr;
    EXPECT_FALSE(exists(IMPORT_FILE));
    EXPECT_EQ(told_file, "");
    EXPECT_EQ(told_text, "Import: 1 equation added, 2 refused.\nAdded: sq.\n"
                         "osc was refused: osc has already been defined! Delete old one before "
                         "adding new eqn. osc was not added (line 3: the name).\n"
                         "bad was refused: ILLEGAL VARIABLE x2 bad was not added (line 30: the "
                         "formula x1'=).");
    // The prompt line shows each refusal's messages, then the outcome.
    EXPECT_EQ(messages(),
              (Lines{"osc has already been defined!", "Delete old one before adding new eqn.",
                     "osc was not added (line 3: the name).", "ILLEGAL VARIABLE x2",
                     "bad was not added (line 30: the formula x1'=)."}));
    EXPECT_EQ(count_exchange("notice: Import: 1 equation added, 2 refused."), 1);
    EXPECT_GE(equation_named("sq"), FIXED_EQUATIONS);

    // The page is told of the first hundred refusals, and how many more.
    std::string many = HEADER;
    for (int i = 0; i < 105; i++)
        many += "begin equation\nlorenz\nend equation\n";
    write_text(IMPORT_FILE, many);
    tell_transfer = tell;
    feed_more_keys("x");
    import_equations_command();
    EXPECT_EQ(told_text.rfind("Import: 0 equations added, 105 refused.\nlorenz was refused: ", 0),
              0u);
    EXPECT_EQ(std::count(told_text.begin(), told_text.end(), '\n'), 101);
    EXPECT_EQ(told_text.substr(told_text.rfind('\n')), "\n... and 5 more.");

    // A file refused whole is removed as well, and nothing is added.
    write_text(IMPORT_FILE, "not equations\n");
    tell_transfer = tell;
    feed_more_keys("x");
    import_equations_command();
    tell_transfer = nullptr;
    EXPECT_FALSE(exists(IMPORT_FILE));
    EXPECT_EQ(told_text, "Import: the file was refused, nothing added.\n"
                         "kalivo-import.txt is not a file of exported equations: its first line "
                         "is not \"KALIVO equations 1\".");
}

}  // namespace
