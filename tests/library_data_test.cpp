// Checks of the data shipped in files/: the fixed library files/equation,
// the description text of every record, and the empty user library and
// postfix file. The files are read here with a reader of their own, so that
// a fault in the data and a fault in the loader are told apart.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string data_path(const std::string &name)
{
#ifdef KALIVO_SOURCE_DIR
    return std::string(KALIVO_SOURCE_DIR) + "/files/" + name;
#else
    return "files/" + name;
#endif
}

struct Parameter {
    std::string letter;  // the word as written: one or two characters
    double value;
};

struct Record {
    std::string name;
    long kind;
    long dimension;
    std::vector<Parameter> parameters;
    std::string text_file;
    std::vector<double> constants;
};

// Whole-word conversions: a trailing character or an empty word fails.
bool to_long(const std::string &word, long &out)
{
    if (word.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    out = std::strtol(word.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool to_double(const std::string &word, double &out)
{
    if (word.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    out = std::strtod(word.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

// Reads the library file format: white-space separated items, records to
// the end of the file. Returns false, with a reason, on any malformed item
// or a record cut off by the end of the file.
bool read_library(const std::string &path, std::vector<Record> &records, std::string &error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);

    size_t i = 0;
    auto next = [&](std::string &w) {
        if (i >= words.size())
            return false;
        w = words[i++];
        return true;
    };
    while (i < words.size()) {
        Record r;
        std::string w;
        long count = 0;
        auto fail = [&](const std::string &what) {
            error = what + " in record " + std::to_string(records.size());
            return false;
        };
        next(r.name);
        if (!next(w) || !to_long(w, r.kind))
            return fail("kind");
        if (!next(w) || !to_long(w, r.dimension))
            return fail("dimension");
        if (!next(w) || !to_long(w, count) || count < 0)
            return fail("parameter count");
        for (long k = 0; k < count; ++k) {
            Parameter p;
            if (!next(p.letter) || !next(w) || !to_double(w, p.value))
                return fail("parameter " + std::to_string(k));
            r.parameters.push_back(p);
        }
        if (!next(r.text_file))
            return fail("text file");
        if (!next(w) || !to_long(w, count) || count < 0)
            return fail("constant count");
        for (long k = 0; k < count; ++k) {
            double c;
            if (!next(w) || !to_double(w, c))
                return fail("constant " + std::to_string(k));
            r.constants.push_back(c);
        }
        records.push_back(r);
    }
    return true;
}

std::vector<std::string> read_lines(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The catalogue's grouping of the 62 built-ins by kind and dimension.
struct Group {
    int first, last;
    long kind, dimension;
};
const Group GROUPS[] = {
    {0, 14, 1, 2},  {15, 15, 1, 1}, {16, 30, 1, 3}, {31, 38, 1, 4},
    {39, 46, 0, 1}, {47, 59, 0, 2}, {60, 61, 0, 3},
};

// How many parameters each built-in formula reads (p1 .. pk), by index.
const int FORMULA_PARAMETERS[62] = {
    4, 4, 1, 6, 1, 1, 1, 1, 4, 4,  // 0 - 9
    4, 1, 3, 2, 3, 4, 3, 9, 5, 1,  // 10 - 19
    2, 1, 1, 3, 2, 2, 4, 1, 5, 3,  // 20 - 29
    4, 2, 2, 1, 3, 3, 6, 3, 5, 1,  // 30 - 39
    2, 4, 1, 1, 1, 3, 2, 4, 0, 2,  // 40 - 49
    2, 2, 2, 2, 2, 2, 4, 1, 1, 0,  // 50 - 59
    9, 5,                          // 60 - 61
};

const double PI = 3.14159265358979;
// The Equation dialog shows each name on a menu button 75 pixels wide whose
// label starts 3 pixels in: nine 8-pixel characters fit, a tenth would run
// over the frame (the file format itself allows ten).
const size_t NAME_LENGTH = 9;
const int FIXED_RECORDS = 62;
const int MAX_PARAMETERS = 12;
const int MAX_CONSTANTS = 9;
const size_t TEXT_LINES = 20;
// The panel reads a line in pieces of 65 characters including its line end,
// so a line of 65 characters would leave its line end for an empty second
// entry; 64 is the longest line that fills exactly one entry.
const size_t TEXT_LINE_LENGTH = 64;
// The half-size Equation panel shows this many lines.
const size_t HALF_PANEL_LINES = 10;

class LibraryData : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(read_library(data_path("equation"), records, error)) << error;
    }
    std::vector<Record> records;
};

TEST_F(LibraryData, HoldsOneRecordPerBuiltIn)
{
    EXPECT_EQ(records.size(), static_cast<size_t>(FIXED_RECORDS));
}

TEST_F(LibraryData, NamesAreShortLowerCaseAndUnique)
{
    std::set<std::string> seen;
    for (size_t k = 0; k < records.size(); ++k) {
        const std::string &name = records[k].name;
        SCOPED_TRACE("record " + std::to_string(k) + " " + name);
        EXPECT_GE(name.size(), 1u);
        EXPECT_LE(name.size(), NAME_LENGTH);
        for (char c : name)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
                << "character '" << c << "'";
        EXPECT_NE(name, "more");  // the Equation dialog's word for the next page
        EXPECT_TRUE(seen.insert(name).second) << "name used twice";
    }
}

TEST_F(LibraryData, KindAndDimensionFollowTheCatalogueGroups)
{
    ASSERT_EQ(records.size(), static_cast<size_t>(FIXED_RECORDS));
    for (const Group &g : GROUPS) {
        for (int k = g.first; k <= g.last; ++k) {
            SCOPED_TRACE("record " + std::to_string(k) + " " + records[k].name);
            EXPECT_EQ(records[k].kind, g.kind);
            EXPECT_EQ(records[k].dimension, g.dimension);
        }
    }
    // The groups cover every index once.
    int covered = 0;
    for (const Group &g : GROUPS)
        covered += g.last - g.first + 1;
    EXPECT_EQ(covered, FIXED_RECORDS);
}

TEST_F(LibraryData, EachRecordDeclaresTheParametersItsFormulaReads)
{
    ASSERT_EQ(records.size(), static_cast<size_t>(FIXED_RECORDS));
    for (int k = 0; k < FIXED_RECORDS; ++k) {
        const Record &r = records[k];
        SCOPED_TRACE("record " + std::to_string(k) + " " + r.name);
        EXPECT_GE(r.parameters.size(), static_cast<size_t>(FORMULA_PARAMETERS[k]));
        EXPECT_LE(r.parameters.size(), static_cast<size_t>(MAX_PARAMETERS));
        std::set<char> letters;
        for (const Parameter &p : r.parameters) {
            ASSERT_GE(p.letter.size(), 1u);
            EXPECT_LE(p.letter.size(), 2u);
            const char c = p.letter[0];  // only the first character is stored
            EXPECT_TRUE(c >= 'a' && c <= 'z') << "letter '" << p.letter << "'";
            EXPECT_TRUE(letters.insert(c).second) << "letter " << c << " used twice";
        }
        EXPECT_LE(r.constants.size(), static_cast<size_t>(MAX_CONSTANTS));
    }
}

TEST_F(LibraryData, DescriptionFilesExistAndFitThePanel)
{
    std::set<std::string> seen;
    for (size_t k = 0; k < records.size(); ++k) {
        const Record &r = records[k];
        SCOPED_TRACE("record " + std::to_string(k) + " " + r.text_file);
        EXPECT_LE(r.text_file.size(), 11u);
        EXPECT_TRUE(seen.insert(r.text_file).second) << "text file used twice";
        // The editor names a user equation's text "<name>.e"; a fixed text
        // with that ending could be overwritten by a new user equation.
        const std::string &t = r.text_file;
        EXPECT_FALSE(t.size() >= 2 && t.compare(t.size() - 2, 2, ".e") == 0);

        std::ifstream probe(data_path(r.text_file));
        ASSERT_TRUE(probe.good()) << "missing";
        const std::vector<std::string> lines = read_lines(data_path(r.text_file));
        EXPECT_GE(lines.size(), 3u);
        EXPECT_LE(lines.size(), TEXT_LINES);
        for (size_t n = 0; n < lines.size(); ++n) {
            EXPECT_LE(lines[n].size(), TEXT_LINE_LENGTH) << "line " << n + 1;
            for (char c : lines[n])
                EXPECT_TRUE(c >= 32 && c < 127)
                    << "line " << n + 1 << " byte " << static_cast<int>(c);
        }
    }
}

// True when the letter stands alone in the line, not inside a word or name.
bool has_token(const std::string &line, char letter)
{
    auto is_word = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != letter)
            continue;
        const bool alone_before = i == 0 || !is_word(line[i - 1]);
        const bool alone_after = i + 1 == line.size() || !is_word(line[i + 1]);
        if (alone_before && alone_after)
            return true;
    }
    return false;
}

TEST_F(LibraryData, HalfPanelShowsTheFormulasWithTheParameterLetters)
{
    for (size_t k = 0; k < records.size(); ++k) {
        const Record &r = records[k];
        SCOPED_TRACE("record " + std::to_string(k) + " " + r.name);
        std::vector<std::string> lines = read_lines(data_path(r.text_file));
        if (lines.size() > HALF_PANEL_LINES)
            lines.resize(HALF_PANEL_LINES);
        for (const Parameter &p : r.parameters) {
            bool found = false;
            for (const std::string &line : lines)
                if (line.find('=') != std::string::npos && has_token(line, p.letter[0]))
                    found = true;
            EXPECT_TRUE(found) << "parameter " << p.letter[0]
                               << " not in a formula line of the first " << HALF_PANEL_LINES
                               << " lines";
        }
    }
}

TEST(LibraryDataFiles, UserLibraryAndPostfixShipEmpty)
{
    for (const char *name : {"userdef", "postfix"}) {
        SCOPED_TRACE(name);
        std::ifstream in(data_path(name), std::ios::binary);
        ASSERT_TRUE(in.good()) << "missing";
        EXPECT_EQ(in.peek(), std::ifstream::traits_type::eof()) << "not empty";
    }
}

// A fresh start runs record 0 with Runge-Kutta, step 0.1, from (5, 5) over
// time 0 to 15 in the window -14..14 by -10..10. Its defaults must draw an
// orbit that stays in that window and winds around the origin at least twice.
TEST_F(LibraryData, DefaultEquationDrawsASpiralInsideTheDefaultWindow)
{
    ASSERT_FALSE(records.empty());
    const Record &r = records[0];
    ASSERT_GE(r.parameters.size(), 4u);
    const double a = r.parameters[0].value, b = r.parameters[1].value;
    const double c = r.parameters[2].value, d = r.parameters[3].value;
    auto field = [&](const double x[2], double out[2]) {
        out[0] = a * x[0] + b * x[1];
        out[1] = c * x[0] + d * x[1];
    };

    const double h = 0.1, t_end = 15.0;
    double x[2] = {5.0, 5.0};
    double turned = 0.0, angle = std::atan2(x[1], x[0]);
    double t = 0.0;
    while (std::fabs(t + h) - 1e-11 <= std::fabs(t_end)) {
        double k1[2], k2[2], k3[2], k4[2], y[2];
        field(x, k1);
        for (int i = 0; i < 2; ++i)
            y[i] = x[i] + 0.5 * h * k1[i];
        field(y, k2);
        for (int i = 0; i < 2; ++i)
            y[i] = x[i] + 0.5 * h * k2[i];
        field(y, k3);
        for (int i = 0; i < 2; ++i)
            y[i] = x[i] + h * k3[i];
        field(y, k4);
        for (int i = 0; i < 2; ++i)
            x[i] += h / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
        t += h;

        ASSERT_LE(std::fabs(x[0]), 14.0) << "leaves the window at t = " << t;
        ASSERT_LE(std::fabs(x[1]), 10.0) << "leaves the window at t = " << t;
        const double next = std::atan2(x[1], x[0]);
        double step = next - angle;
        if (step > PI)
            step -= 2.0 * PI;
        if (step < -PI)
            step += 2.0 * PI;
        turned += step;
        angle = next;
    }
    EXPECT_GE(std::fabs(turned), 2.0 * 2.0 * PI) << "fewer than two turns";
    // It neither collapses onto the origin at once nor grows.
    const double radius = std::hypot(x[0], x[1]);
    EXPECT_GT(radius, 0.1);
    EXPECT_LT(radius, std::hypot(5.0, 5.0));
}

}  // namespace
