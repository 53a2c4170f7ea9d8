// The Write Xi listing: exact layout of the header and the blocks, the
// default run against an independent integration, and the command's refusals.
#include "numerics/listing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "equations/records/equation_table.h"
#include "shell/commands.h"
#include "shell/records/setup_state.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

// Each test in a run directory of its own, the listing named relative to it.
class Listing : public ::testing::Test {
protected:
    RunDirectory run{"listing"};
    std::string path = "listing.txt";

    // Queues no keys, which is enough for tests that call the writing functions directly. Tests
    // that run the command call start again with the answers it will ask for.
    void SetUp() override { start(""); }

    // Removing the old listing means that text read later was written by the test itself. A failed
    // assertion here leaves only this helper, not the test that called it.
    void start(const std::string &keys)
    {
        ASSERT_TRUE(start_with_library(keys));
        std::remove(path.c_str());
    }

    // What `write` puts into a fresh listing file.
    template <typename F>
    std::string written(F write)
    {
        setup.listing_file = std::fopen(path.c_str(), "w");
        write();
        std::fclose(setup.listing_file);
        setup.listing_file = nullptr;
        return read_text_file(path);
    }

    // Compares whole lines, so the "message: " or "prompt: " in front and the closing punctuation
    // must match too.
    bool said(const std::string &line)
    {
        for (const std::string &l : exchanges())
            if (l == line)
                return true;
        return false;
    }
};

// Reads the loaded table, so expected texts follow the library's values instead of repeating them.
// The index j counts from 0: param(0, 1) is the b of equation 0.
double param(int equation, int j)
{
    return equation_table[equation].parameters[j].value;
}

// The default run's header, with the name and parameters of equation 0
// (x' = a x + b y, y' = c x + d y) from the library.
std::string default_header()
{
    char text[256];
    // Two spaces follow each parameter, the last one included, and two empty lines close the
    // header.
    std::snprintf(text, sizeof text,
                  "EQUATION = %s      ALGORITHM = Runge-Kutta      STEP-SIZE = 0.100000\n"
                  "PARAMETERS:\n"
                  "a = %f  b = %f  c = %f  d = %f  \n"
                  "\n\n",
                  equation_table[0].name, param(0, 0), param(0, 1), param(0, 2), param(0, 3));
    return text;
}

TEST_F(Listing, DefaultRunLayoutAndValues)
{
    start(path + "\n");
    write_xi_command();
    const std::string text = read_text_file(path);
    const std::string initial =
        "\n     TIME = 0.0\nIC 1: x1 = 5.0000000000   x2 = 5.0000000000   \n";
    const std::string start = default_header() + initial;
    ASSERT_EQ(text.substr(0, start.size()), start);

    // The default equation, integrated here by the classic Runge-Kutta
    // formulas with h = 0.1.
    const double a = param(0, 0), b = param(0, 1), c = param(0, 2), d = param(0, 3), h = 0.1;
    auto f = [&](const double v[2], double out[2]) {
        out[0] = a * v[0] + b * v[1];
        out[1] = c * v[0] + d * v[1];
    };
    double x[2] = {5, 5};
    size_t pos = start.size();
    for (int n = 1; n <= 150; n++) {
        double k1[2], k2[2], k3[2], k4[2], s[2];
        f(x, k1);
        for (int i = 0; i < 2; i++)
            s[i] = x[i] + h / 2 * k1[i];
        f(s, k2);
        for (int i = 0; i < 2; i++)
            s[i] = x[i] + h / 2 * k2[i];
        f(s, k3);
        for (int i = 0; i < 2; i++)
            s[i] = x[i] + h * k3[i];
        f(s, k4);
        for (int i = 0; i < 2; i++)
            x[i] += h / 6 * (k1[i] + 2 * (k2[i] + k3[i]) + k4[i]);

        char time_line[40];
        std::snprintf(time_line, sizeof time_line, "\n     TIME = %.6f\n", n / 10.0);
        ASSERT_EQ(text.compare(pos, std::string(time_line).size(), time_line), 0) << "block " << n;
        pos += std::string(time_line).size();
        const size_t eol = text.find('\n', pos);
        ASSERT_NE(eol, std::string::npos);
        const std::string line = text.substr(pos, eol + 1 - pos);
        double x1 = 0, x2 = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "IC 1: x1 = %lf   x2 = %lf", &x1, &x2), 2) << line;
        char relaid[96];
        std::snprintf(relaid, sizeof relaid, "IC 1: x1 = %.10f   x2 = %.10f   \n", x1, x2);
        EXPECT_EQ(line, relaid);
        EXPECT_NEAR(x1, x[0], 2e-10) << "block " << n;
        EXPECT_NEAR(x2, x[1], 2e-10) << "block " << n;
        pos = eol + 1;
    }
    EXPECT_EQ(pos, text.size());
    EXPECT_EQ(setup.listing_file, nullptr);
}

