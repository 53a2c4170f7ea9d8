// The PNG and PDF writers that need no cairo (the browser build's): PNGs
// read back by cairo give every pixel, for screens and for patterns that
// defeat or stretch the compressor; the PDF's structure points where it says.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "graphics/kernel/gk.h"
#include "graphics/kernel/image_files.h"
#include "tests/support/kalivo_run.h"

namespace {

struct Pattern {
    const char *name;
    uint32_t (*colour)(int x, int y, std::mt19937 &random);
};

// Noise defeats matching (all literals, the 9-bit codes among them); runs,
// stripes and repeated rows give long and far matches, lone pixels short ones.
const Pattern PATTERNS[] = {
    {"black", [](int, int, std::mt19937 &) { return 0u; }},
    {"noise", [](int, int, std::mt19937 &r) { return uint32_t(r() & 0xFFFFFF); }},
    {"stripes", [](int x, int, std::mt19937 &) { return uint32_t(x / 3 % 16) * 0x111111u; }},
    {"rows", [](int, int y, std::mt19937 &) { return y % 2 ? 0xAA5500u : 0x55FFFFu; }},
    {"sparse", [](int x, int y, std::mt19937 &) { return (x * 7 + y * 13) % 97 ? 0u : 0xFFFFFFu; }},
    {"blocks",
     [](int x, int y, std::mt19937 &r) {
         return (x / 40 + y / 25) % 3 ? 0x0000AAu : uint32_t(r() % 16) * 0x101010u;
     }},
};

size_t mismatches(const std::string &png, const std::vector<uint32_t> &expected)
{
    std::vector<uint32_t> pixels = png_pixels(png);
    if (pixels.size() != expected.size())
        return expected.size();
    size_t wrong = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        wrong += pixels[i] != expected[i];
    return wrong;
}

TEST(PlainPng, PatternsReadBackPixelForPixel)
{
    for (const Pattern &p : PATTERNS) {
        std::mt19937 random(7);
        std::vector<uint32_t> rgb(GK_PIXELS);
        for (int y = 0; y < GK_HEIGHT; ++y)
            for (int x = 0; x < GK_WIDTH; ++x)
                rgb[size_t(y) * GK_WIDTH + size_t(x)] = p.colour(x, y, random);
        std::string path = test_temp_path(std::string("plain-") + p.name + ".png");
        ASSERT_EQ(write_png_file(path.c_str(), rgb.data()), 1) << p.name;
        EXPECT_EQ(mismatches(path, rgb), 0u) << p.name;
        std::remove(path.c_str());
    }
}

TEST(PlainPng, ScreenshotOfADrawnScreen)
{
    gk_reset();
    for (int c = 0; c < 16; ++c) {
        gk_set_colour(c);
        gk_bar(float(c * 40), 0, float(c * 40 + 39), 100);
    }
    gk_set_colour(14);
    gk_move_to(0, 349);
    gk_line_to(639, 120);
    gk_text_move_to(10, 200);
    gk_text("KALIVO 0123456789 (v1.1n)");
    std::vector<uint32_t> rgb(GK_PIXELS);
    gk_screen_rgb(rgb.data());
    std::string path = test_temp_path("plain-screen.png");
    ASSERT_EQ(gk_write_png(path.c_str()), 1);
    EXPECT_EQ(mismatches(path, rgb), 0u);
    std::remove(path.c_str());
}

TEST(PlainImages, UnwritablePathsFail)
{
    std::vector<uint32_t> rgb(GK_PIXELS);
    for (const char *path : {"/nonexistent_dir/x", "", "/dev/full"}) {
        EXPECT_EQ(write_png_file(path, rgb.data()), 0) << path;
        EXPECT_EQ(write_pdf_page(path, rgb.data(), 612, 792, 36), 0) << path;
    }
}

// A file that cannot be written whole is removed, but only when it is a
// regular file: a link to a device that refuses every byte is left, and so
// is the device (a removal would take the link only).
TEST(PlainImages, AFailedWriteLeavesADeviceAlone)
{
    const std::string link = test_fresh_path("full-device");
    ASSERT_EQ(symlink("/dev/full", link.c_str()), 0);
    std::vector<uint32_t> rgb(GK_PIXELS);
    EXPECT_EQ(write_png_file(link.c_str(), rgb.data()), 0);
    EXPECT_EQ(write_pdf_page(link.c_str(), rgb.data(), 612, 792, 36), 0);
    struct stat st;
    EXPECT_EQ(lstat(link.c_str(), &st), 0);
    std::remove(link.c_str());
}

// The image stream of a PDF, inflated; empty when it does not inflate to n bytes.
std::vector<uint8_t> image_bytes(const std::string &pdf, size_t data, size_t length, size_t n)
{
    std::vector<uint8_t> out(n + 1);
    uLongf size = uLongf(out.size());
    if (uncompress(out.data(), &size, (const Bytef *)pdf.data() + data, uLong(length)) != Z_OK ||
        size != n)
        return {};
    out.resize(n);
    return out;
}

// Every xref entry points at its object, the image stream is as long as its
// /Length says and inflates to the screen's pixels: RGB, or one bit a pixel
// (1 for white) when the screen is in one ink.
TEST(PlainPdf, ObjectsWhereTheCrossReferenceSaysAndTheScreenInTheImage)
{
    for (bool one_ink : {false, true}) {
        std::vector<uint32_t> rgb(GK_PIXELS);
        for (int i = 0; i < GK_PIXELS; ++i)
            rgb[size_t(i)] = one_ink ? (i % 7 == 0 || i / 640 == 100 ? 0xFFFFFF : 0)
                                     : 0x0000AA + uint32_t(i % 5);
        std::string path = test_temp_path("plain.pdf");
        ASSERT_EQ(write_pdf_page(path.c_str(), rgb.data(), 612, 792, 36), 1);
        std::string pdf = read_text_file(path);
        std::remove(path.c_str());
        ASSERT_EQ(pdf.compare(0, 8, "%PDF-1.4"), 0);
        EXPECT_NE(pdf.find("/MediaBox [0 0 612.000 792.000]"), std::string::npos);
        size_t startxref = pdf.rfind("startxref\n");
        ASSERT_NE(startxref, std::string::npos);
        size_t xref = std::stoul(pdf.substr(startxref + 10));
        ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
        int count = std::stoi(pdf.substr(xref + 7));
        ASSERT_EQ(count, 6);
        for (int n = 1; n < count; ++n) {
            size_t offset = std::stoul(pdf.substr(xref + 5 + 4 + 20 * size_t(n), 10));
            std::string head = std::to_string(n) + " 0 obj\n";
            EXPECT_EQ(pdf.compare(offset, head.size(), head), 0) << "object " << n;
        }
        EXPECT_NE(pdf.find(one_ink ? "/DeviceGray /BitsPerComponent 1"
                                   : "/DeviceRGB /BitsPerComponent 8"),
                  std::string::npos);
        size_t length_at = pdf.find("/FlateDecode /Length ");
        ASSERT_NE(length_at, std::string::npos);
        size_t length = std::stoul(pdf.substr(length_at + 21));
        size_t data = pdf.find("stream\n", length_at) + 7;
        EXPECT_EQ(pdf.compare(data + length, 10, "\nendstream"), 0);
        std::vector<uint8_t> image =
            image_bytes(pdf, data, length, one_ink ? GK_PIXELS / 8 : GK_PIXELS * 3);
        ASSERT_FALSE(image.empty()) << "one ink: " << one_ink;
        size_t wrong = 0;
        for (int i = 0; i < GK_PIXELS; ++i) {
            uint32_t c = one_ink ? ((image[size_t(i / 8)] >> (7 - i % 8)) & 1 ? 0xFFFFFF : 0)
                                 : uint32_t(image[size_t(3 * i)]) << 16 |
                                       uint32_t(image[size_t(3 * i + 1)]) << 8 |
                                       image[size_t(3 * i + 2)];
            wrong += c != rgb[size_t(i)];
        }
        EXPECT_EQ(wrong, 0u) << "one ink: " << one_ink;
    }
}

}  // namespace
