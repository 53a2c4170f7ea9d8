// The equation table's files: the library loader with both layouts and
// every kind of damaged record, the number rules it reads by, the postfix
// rows and the description text of the current equation.
#include "equations/records/equation_table.h"
#include "expr/current_rows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "dialogue/console/transcript.h"
#include "equations/records/library_reader.h"
#include "equations/records/library_record.h"
#include "shell/program_state.h"
#include "shell/records/setup_state.h"
#include "tests/support/kalivo_run.h"

namespace {

// Binary mode writes the bytes of text unchanged, and the stream writes by the string's length, so
// a NUL inside text reaches the file. The stream closes when the function returns, so a loader
// called next sees the whole content. An existing file at path is replaced.
void write_file(const std::string &path, const std::string &text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// The table and setup are program-wide, so each test begins by resetting them; the tests here rely
// on starting from an empty table.
class EquationFiles : public ::testing::Test {
protected:
    void SetUp() override { reset_program_state(); }

    // A library file of this test's own, holding text.
    std::string library(const std::string &name, const std::string &text)
    {
        std::string path = test_temp_path(name);
        write_file(path, text);
        return path;
    }
};

// ---- number rules -----------------------------------------------------------

TEST(FileNumbers, RealsAcceptedAndRefused)
{
    const struct {
        const char *word;
        int ok;
        double value;
    } cases[] = {
        {"1", 1, 1.0},     {"-0.5", 1, -0.5},    {"2.666667", 1, 2.666667},
        {".5", 1, 0.5},    {"5.", 1, 5.0},       {"+2", 1, 2.0},
        {"1e-3", 1, 1e-3}, {"-1E+2", 1, -100.0}, {"0.500000", 1, 0.5},
        {"", 0, 0},        {"e1", 0, 0},         {"3.4.5", 0, 0},
        {".", 0, 0},       {"-", 0, 0},          {"+", 0, 0},
        {"1e", 0, 0},      {"1e+", 0, 0},        {"0x10", 0, 0},
        {"inf", 0, 0},     {"nan", 0, 0},        {"1,5", 0, 0},
        {"--1", 0, 0},     {"1e999", 0, 0},      {"1.5a", 0, 0},
        {"a", 0, 0},       {"-.e1", 0, 0},
    };
    for (const auto &c : cases) {
        double v = -77.0;
        EXPECT_EQ(parse_file_double(c.word, &v), c.ok) << '"' << c.word << '"';
        EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -77.0) << '"' << c.word << '"';
    }
}

TEST(FileNumbers, IntegersAcceptedAndRefused)
{
    const struct {
        const char *word;
        int ok;
        int value;
    } cases[] = {
        {"0", 1, 0},
        {"12", 1, 12},
        {"-3", 1, -3},
        {"+4", 1, 4},
        {"007", 1, 7},
        {"2147483647", 1, 2147483647},
        {"-2147483648", 1, -2147483647 - 1},
        {"", 0, 0},
        {"-", 0, 0},
        {"1.0", 0, 0},
        {"1e2", 0, 0},
        {"3a", 0, 0},
        {"0x1", 0, 0},
        {"2147483648", 0, 0},
        {"99999999999999999999", 0, 0},
    };
    for (const auto &c : cases) {
        int v = -77;
        EXPECT_EQ(parse_file_int(c.word, &v), c.ok) << '"' << c.word << '"';
        EXPECT_EQ(v, c.ok ? c.value : -77) << '"' << c.word << '"';
    }
}

TEST(FileWords, LongWordIsCutButMeasured)
{
    std::string path = test_temp_path("words");
    write_file(path, "  short\n\tabcdefghij  \n");
    std::FILE *f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    // Six bytes hold five characters and the closing NUL, so "short" just fits and the ten-letter
    // word does not.
    char word[6];
    EXPECT_EQ(read_word(f, word, sizeof word), 5);
    EXPECT_STREQ(word, "short");
    // The return value is the length of the word in the file, not of what was stored. A caller
    // detects a cut word by a length that is not below the buffer size: here 10 against 6.
    EXPECT_EQ(read_word(f, word, sizeof word), 10);
    EXPECT_STREQ(word, "abcde");
    // The uncut rest "fghij" has been consumed with its word, so the next call meets only blanks
    // and reports the end of the file with -1.
    EXPECT_EQ(read_word(f, word, sizeof word), -1);
    std::fclose(f);
}

// ---- the loader -------------------------------------------------------------

// The editor's append layout: every item on a line of its own.
const char *ONE_PER_LINE =
    "osc\n1\n2\n1\na\n0.500000\nosc.e\n0\n"
    "map3\n0\n3\n2\nb\n-1.250000\nc\n3.000000\nmap3.e\n2\n0.100000\n-2.000000\n";
// The editor's rewrite layout: kind, dimension and count on one line.
const char *SHARED_LINE =
    "osc\n1 2 1\na\n0.500000\nosc.e\n0\n"
    "map3\n0 3 2\nb\n-1.250000\nc\n3.000000\nmap3.e\n2\n0.100000\n-2.000000\n";

TEST_F(EquationFiles, BothLayoutsReadTheSame)
{
    for (const char *text : {ONE_PER_LINE, SHARED_LINE}) {
        // Loading appends to the table, so without this reset the second layout would land in
        // slots 2 and 3 and the checks would look at the first layout's records.
        reset_equation_table();
        ASSERT_EQ(load_library_file(library("layout", text).c_str()), 1);
        // last_equation is the index of the last record, not a count: two records give 1, an empty
        // table gives -1.
        ASSERT_EQ(setup.last_equation, 1);
        const EquationRecord &osc = equation_table[0];
        EXPECT_STREQ(osc.name, "osc");
        EXPECT_EQ(osc.kind, 1);
        EXPECT_EQ(osc.dimension, 2);
        EXPECT_EQ(parameter_count(osc), 1);
        EXPECT_EQ(osc.parameters[0].letter, 'a');
        EXPECT_EQ(osc.parameters[0].value, 0.5);
        // The slot after the last parameter has letter 0. A record with one parameter, as here,
        // must leave slot 1 that way.
        EXPECT_EQ(osc.parameters[1].letter, 0);
        EXPECT_STREQ(osc.text_file, "osc.e");
        EXPECT_EQ(osc.constant_count, 0);

        const EquationRecord &map3 = equation_table[1];
        EXPECT_STREQ(map3.name, "map3");
        EXPECT_EQ(map3.kind, 0);
        EXPECT_EQ(map3.dimension, 3);
        EXPECT_EQ(parameter_count(map3), 2);
        EXPECT_EQ(map3.parameters[1].letter, 'c');
        EXPECT_EQ(map3.parameters[1].value, 3.0);
        EXPECT_STREQ(map3.text_file, "map3.e");
        EXPECT_EQ(map3.constant_count, 2);
        // An exact comparison, although 0.1 has no exact binary form: the reader has to round the
        // text to the same double as the compiler does for the literal.
        EXPECT_EQ(map3.constants[0], 0.1);
        EXPECT_EQ(map3.constants[1], -2.0);
        // The first unused slot keeps an empty name, so a load must not write past the records it
        // accepts.
        EXPECT_EQ(equation_table[2].name[0], '\0');
    }
}

// The writer's two layouts read back through the loader as the records they
// were, and the reader ends cleanly after the last one.
TEST_F(EquationFiles, WrittenRecordsReadBackInBothLayouts)
{
    ASSERT_EQ(load_library_file(library("source", ONE_PER_LINE).c_str()), 1);
    // Copies, so the expected values stand apart from the table while the records are written and
    // read again.
    const EquationRecord osc = equation_table[0], map3 = equation_table[1];
    for (RecordLayout layout : {ITEMS_ON_OWN_LINES, COUNTS_ON_ONE_LINE}) {
        std::string path = test_temp_path("written");
        std::FILE *out = std::fopen(path.c_str(), "w");
        ASSERT_NE(out, nullptr);
        write_library_record(out, osc, layout);
        write_library_record(out, map3, layout);
        // Closing flushes the written records, which must be in the file before it is opened again
        // for reading.
        std::fclose(out);

        std::FILE *in = std::fopen(path.c_str(), "r");
        ASSERT_NE(in, nullptr);
        EquationRecord back;
        const char *fault = nullptr;
        for (const EquationRecord *want : {&osc, &map3}) {
            ASSERT_EQ(read_library_record(in, back, &fault), RECORD_READ) << fault;
            EXPECT_STREQ(back.name, want->name);
            EXPECT_EQ(back.kind, want->kind);
            EXPECT_EQ(back.dimension, want->dimension);
            EXPECT_EQ(parameter_count(back), parameter_count(*want));
            for (int k = 0; k < parameter_count(*want); k++) {
                EXPECT_EQ(back.parameters[k].letter, want->parameters[k].letter);
                // Exact equality holds the writer to printing enough digits for these values, such
                // as -1.25 and 0.1, to come back as the same doubles.
                EXPECT_EQ(back.parameters[k].value, want->parameters[k].value);
            }
            EXPECT_STREQ(back.text_file, want->text_file);
            EXPECT_EQ(back.constant_count, want->constant_count);
            for (int k = 0; k < want->constant_count; k++)
                EXPECT_EQ(back.constants[k], want->constants[k]);
        }
        // The newline after the last record must not count as the start of another one: a clean
        // end gives RECORD_NONE, which is distinct from a record that breaks off.
        EXPECT_EQ(read_library_record(in, back, &fault), RECORD_NONE);
        std::fclose(in);
        std::remove(path.c_str());
    }
}

TEST_F(EquationFiles, TwoCharacterLetterKeepsItsFirst)
{
    // Blanks and newlines separate items alike, so a whole record may stand on one line: name rot,
    // kind 1, dimension 2, two parameters (om 1.5 and k 2), the text file and no constants. Of
    // "om" just the 'o' is stored; a third character would make the record damaged.
    load_library_file(library("letters", "rot 1 2 2 om 1.5 k 2 rot.e 0\n").c_str());
    ASSERT_EQ(setup.last_equation, 0);
    EXPECT_EQ(equation_table[0].parameters[0].letter, 'o');
    EXPECT_EQ(equation_table[0].parameters[0].value, 1.5);
    EXPECT_EQ(equation_table[0].parameters[1].letter, 'k');
    EXPECT_EQ(parameter_count(equation_table[0]), 2);
}

TEST_F(EquationFiles, SecondFileAppendsAndMissingFileChangesNothing)
{
    // Two records on one line, so last_equation becomes 1. It stays there through the missing and
    // the empty file, and the third record then takes slot 2.
    load_library_file(library("first", "one 1 1 0 one.e 0 two 0 1 0 two.e 0").c_str());
    EXPECT_EQ(load_library_file(test_temp_path("no-such-file").c_str()), 0);
    EXPECT_EQ(setup.last_equation, 1);
    // An empty file counts as loaded and returns 1, unlike a missing one, though neither adds a
    // record.
    EXPECT_EQ(load_library_file(library("empty", "").c_str()), 1);
    EXPECT_EQ(load_library_file(library("second", "\n three 1 2 0 three.e 0\n\n").c_str()), 1);
    EXPECT_EQ(setup.last_equation, 2);
    EXPECT_STREQ(equation_table[2].name, "three");
}

// A library file that is there but cannot be read says so in one line; a
// missing one is an empty library and says nothing.
TEST_F(EquationFiles, UnreadableFileIsNamedWithItsReason)
{
    // A folder stands in for an unreadable file. On Linux opening one for reading can succeed and
    // the error comes with the first read, so a loader that checked just the opening would take it
    // for an empty library.
    const std::string folder = test_temp_path("userdef-folder");
    mkdir(folder.c_str(), 0755);
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_library_file(folder.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              folder + ": cannot be read: Is a directory\n");
    EXPECT_EQ(setup.last_equation, -1);
    rmdir(folder.c_str());

    testing::internal::CaptureStdout();
    // The missing file returns 0 just as the unreadable one does, so the printed line is the sole
    // difference a user gets.
    EXPECT_EQ(load_library_file(test_temp_path("no-such-userdef").c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(EquationFiles, FileWithoutReadPermissionIsNamed)
{
    // Root bypasses the permission bits, so the chmod below would not stop the read and the
    // expected message would not appear.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads any file: no permission to take away";
    const std::string locked = library("locked", "one 1 1 0 one.e 0\n");
    chmod(locked.c_str(), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_library_file(locked.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              locked + ": cannot be read: Permission denied\n");
    EXPECT_EQ(setup.last_equation, -1);
}

TEST_F(EquationFiles, NothingLoadedLeavesTableEmpty)
{
    EXPECT_EQ(load_library_file(test_temp_path("missing-a").c_str()), 0);
    EXPECT_EQ(load_library_file(test_temp_path("missing-b").c_str()), 0);
    EXPECT_EQ(setup.last_equation, -1);
}

// A damaged record stops its file: the records before it stay, it and the
// ones after are not loaded, and one line names the file and the record.
TEST_F(EquationFiles, DamagedRecordStopsItsFile)
{
    const std::string good = "good 1 2 1 a 1 good.e 0\n";
    const std::string after = "after 1 2 0 after.e 0\n";
    using namespace std::string_literals;
    const struct {
        const char *what;
        std::string record;
        const char *why = nullptr;  // part of the line, where it matters here
    } cases[] = {
        {"name of 11 characters", "abcdefghijk 1 2 0 t.e 0"},
        // A name must be letters and digits: a NUL first would read as an
        // empty name, which hides every later record from the dialogs.
        {"name starting with a NUL byte", "\0bad 1 2 0 t.e 0"s, "other than a letter or digit"},
        {"name of a NUL byte alone", "\0 1 2 0 t.e 0"s, "other than a letter or digit"},
        {"name with a NUL byte inside", "ba\0d 1 2 0 t.e 0"s, "other than a letter or digit"},
        {"name with a hyphen", "my-eq 1 2 0 t.e 0", "other than a letter or digit"},
        {"name with a dot", "a.b 1 2 0 t.e 0", "other than a letter or digit"},
        {"name with a byte above 127", "caf\xe9 1 2 0 t.e 0", "other than a letter or digit"},
        {"name with a control byte", "a\x01 1 2 0 t.e 0", "other than a letter or digit"},
        {"text file name of 12 characters", "bad 1 2 0 abcdefgh.txt 0"},
        {"parameter count 13", "bad 1 2 13 a 1 t.e 0"},
        {"parameter count -1", "bad 1 2 -1 t.e 0"},
        {"constant count 10", "bad 1 2 0 t.e 10 1 2 3 4 5 6 7 8 9 10"},
        {"constant count -1", "bad 1 2 0 t.e -1"},
        {"dimension 0", "bad 1 0 0 t.e 0"},
        {"dimension 10", "bad 1 10 0 t.e 0"},
        {"kind not a number", "bad one 2 0 t.e 0"},
        {"dimension not a number", "bad 1 2.0 0 t.e 0"},
        {"parameter value not a number", "bad 1 2 1 a 3.4.5 t.e 0"},
        {"parameter value e1", "bad 1 2 1 a e1 t.e 0"},
        {"constant not a number", "bad 1 2 0 t.e 1 x"},
        {"parameter letter of 3 characters", "bad 1 2 1 abc 1 t.e 0"},
        {"file ends after the name", "bad"},
        {"file ends inside the parameters", "bad 1 2 2 a 1 b"},
        {"file ends before the constants", "bad 1 2 0 t.e 2 1.5"},
    };
    for (const auto &c : cases) {
        reset_equation_table();
        std::string path = library("damaged", good + c.record + "\n" + after);
        testing::internal::CaptureStdout();
        EXPECT_EQ(load_library_file(path.c_str()), 1) << c.what;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(setup.last_equation, 0) << c.what;
        EXPECT_STREQ(equation_table[0].name, "good") << c.what;
        EXPECT_EQ(equation_table[1].name[0], '\0') << c.what;
        EXPECT_EQ(equation_table[1].dimension, 0) << c.what;
        EXPECT_NE(out.find(path + ", record 2"), std::string::npos) << c.what << ": " << out;
        EXPECT_EQ(out.find('\n'), out.size() - 1) << c.what << ": " << out;
        if (c.why) {
            EXPECT_NE(out.find(c.why), std::string::npos) << c.what << ": " << out;
        }
    }
}

TEST_F(EquationFiles, NoMoreThanHundredRecords)
{
    std::string text;
    // One record more than fits: e0 to e99 fill slots 0 to 99, and e100 is the 101st, which must
    // be reported and dropped.
    for (int k = 0; k < 101; k++)
        text += "e" + std::to_string(k) + " 1 1 0 t.e 0\n";
    std::string path = library("many", text);
    testing::internal::CaptureStdout();
    load_library_file(path.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(setup.last_equation, MAX_EQUATIONS - 1);
    EXPECT_STREQ(equation_table[MAX_EQUATIONS - 1].name, "e99");
    EXPECT_NE(out.find(path + ", record 101"), std::string::npos) << out;

    // A further file finds the table full at its first record.
    std::string more = library("more", "extra 1 1 0 t.e 0\n");
    // The record number starts again with each file, so the message says record 1 although the
    // table already holds a hundred. The call still returns 1 because the file itself was
    // readable.
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_library_file(more.c_str()), 1);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(setup.last_equation, MAX_EQUATIONS - 1);
    EXPECT_NE(out.find(more + ", record 1"), std::string::npos) << out;
}

TEST_F(EquationFiles, ShippedLibraryHoldsTheFixedRecords)
{
    // These paths are relative, so the test needs a working directory that contains the shipped
    // files/ folder. Tests that change directory have to change back for this one to work.
    ASSERT_EQ(load_library_file("files/equation"), 1);
    EXPECT_EQ(load_library_file("files/userdef"), 1);
    // Both files are read, yet the count stops at the fixed records: the shipped userdef must add
    // none of its own.
    EXPECT_EQ(setup.last_equation, FIXED_EQUATIONS - 1);
    for (int k = 0; k <= setup.last_equation; k++) {
        EXPECT_TRUE(is_fixed_equation(equation_table[k].name)) << k;
        EXPECT_FALSE(is_user_equation(equation_table[k].name)) << k;
    }
}

TEST_F(EquationFiles, LookupsSeparateFixedFromUser)
{
    std::string text;
    // Whether a record is fixed depends on its slot, not on the file it came from. f0 to f61 fill
    // the 62 fixed slots, so "mine" lands in slot 62 and is the first user equation.
    for (int k = 0; k < FIXED_EQUATIONS; k++)
        text += "f" + std::to_string(k) + " 1 1 0 t.e 0\n";
    load_library_file(library("fixed", text).c_str());
    load_library_file(library("user", "mine 1 2 0 mine.e 0\n").c_str());
    EXPECT_TRUE(is_fixed_equation("f0"));
    EXPECT_TRUE(is_fixed_equation("f61"));
    EXPECT_FALSE(is_fixed_equation("mine"));
    EXPECT_TRUE(is_user_equation("mine"));
    EXPECT_FALSE(is_user_equation("f61"));
    // Names are compared with regard to case.
    EXPECT_FALSE(is_user_equation("Mine"));
    // Unused slots have empty names, so a lookup of "" must not match one of them.
    EXPECT_FALSE(is_fixed_equation(""));
    EXPECT_FALSE(is_user_equation(""));
}

TEST_F(EquationFiles, ParameterValueReadsTheCurrentEquation)
{
    // Both records have parameters, so a lookup in the wrong one shows: index 0 gives 1 in slot 0
    // but 4 in slot 1, the current equation.
    load_library_file(library("params", "a 1 1 1 p 1 a.e 0 b 1 2 3 p 4 q 5 r 6 b.e 0").c_str());
    setup.current_equation = 1;
    EXPECT_EQ(parameter_value(0), 4.0);
    EXPECT_EQ(parameter_value(2), 6.0);
    // A change in the table must show at once, so the value is read from the record at each call
    // and not from a copy made earlier.
    equation_table[1].parameters[2].value = -1.5;
    EXPECT_EQ(parameter_value(2), -1.5);
}

// ---- files read from files/ under the working directory ----------------------

// Runs in a working directory of its own with a files/ folder in it.
class DataDirectory : public EquationFiles {
protected:
    std::string old_cwd;
    std::string dir;

    void SetUp() override
    {
        // This override replaces the base version, so the reset of the program state happens only
        // through this explicit call.
        EquationFiles::SetUp();
        char buf[4096];
        // The old directory has to be noted before the chdir below, as TearDown returns to it.
        old_cwd = getcwd(buf, sizeof buf) ? buf : ".";
        // The counter lasts for the whole run and gives each test a folder name of its own; mkdir
        // fails on a folder that already exists.
        static int serial = 0;
        dir = test_temp_path("cwd" + std::to_string(++serial));
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((dir + "/files").c_str(), 0755), 0);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }

    // Later tests in the same process may use relative paths, so the working directory must not
    // stay in the temporary folder.
    void TearDown() override { ASSERT_EQ(chdir(old_cwd.c_str()), 0); }

    // Records 62.. of the given dimensions, after 62 fixed ones.
    void user_records(std::initializer_list<int> dimensions)
    {
        // The fixed slots are treated as taken without being filled, so the first record below
        // goes to slot 62. Another call starts at 62 again and overwrites the earlier user
        // records.
        setup.last_equation = FIXED_EQUATIONS - 1;
        for (int d : dimensions) {
            EquationRecord &r = equation_table[++setup.last_equation];
            // The remainder keeps the number to two digits, so the name is short, such as u62.
            std::snprintf(r.name, sizeof r.name, "u%d", setup.last_equation % 100);
            r.kind = 1;
            r.dimension = d;
        }
    }

    // The dimension is held in setup as well as in the record. Both are set together so that code
    // looping over setup.dimension matches the chosen equation.
    void make_current(int k)
    {
        setup.current_equation = k;
        setup.dimension = equation_table[k].dimension;
    }
};

TEST_F(DataDirectory, PostfixRowsOfEachUserEquation)
{
    user_records({2, 3, 1});
    // The rows stand one after another with no mark between equations, so an equation's place
    // follows from the dimensions before it. For equation 64 that is 2 + 3 = 5 rows to skip, which
    // leads to c1.
    write_file("files/postfix", "a1\na2\nb1\nb2\nb3\nc1\n");
    const struct {
        int equation;
        const char *rows[3];
    } cases[] = {
        {62, {"a1", "a2"}},
        {63, {"b1", "b2", "b3"}},
        {64, {"c1"}},
    };
    for (const auto &c : cases) {
        make_current(c.equation);
        ASSERT_EQ(load_current_postfix(), 1) << c.equation;
        // Only as many rows as the dimension are compared; the unused entries of the shorter cases
        // are null pointers.
        for (int i = 0; i < setup.dimension; i++)
            EXPECT_STREQ(current_postfix[i], c.rows[i]) << c.equation << " row " << i;
    }
}

TEST_F(DataDirectory, PostfixShortFileKeepsLaterRows)
{
    user_records({3});
    // Rows 1 and 2 get known text first. The file has one row for a dimension of 3, and the load
    // still succeeds, replacing row 0 and leaving these two as they were.
    std::snprintf(current_postfix[1], sizeof current_postfix[1], "old1");
    std::snprintf(current_postfix[2], sizeof current_postfix[2], "old2");
    write_file("files/postfix", "x1\n");
    make_current(62);
    EXPECT_EQ(load_current_postfix(), 1);
    EXPECT_STREQ(current_postfix[0], "x1");
    EXPECT_STREQ(current_postfix[1], "old1");
    EXPECT_STREQ(current_postfix[2], "old2");
}

TEST_F(DataDirectory, PostfixMissingOrOverlongFails)
{
    user_records({2});
    make_current(62);
    EXPECT_EQ(load_current_postfix(), 0);

    std::snprintf(current_postfix[0], sizeof current_postfix[0], "keep");
    // A row may have exactly POSTFIX_LENGTH characters. The added z makes it one too long, and the
    // second file shows that the limit itself is accepted.
    const std::string longest(POSTFIX_LENGTH, 'y');
    write_file("files/postfix", "x1\n" + longest + "z\n");
    EXPECT_EQ(load_current_postfix(), 0);
    // The first row of the file was good, yet x1 must not appear: an overlong row anywhere in the
    // equation leaves the current rows untouched.
    EXPECT_STREQ(current_postfix[0], "keep");

    write_file("files/postfix", "x1\n" + longest + "\n");
    EXPECT_EQ(load_current_postfix(), 1);
    EXPECT_EQ(std::string(current_postfix[1]), longest);
}

TEST_F(DataDirectory, DescriptionLinesOfSixtyFiveCharacters)
{
    user_records({2});
    make_current(62);
    std::snprintf(equation_table[62].text_file, sizeof equation_table[62].text_file, "u.e");
    // One line exactly as long as a text row, and one five characters longer, to show where the
    // text is split.
    const std::string l65(65, 'a'), l70 = std::string(65, 'b') + "ccccc";
    std::string text = "first\n" + l70 + "\n" + l65 + "\n" + "after\n";
    for (int k = 0; k < 20; k++)
        text += "more" + std::to_string(k) + "\n";
    write_file("files/u.e", text);
    ASSERT_EQ(load_equation_text(), 1);
    // The 70 characters fill row 1 with 65 and put the other five in row 2. The line of exactly 65
    // fills row 3, and its newline, read on its own, makes row 4 empty. "after" is row 5, more0 is
    // row 6, and so row 19 is more13; the lines beyond it do not matter here.
    EXPECT_STREQ(equation_text[0], "first");
    EXPECT_EQ(std::string(equation_text[1]), std::string(65, 'b'));
    EXPECT_STREQ(equation_text[2], "ccccc");
    EXPECT_EQ(std::string(equation_text[3]), l65);
    EXPECT_STREQ(equation_text[4], "");
    EXPECT_STREQ(equation_text[5], "after");
    EXPECT_STREQ(equation_text[19], "more13");

    // A shorter text after a long one: rows 2 and up held text such as "ccccc" and must be
    // emptied, or the old description would show below the new one.
    write_file("files/u.e", "only\nlines\n");
    ASSERT_EQ(load_equation_text(), 1);
    EXPECT_STREQ(equation_text[1], "lines");
    for (int k = 2; k < TEXT_LINES; k++)
        EXPECT_STREQ(equation_text[k], "") << k;
}

TEST_F(DataDirectory, MissingOrOutsideDescriptionIsReported)
{
    struct Case {
        const char *name;
        const char *message;
    };
    // u.e exists in files/ and beside it, so only the folder keeps it out.
    write_file("files/u.e", "inside\n");
    write_file("u.e", "outside\n");
    const Case cases[] = {{"gone.e", "Text file gone.e not found!"},
                          {"../u.e", "Text file ../u.e is not in files/!"},
                          {"./u.e", "Text file ./u.e is not in files/!"}};
    for (const Case &c : cases) {
        user_records({2});
        make_current(62);
        std::snprintf(equation_table[62].text_file, sizeof equation_table[62].text_file, "%s",
                      c.name);
        std::snprintf(equation_text[0], sizeof equation_text[0], "stale");
        ASSERT_EQ(transcript_open("transcript"), 1);
        EXPECT_EQ(load_equation_text(), 0) << c.name;
        transcript_close();
        EXPECT_STREQ(equation_text[0], "") << c.name;
        EXPECT_NE(read_text_file("transcript").find(c.message), std::string::npos) << c.name;
    }
}

}  // namespace
