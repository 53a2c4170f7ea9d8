// Screen printing through the program, in a scratch copy of files/: both
// printers' confirmations, messages and page files; the page holds the
// views in one ink and nothing of the menu panel or the prompt line; the
// screen is given back as it was; a page file or driver that fails is named.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/kalivo_run.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int W = 640, H = 350;
constexpr uint32_t LIGHT_GREY = 0xAAAAAA;

// The one page image of a PDF the printer wrote: 640 x 350, one bit per
// pixel, rows padded to whole bytes, 1 for white paper. Empty when absent.
std::vector<uint8_t> page_bits(const std::string &path)
{
    const std::string pdf = read_text_file(path);
    size_t at = pdf.find("/Subtype /Image");
    if (at == std::string::npos || pdf.find("/Subtype /Image", at + 1) != std::string::npos)
        return {};
    if (pdf.find("/Width 640", at) == std::string::npos ||
        pdf.find("/BitsPerComponent 1", at) == std::string::npos)
        return {};
    at = pdf.find("stream", at);
    if (at == std::string::npos)
        return {};
    at += 6;
    while (at < pdf.size() && (pdf[at] == '\r' || pdf[at] == '\n'))
        at++;
    std::vector<uint8_t> bits(W / 8 * H);
    z_stream z = {};
    inflateInit(&z);
    z.next_in = (Bytef *)pdf.data() + at;
    z.avail_in = (uInt)(pdf.size() - at);
    z.next_out = bits.data();
    z.avail_out = (uInt)bits.size();
    const int status = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    if (status != Z_STREAM_END || z.avail_out != 0)
        return {};
    return bits;
}

bool ink(const std::vector<uint8_t> &bits, int x, int y)
{
    return !((bits[y * (W / 8) + x / 8] >> (7 - x % 8)) & 1);
}

// The menu panel and the prompt line, each with its one-pixel frame.
bool blanked(int x, int y)
{
    return (x <= 77 && y <= 328) || y >= 332;
}

bool exists(const std::string &path)
{
    return std::ifstream(path).good();
}

class Printing : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = test_fresh_path(std::string("print.") + info->name());
        const std::string copy = "rm -rf '" + dir + "' && mkdir -p '" + dir + "' && cp -r '" +
                                 KALIVO_SOURCE_DIR + "/files' '" + dir + "/'";
        ASSERT_EQ(std::system(copy.c_str()), 0);
    }

    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }

    // Runs keys in the scratch directory; the transcript's lines.
    Lines run(const std::string &keys)
    {
        const std::string transcript = dir + "/transcript.txt";
        std::remove(transcript.c_str());
        const KalivoResult r = run_kalivo(keys, {"--transcript", transcript}, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        return read_lines(transcript);
    }

    // The lines from the first that starts with `from`, as many as `count`.
    static Lines after(const Lines &lines, const std::string &from, size_t count)
    {
        for (size_t i = 0; i < lines.size(); i++)
            if (lines[i].compare(0, from.size(), from) == 0)
                return Lines(lines.begin() + i, lines.begin() + std::min(lines.size(), i + count));
        return {};
    }

    std::vector<uint32_t> screen(const std::string &name) { return png_pixels(dir + "/" + name); }

    std::string dir;
};

TEST_F(Printing, BothPrintersWriteTheViewsAndGiveTheScreenBack)
{
    const Lines t = run("GU<Snap before.png>Ey<Snap epson.png>HY<Snap laserjet.png>");
    EXPECT_EQ(after(t, "prompt: Want to print screen on EPSON/IBM", 5),
              (Lines{"prompt: Want to print screen on EPSON/IBM printer? (y or n) y",
                     "message: Sending Screen to EPSON/IBM printer ...",
                     "message: Finished printing on EPSON/IBM.",
                     "notice: Page written to kalivo-epson-1.pdf", "notice:  "}));
    EXPECT_EQ(after(t, "prompt: Want to print screen on HP LaserJet+", 5),
              (Lines{"prompt: Want to print screen on HP LaserJet+ ? (y or n) Y",
                     "message: Sending Screen to HP LaserJet+ printer ...",
                     "message: Finished printing on HP LaserJet+.",
                     "notice: Page written to kalivo-laserjet-1.pdf", "notice:  "}));

    const std::vector<uint32_t> before = screen("before.png");
    ASSERT_EQ(before.size(), size_t(W * H));
    // The UTILITIES panel is drawn again and the prompt line framed in light grey.
    EXPECT_TRUE(screen("epson.png") == before);
    EXPECT_TRUE(screen("laserjet.png") == before);
    EXPECT_EQ(before[332 * W + 320], LIGHT_GREY);
    EXPECT_EQ(before[349 * W + 320], LIGHT_GREY);

    for (const char *page : {"kalivo-epson-1.pdf", "kalivo-laserjet-1.pdf"}) {
        const std::vector<uint8_t> bits = page_bits(dir + "/" + page);
        ASSERT_FALSE(bits.empty()) << page;
        int inked = 0, wrong = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                const bool expected = !blanked(x, y) && before[y * W + x] != 0;
                inked += ink(bits, x, y);
                wrong += ink(bits, x, y) != expected;
            }
        EXPECT_GT(inked, 5000) << page;
        EXPECT_EQ(wrong, 0) << page;
    }
    EXPECT_FALSE(exists(dir + "/kalivo-epson-2.pdf"));
}