TEST_F(Listing, ParametersFourToALineAndThePoincarePlane)
{
    setup.current_equation = 3;  // predprey, six parameters
    setup.algorithm = 1;
    setup.step_size = 0.25;
    setup.plane_a = 1, setup.plane_b = -2, setup.plane_c = 0, setup.plane_d = 0.5;
    ASSERT_EQ(std::string(equation_table[3].name), "predprey");
    char expected[300];
    std::snprintf(expected, sizeof expected,
                  "EQUATION = predprey      ALGORITHM = Euler      STEP-SIZE = 0.250000\n"
                  "PARAMETERS:\n"
                  "a = %f  b = %f  c = %f  d = %f  \n"
                  "e = %f  f = %f  \n"
                  "\n\n",
                  param(3, 0), param(3, 1), param(3, 2), param(3, 3), param(3, 4), param(3, 5));
    EXPECT_EQ(written([] { write_listing_header(RUN_LIST_XI); }), expected);
    setup.current_equation = 48;  // a map without parameters
    setup.algorithm = 0;
    EXPECT_EQ(written([] { write_listing_header(RUN_LIST_POINCARE); }),
              "EQUATION = " + std::string(equation_table[48].name) +
                  "      ALGORITHM = Difference      STEP-SIZE = 0.250000\n"
                  "PARAMETERS:\n"
                  "\n"
                  "POINCARE PLANE:   Ax  +  By  +  Cz  +  D  =  0\n"
                  "    A = 1.000000  B = -2.000000  C = 0.000000  D = 0.500000"
                  "\n\n");
}

TEST_F(Listing, CoordinatesThreeToALine)
{
    setup.dimension = 7;
    const double x[MAX_DIMENSION] = {1, -2, 3.25, 4, 5, 6, -0.5};
    EXPECT_EQ(written([&] { write_xi_set_lines(2, x); }),
              "IC 3: x1 = 1.0000000000   x2 = -2.0000000000   x3 = 3.2500000000   \n"
              "      x4 = 4.0000000000   x5 = 5.0000000000   x6 = 6.0000000000   \n"
              "      x7 = -0.5000000000   \n");
    setup.dimension = 1;
    EXPECT_EQ(written([&] {
                  write_xi_time_line(-2.5);
                  write_xi_set_lines(0, x);
              }),
              "\n     TIME = -2.500000\nIC 1: x1 = 1.0000000000   \n");
}

TEST_F(Listing, JumpsTenListsWholeTimes)
{
    start(path + "\n");
    // Ten jumps of 0.1 put the blocks one time unit apart: 15 of them up to time 15, plus the
    // starting block, make 16.
    setup.jumps_per_plot = 10;
    write_xi_command();
    std::vector<std::string> times;
    for (const std::string &line : read_lines(path))
        if (line.rfind("     TIME = ", 0) == 0)
            times.push_back(line.substr(12));
    // This must stop the test on failure, since times[15] is read below.
    ASSERT_EQ(times.size(), 16u);
    EXPECT_EQ(times[0], "0.0");
    EXPECT_EQ(times[1], "1.000000");
    EXPECT_EQ(times[15], "15.000000");
}

