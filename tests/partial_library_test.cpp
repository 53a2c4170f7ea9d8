// Ad/DelEqn on a user library that was not loaded whole, through the real
// program: a fixed library of the wrong size (files/userdef left unloaded),
// files/userdef loaded only up to a damaged record, files/postfix short of
// the records' rows. Each add and delete is refused with the file and the
// record named, and no file changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/kalivo_run.h"

namespace {

const std::string SHIPPED = std::string(KALIVO_SOURCE_DIR) + "/files";

// Records of three user equations, the second of which may be damaged.
const std::string FIRST = "neg\n1\n1\n0\nneg.e\n0\n";
const std::string SECOND = "sq\n1\n1\n0\nsq.e\n0\n";
const std::string THIRD = "lin\n1\n2\n1\na\n3.000000\nlin.e\n0\n";
const std::string ROWS = "x1~\nx1x1^\nax2*\nx1~\n";

struct Case {
    const char *what;
    int fixed;  // records kept in files/equation
    std::string userdef;
    std::string postfix;
    std::vector<std::string> refusal;  // the two lines
};

const Case CASES[] = {
    {"fixed library of 10 records",
     10,
     FIRST + SECOND + THIRD,
     ROWS,
     {"files/equation holds 10 records, not 62!",
      "Mend files/equation before adding or deleting equations."}},
    {"damaged second record",
     62,
     FIRST + "sq\n1\n12\n0\nsq.e\n0\n" + THIRD,
     ROWS,
     {"files/userdef is damaged at record 2!", "Mend it before adding or deleting equations."}},
    {"name with a NUL byte",
     62,
     FIRST + std::string(1, '\0') + SECOND + THIRD,
     ROWS,
     {"files/userdef is damaged at record 2!", "Mend it before adding or deleting equations."}},
    {"postfix short by the third record's rows",
     62,
     FIRST + SECOND + THIRD,
     "x1~\nx1x1^\n",
     {"files/postfix has no rows for lin (record 3 of files/userdef)!",
      "Mend it before adding or deleting equations."}},
};

std::string library_dir(const Case &c)
{
    static int serial = 0;
    const std::string dir = test_temp_path("partial" + std::to_string(++serial));
    const std::string cmd = "mkdir -p '" + dir + "' && cp -R '" + SHIPPED + "' '" + dir + "/'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    const std::vector<std::string> lines = read_lines(SHIPPED + "/equation");
    std::ofstream equation(dir + "/files/equation");
    for (int i = 0; i < c.fixed && i < (int)lines.size(); i++)
        equation << lines[i] << "\n";
    std::ofstream(dir + "/files/userdef", std::ios::binary) << c.userdef;
    std::ofstream(dir + "/files/postfix", std::ios::binary) << c.postfix;
    for (const char *name : {"neg", "sq", "lin"})
        std::ofstream(dir + "/files/" + name + ".e") << std::string(16, ' ') << name << "\n";
    return dir;
}

std::vector<std::string> messages_in(const std::string &transcript)
{
    std::vector<std::string> out;
    for (const std::string &line : read_lines(transcript))
        if (line.rfind("message: ", 0) == 0)
            out.push_back(line.substr(9));
    return out;
}

TEST(PartialLibrary, AddAndDeleteAreRefusedAndChangeNothing)
{
    const struct {
        const char *keys;
        const char *last;
    } edits[] = {
        {"UAa\nQy", "The equation was not added."},
        {"UAd\nQy", "Nothing was deleted."},
    };
    for (const Case &c : CASES) {
        for (const auto &edit : edits) {
            const std::string dir = library_dir(c);
            const std::string transcript = dir + "/t.txt";
            const KalivoResult r = run_kalivo(edit.keys, {"--transcript", transcript}, dir);
            EXPECT_EQ(r.status, 0) << c.what;
            const std::vector<std::string> messages = messages_in(transcript);
            std::vector<std::string> want = c.refusal;
            want.push_back(edit.last);
            EXPECT_EQ(messages, want) << c.what << ", " << edit.keys;
            EXPECT_EQ(read_text_file(dir + "/files/userdef"), c.userdef) << c.what;
            EXPECT_EQ(read_text_file(dir + "/files/postfix"), c.postfix) << c.what;
            EXPECT_FALSE(read_text_file(dir + "/files/neg.e").empty()) << c.what;
            EXPECT_TRUE(read_text_file(dir + "/files/new.e").empty()) << c.what;
            std::system(("rm -rf '" + dir + "'").c_str());
        }
    }
}

}  // namespace