TEST_F(Printing, EveryPrintGetsTheNextPageFile)
{
    const Lines t = run("UEyEy");
    EXPECT_EQ(after(t, "notice: Page written to kalivo-epson-1.pdf", 1).size(), 1u);
    EXPECT_EQ(after(t, "notice: Page written to kalivo-epson-2.pdf", 1).size(), 1u);
    EXPECT_FALSE(page_bits(dir + "/kalivo-epson-2.pdf").empty());
}

TEST_F(Printing, AnythingButYesPrintsNothing)
{
    for (const char *answer : {"n", "x", "\n"}) {
        const Lines t = run(std::string("UE") + answer + "H" + answer);
        EXPECT_EQ(t.size(), 5u) << "three menu prompts and two questions, no message";
        EXPECT_FALSE(exists(dir + "/kalivo-epson-1.pdf"));
        EXPECT_FALSE(exists(dir + "/kalivo-laserjet-1.pdf"));
    }
}

TEST_F(Printing, PageFileThatCannotBeWrittenIsNamed)
{
    std::ofstream(dir + "/files/haloepsn.prn")
        << "name EPSON/IBM\nparams 25\npage 612 792\noutput no_dir/page\n";
    const Lines t = run("GU<Snap before.png>Ey<Snap after.png>");
    EXPECT_EQ(after(t, "message: Sending Screen to EPSON/IBM", 3),
              (Lines{"message: Sending Screen to EPSON/IBM printer ...",
                     "message: Unable to write page file no_dir/page-1.pdf!"}));
    EXPECT_TRUE(screen("after.png") == screen("before.png"));
}

TEST_F(Printing, DriverFileThatCannotBeLoadedIsNamed)
{
    std::remove((dir + "/files/haloljtp.prn").c_str());
    const Lines t = run("GU<Snap before.png>Hy<Snap after.png>");
    EXPECT_EQ(after(t, "message: Sending Screen to HP LaserJet+", 3),
              (Lines{"message: Sending Screen to HP LaserJet+ printer ...",
                     "message: Unable to load printer driver files/haloljtp.prn!"}));
    EXPECT_TRUE(screen("after.png") == screen("before.png"));
}

// Drivers that ask for more words than the printer's block holds, or that
// send pages out of the working folder, are refused, and nothing is written.
TEST_F(Printing, HostileDriversAreRefusedAndWriteNothing)
{
    struct Case {
        const char *file, *keys;
        std::string settings;
    };
    const std::string absolute = dir + "/absolute";
    const Case cases[] = {
        {"haloepsn.prn", "UEy", "params 26\noutput kalivo-epson\n"},
        {"haloljtp.prn", "UHy", "params 32\noutput kalivo-laserjet\n"},
        {"haloepsn.prn", "UEy", "params 25\noutput ../outside\n"},
        {"haloljtp.prn", "UHy", "params 29\noutput pages/../../outside\n"},
        {"haloepsn.prn", "UEy", "params 25\noutput " + absolute + "\n"},
    };
    const std::string outside = dir + "/../outside-1.pdf";
    for (const Case &c : cases) {
        const std::string path = dir + "/files/" + c.file;
        const std::string shipped = read_text_file(path);
        std::ofstream(path) << "name PRINTER\npage 612 792\n" << c.settings;
        const Lines t = run(c.keys);
        std::ofstream(path) << shipped;
        const Lines said = after(t, "message: Sending Screen", 2);
        ASSERT_EQ(said.size(), 2u) << c.settings;
        EXPECT_EQ(said[1],
                  std::string("message: Unable to load printer driver files/") + c.file + "!")
            << c.settings;
        for (const std::string &page : {dir + "/kalivo-epson-1.pdf", dir + "/kalivo-laserjet-1.pdf",
                                        outside, absolute + "-1.pdf"})
            EXPECT_FALSE(exists(page)) << c.settings << ": " << page;
        std::remove(outside.c_str());
    }
}

// On a full disk the page is reported as not written, and no cut-off page
// file is left.
TEST_F(Printing, PageOnAFullDiskIsReportedAndRemoved)
{
    std::ofstream(dir + "/files/haloepsn.prn")
        << "name EPSON/IBM\nparams 25\npage 612 792\noutput full/page\n";
    const std::string transcript = dir + "/transcript.txt";
    std::string left;
    const KalivoResult r =
        run_kalivo_on_full_disk("GUEy", {"--transcript", transcript}, dir, "full", "", &left);
    if (r.status == -2)
        GTEST_SKIP() << "no mount namespace for a full disk here";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(after(read_lines(transcript), "message: Sending Screen", 2),
              (Lines{"message: Sending Screen to EPSON/IBM printer ...",
                     "message: Unable to write page file full/page-1.pdf!"}));
    EXPECT_EQ(left, "filler 4096\n");
}

}  // namespace