TEST_F(Listing, CommandRefusesIncompatibleTimesBeforeAskingForAFile)
{
    start(path + "\n");
    setup.t_start = -1;
    // Set to 1 so that a command that clears the flag can be told from one that leaves it alone.
    setup.extend_allowed = 1;
    write_xi_command();
    EXPECT_TRUE(said("message: Step size and Time not compatible!"));
    EXPECT_FALSE(said("prompt: Enter file name: " + path));
    // The old file was removed by start, so empty text means that no listing was written.
    EXPECT_EQ(read_text_file(path), "");
    EXPECT_EQ(setup.extend_allowed, 1);
}

TEST_F(Listing, FileThatCannotBeOpenedLeavesNothingOpen)
{
    const std::string bad = "/no-such-dir/listing.txt";
    start(bad + "\n");
    write_xi_command();
    EXPECT_TRUE(said("message: Unable to open " + bad + "!"));
    EXPECT_EQ(setup.listing_file, nullptr);
}

TEST_F(Listing, FailedWritesAreReportedAndTheFileIsClosed)
{
    // /dev/full opens for writing, then refuses every byte.
    start("/dev/full\ny");
    setup.extend_allowed = 1;
    write_xi_command();
    EXPECT_TRUE(said("message: Unable to write the whole listing!"));
    EXPECT_EQ(setup.listing_file, nullptr);
    // The command got past its file prompt here, so the flag is cleared, while the refusal of
    // incompatible times leaves it at 1.
    EXPECT_EQ(setup.extend_allowed, 0);
}

// The listing is named relative to a run directory of its own.
TEST(WriteXiProgram, UtilitiesWriteXiListsTheDefaultRun)
{
    RunDirectory run("write-xi");
    const std::string path = run.path() + "/uw-listing.txt";
    KalivoResult r = run_kalivo("UWuw-listing.txt\nQy", {}, run.path());
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = read_text_file(path);
    // The program ran as a separate process with a table of its own. default_header reads the
    // table of this process, so the library must be loaded here before the comparison.
    reset_equation_table();
    ASSERT_TRUE(load_library_file("files/equation"));
    EXPECT_EQ(text.rfind(default_header() + "\n     TIME = 0.0\n", 0), 0u);
    int blocks = 0;
    std::string last;
    for (const std::string &line : read_lines(path))
        if (line.rfind("     TIME = ", 0) == 0) {
            blocks++;
            last = line;
        }
    // 150 steps and the starting block.
    EXPECT_EQ(blocks, 151);
    EXPECT_EQ(last, "     TIME = 15.000000");
}

// The file name holds 40 characters: keys past them are refused until Enter
// and never reach the menu ("t" would open TwoViews, "x" the Xi dialog).
TEST(WriteXiProgram, KeysPastTheFileNameLimitAreRefused)
{
    // Named relative to a run directory, so that the 40 characters fit
    // whatever the length of the temporary folder.
    RunDirectory run("uw-long");
    const std::string path(40, 'n');
    std::remove(path.c_str());
    const std::string transcript = test_temp_path("uw-long.transcript");
    std::remove(transcript.c_str());
    KalivoResult r = run_kalivo("UW" + path + ".txt\nQy", {"--transcript", transcript}, run.path());
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = read_lines(transcript);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], "prompt: Enter file name: " + path);
    for (const std::string &line : lines)
        EXPECT_EQ(line.find("Select TOP view"), std::string::npos) << line;
    EXPECT_EQ(lines[lines.size() - 2], "prompt: Make a choice: Q");
    int blocks = 0;
    for (const std::string &line : read_lines(path))
        blocks += line.rfind("     TIME = ", 0) == 0;
    EXPECT_EQ(blocks, 151);
    std::remove(path.c_str());
}

}  // namespace
